// The icon table: ids hashed to table indexes, images made on first use.
#include "ui/CIconTable.h"

#include <Xm/Xm.h>

#include <cstdio>

#include "lib/base/bk_hashfile.h"
#include "lib/base/bk_text.h"
#include "platform/bx/bx.h"
#include "ui/CApplicationBase.h"
#include "ui/CIconData.h"

namespace {

const int kLogoId = 215;
const int kSplashId = 214;

bool LowBandwidth() {
  CApplicationBase* app = CApplicationBase::GetApplication();
  // Without an application object the answer is false.
  return app && app->IsLowBandwidth();
}

}  // namespace

CIconTable::CIconTable()
    : m_pixmaps(), m_masks(), m_made(), m_hash(nullptr), m_widget(nullptr), m_gc(nullptr) {}

CIconTable::~CIconTable() {
  if (m_widget) {
    Display* display = XtDisplay(m_widget);
    for (int i = 0; i < kIconCount; ++i) {
      // Two values mean there is nothing to free: 0 for an image not made, or freed since, and
      // XmUNSPECIFIED_PIXMAP for one that was tried and has no picture.
      if (m_pixmaps[i] != XmUNSPECIFIED_PIXMAP && m_pixmaps[i]) XFreePixmap(display, m_pixmaps[i]);
      if (m_masks[i] != XmUNSPECIFIED_PIXMAP && m_masks[i]) XFreePixmap(display, m_masks[i]);
    }
    if (m_gc) XFreeGC(display, m_gc);
  }
  BK_MemFree(m_hash);
}

int CIconTable::GetIdAtIndex(int index) {
  return index >= 0 && index < kIconCount ? kIconData[index].id : 0;
}

void CIconTable::Init(Widget w) {
  m_widget = w;
  for (int i = 0; i < kIconCount; ++i) {
    m_pixmaps[i] = 0;
    m_masks[i] = 0;
    m_made[i] = false;
  }
  BK_MemFree(m_hash);
  // While this is null, FindIndex answers -1 for every id, and lookups fall back to index 0.
  m_hash = nullptr;
  if (BK_HashTableAlloc(kHashSlots, &m_hash) != 0) return;
  for (int i = 0; i < kIconCount; ++i) {
    // The id is the key and the table index the stored value: id 1041 is stored with 0. The 162
    // ids leave 94 of the 256 slots spare. A refused id is reported and the loop goes on with the
    // next.
    uint32_t rc = BK_HashAdd(static_cast<uint32_t>(i), static_cast<uint32_t>(kIconData[i].id), 0,
                             m_hash, kHashSlots);
    if (rc != 0)
      fprintf(stderr, "tried to insert more than one icon into same hash table slot (item %d) \n",
              kIconData[i].id);
  }
}

int CIconTable::FindIndex(int id) const {
  // Ids of 0 and below are turned away before the cast, which would make 4294967295 of -1.
  if (!m_hash || id <= 0) return -1;
  BK_HASHSLOT slot;
  if (BK_HashGet(static_cast<uint32_t>(id), &slot, m_hash, kHashSlots) != 0) return -1;
  return static_cast<int>(slot.value);
}

int CIconTable::IndexOrFirst(int id) const {
  int index = FindIndex(id);
  if (index < 0) {
    fprintf(stderr, "Could not find icon with id = %d\n", id);
    return 0;
  }
  return index;
}

void CIconTable::MakeImage(int index) {
  if (m_made[index]) return;
  // Marked before the attempt, so an image that fails is not tried again on every use, only after
  // FreeIcon.
  m_made[index] = true;
  m_pixmaps[index] = XmUNSPECIFIED_PIXMAP;
  m_masks[index] = XmUNSPECIFIED_PIXMAP;
  const IconData& data = kIconData[index];
  if (!data.xpm || !m_widget) return;  // no image: the unspecified pixmap
  Pixmap pixmap = XmUNSPECIFIED_PIXMAP, mask = XmUNSPECIFIED_PIXMAP;
  if (BxCreatePixmapsFromXpm(m_widget, const_cast<char**>(data.xpm), &pixmap, &mask)) {
    m_pixmaps[index] = pixmap;
    // A picture without transparency may come with no mask; storing the unspecified value lets
    // callers test for one value only.
    m_masks[index] = mask ? mask : XmUNSPECIFIED_PIXMAP;
  }
}

Pixmap CIconTable::GetPixmapByIndex(int index) {
  // MakeImage does not check its index, so the range is settled first.
  if (index < 0 || index >= kIconCount) index = 0;
  MakeImage(index);
  return m_pixmaps[index];
}

Pixmap CIconTable::GetMaskByIndex(int index) {
  if (index < 0 || index >= kIconCount) index = 0;
  MakeImage(index);
  return m_masks[index];
}

void CIconTable::GetIconAndIndex(int id, Pixmap* pixmap, Pixmap* mask, int* index) {
  // Looked up once for all three outputs, so a missing id writes its message once.
  int i = IndexOrFirst(id);
  if (pixmap) *pixmap = GetPixmapByIndex(i);
  if (mask) *mask = GetMaskByIndex(i);
  if (index) *index = i;
}

void CIconTable::GetIcon(int id, Pixmap* pixmap, Pixmap* mask) {
  GetIconAndIndex(id, pixmap, mask, nullptr);
}

Pixmap CIconTable::GetIconPixmap(int id) { return GetPixmapByIndex(IndexOrFirst(id)); }

void CIconTable::FreeIcon(int id) {
  int index = FindIndex(id);
  if (index < 0) {
    fprintf(stderr, "Could not find icon with id = %d\n", id);
    return;
  }
  // Needed because an image not yet made holds 0, which the tests below would pass to XFreePixmap.
  // Pixmaps handed out earlier for this id become invalid here.
  if (!m_made[index]) return;
  Display* display = XtDisplay(m_widget);
  if (m_pixmaps[index] != XmUNSPECIFIED_PIXMAP) XFreePixmap(display, m_pixmaps[index]);
  if (m_masks[index] != XmUNSPECIFIED_PIXMAP) XFreePixmap(display, m_masks[index]);
  m_pixmaps[index] = m_masks[index] = 0;
  m_made[index] = false;
}

int CIconTable::GetIconCount() { return kIconCount; }

Pixmap CIconTable::GetIconOnBackground(int id, Pixel background) {
  if (id == kLogoId && LowBandwidth()) {
    fputs(" using low bandwidth: swapped logo for splash screen\n", stdout);
    id = kSplashId;
  }
  // A missing id is served with a new picture of index 0, like any other.
  int index = IndexOrFirst(id);
  Pixmap icon = GetPixmapByIndex(index);
  Pixmap mask = GetMaskByIndex(index);
  if (icon == XmUNSPECIFIED_PIXMAP || !m_widget) return XmUNSPECIFIED_PIXMAP;

  Display* display = XtDisplay(m_widget);
  Window root;
  int x, y;
  unsigned int width, height, border, depth;
  // The copy takes its size and depth from the icon itself, and the root window found here places
  // the new pixmap on the same screen.
  if (!XGetGeometry(display, icon, &root, &x, &y, &width, &height, &border, &depth))
    return XmUNSPECIFIED_PIXMAP;
  Pixmap result = XCreatePixmap(display, root, width, height, depth);
  // Made once and reused. A GC fits only drawables of the same root and depth, which holds as the
  // images are all made for one widget.
  if (!m_gc) m_gc = XCreateGC(display, result, 0, nullptr);
  XSetForeground(display, m_gc, background);
  XFillRectangle(display, result, m_gc, 0, 0, width, height);
  // The mask is set only after the fill, so the background covers the whole rectangle and the icon
  // only its own shape.
  if (mask != XmUNSPECIFIED_PIXMAP) {
    XSetClipMask(display, m_gc, mask);
    XSetClipOrigin(display, m_gc, 0, 0);
  }
  XCopyArea(display, icon, result, m_gc, 0, 0, width, height, 0, 0);
  // The GC is shared, so a clip mask left in it would cut the next call's background fill to this
  // icon's shape.
  XSetClipMask(display, m_gc, None);
  return result;
}

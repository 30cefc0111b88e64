// The tool box of the windows and its wrappers.
#include "ui/CToolbox.h"

#include <X11/IntrinsicP.h>

#include "platform/epak/epak.h"
#include "ui/CApplicationBase.h"
#include "ui/CIconTable.h"
#include "widgets/QobManager.h"
#include "widgets/QobToolBox.h"

namespace {

struct TabPicture {
  const char* resource;
  int icon;
};
// The constructor picks out icons 226 and 234 by number to measure them, so changing either id
// here means changing its test there. These 12 rows and the seven fixed arguments fill 19 of the
// 24 argument slots.
const TabPicture kTabPictures[] = {
    {QobNhorizontalRaisedPixmap, 227}, {QobNhorizontalPixmap, 226},
    {QobNverticalRaisedPixmap, 235},   {QobNverticalPixmap, 234},
    {QobNrightRaisedPixmap, 231},      {QobNrightPixmap, 230},
    {QobNleftRaisedPixmap, 229},       {QobNleftPixmap, 228},
    {QobNtopRaisedPixmap, 233},        {QobNtopPixmap, 232},
    {QobNbottomRaisedPixmap, 225},     {QobNbottomPixmap, 224},
};

// Width and height of a pixmap, 0 for none.
void PixmapSize(Display* display, Pixmap pixmap, unsigned* width,
                unsigned* height) {
  *width = 0;
  *height = 0;
  // Neither value names a pixmap on the server, and asking for its geometry would raise an X
  // error. Both sizes are already 0 at this point.
  if (pixmap == 0 || pixmap == XmUNSPECIFIED_PIXMAP) return;
  Window root;
  int x, y;
  unsigned border, depth;
  XGetGeometry(display, pixmap, &root, &x, &y, width, height, &border,
               &depth);
}

}  // namespace

// Only kToolboxQob gives a widget that the item methods work on. Any other style makes a plain
// button box, for which IsQob is false and those methods do nothing or give an empty answer.
CToolbox::CToolbox(const char* name, Widget parentForm, int style)
    : BxUIComponent(name), m_style(style) {
  if (CApplicationBase* app = CApplicationBase::GetApplication())
    m_iconTable = app->GetIconTable();
  if (m_style == kToolboxQob) {
    Arg args[24];
    Cardinal n = 0;
    XtSetArg(args[n], const_cast<char*>(QobNusePreferredWidth), False); n++;
    XtSetArg(args[n], const_cast<char*>(QobNusePreferredHeight), False); n++;
    XtSetArg(args[n], XmNheight, 200); n++;
    XtSetArg(args[n], XmNmarginLeft, 0); n++;
    XtSetArg(args[n], XmNmarginRight, 0); n++;
    XtSetArg(args[n], XmNmarginTop, 0); n++;
    XtSetArg(args[n], XmNmarginBottom, 0); n++;
    Pixmap collapsed = 0, vertical = 0;
    if (m_iconTable != nullptr) {
      for (const TabPicture& tab : kTabPictures) {
        Pixmap p = m_iconTable->GetIconPixmap(tab.icon);
        if (tab.icon == 226) collapsed = p;
        if (tab.icon == 234) vertical = p;
        XtSetArg(args[n], const_cast<char*>(tab.resource), p); n++;
      }
    }
    _w = QobCreateToolBox(parentForm, _name, args, n);
    Display* display = XtDisplay(parentForm);
    // The tab sizes follow the pictures: a horizontal picture 10 pixels high gives a collapsed
    // height of 10, and a vertical one 12 pixels wide gives an expanded tab width of 12. A size of
    // 0, as without an icon table, leaves the widget's default.
    unsigned width, height;
    PixmapSize(display, collapsed, &width, &height);
    if (height != 0)
      XtVaSetValues(_w, QobNCollapsedHeight, static_cast<Dimension>(height),
                    nullptr);
    PixmapSize(display, vertical, &width, &height);
    if (width != 0)
      XtVaSetValues(_w, QobNTabExpandedWidth, static_cast<Dimension>(width),
                    nullptr);
    XtAddCallback(_w, QobNnewItemCallback, OnCallback, this);
    XtAddCallback(_w, QobNswapCallback, OnCallback, this);
    XtAddCallback(_w, QobNsnapCallback, OnCallback, this);
    XtAddCallback(_w, QobNcollapseCallback, OnCallback, this);
    XtAddCallback(_w, QobNexpandCallback, OnCallback, this);
    QobToolBoxAddLayoutSupport(parentForm, _w);
  } else {
    Arg args[5];
    Cardinal n = 0;
    XtSetArg(args[n], XmNorientation, XmVERTICAL); n++;
    XtSetArg(args[n], XmNequalSize, True); n++;
    XtSetArg(args[n], XmNmarginHeight, 0); n++;
    XtSetArg(args[n], XmNmarginWidth, 0); n++;
    XtSetArg(args[n], XmNfillOption, xi::FillMinor); n++;
    _w = XiCreateButtonBox(parentForm, _name, args, n);
    // This mask also selects map, unmap and destroy events, and OnStructure passes them to
    // Configure unsorted.
    XtAddEventHandler(_w, StructureNotifyMask, False, OnStructure, this);
  }
  installDestroyHandler();
}

// A callback left on a widget that outlives this object would be called with a dead pointer. Xt
// removes an entry only when both procedure and client data match, so these calls must mirror
// those in the constructor.
CToolbox::~CToolbox() {
  if (_w != nullptr && !_w->core.being_destroyed) {
    if (m_style == kToolboxQob) {
      XtRemoveCallback(_w, QobNnewItemCallback, OnCallback, this);
      XtRemoveCallback(_w, QobNswapCallback, OnCallback, this);
      XtRemoveCallback(_w, QobNsnapCallback, OnCallback, this);
      XtRemoveCallback(_w, QobNcollapseCallback, OnCallback, this);
      XtRemoveCallback(_w, QobNexpandCallback, OnCallback, this);
    } else {
      XtRemoveEventHandler(_w, StructureNotifyMask, False, OnStructure, this);
    }
  }
}

void CToolbox::OnCallback(Widget, XtPointer self, XtPointer call) {
  CToolbox* box = static_cast<CToolbox*>(self);
  // The reason is the first int of the call record, as in Motif's own callback structures, so it
  // can be read before the record's full type is known.
  const int reason = call != nullptr ? *static_cast<int*>(call) : 0;
  switch (reason) {
    case QobCR_COLLAPSE: box->Collapse(call); break;
    case QobCR_EXPAND: box->Expand(call); break;
    case QobCR_NEW_ITEM: box->NewItem(call); break;
    case QobCR_SNAP: box->Snap(call); break;
    case QobCR_SWAP: box->Swap(call); break;
    default: break;
  }
}

void CToolbox::OnStructure(Widget, XtPointer self, XEvent* event, Boolean*) {
  static_cast<CToolbox*>(self)->Configure(event);
}

// Guards the QobToolBox calls: it is false for the button box, for a missing widget and for one
// already being destroyed.
bool CToolbox::IsQob() const {
  return _w != nullptr && m_style == kToolboxQob &&
         !_w->core.being_destroyed;
}

void CToolbox::AddDragDescendant(Widget descendant) {
  if (IsQob()) QobToolBoxAddDragDescendant(_w, descendant);
}

void CToolbox::RemoveDragDescendant(Widget descendant) {
  if (IsQob()) QobToolBoxRemoveDragDescendant(_w, descendant);
}

void CToolbox::ToggleItemState(Widget item) {
  if (IsQob()) QobToolBoxToggleItemState(_w, item);
}

void CToolbox::SetItemState(Widget item, bool state) {
  if (IsQob()) QobToolBoxSetItemState(_w, item, state ? True : False);
}

bool CToolbox::GetItemState(Widget item) {
  return IsQob() && QobToolBoxStateOfItem(_w, item);
}

void CToolbox::SetItemPosition(Widget item, int position) {
  if (IsQob() && GetItemCount() >= 2)
    QobToolBoxSetItemPosition(_w, item, position);
}

int CToolbox::IndexOfItem(Widget item) {
  return IsQob() ? QobToolBoxIndexOfItem(_w, item) : -1;
}

int CToolbox::GetItemCount() {
  if (!IsQob()) return 0;
  int count = 0;
  XtVaGetValues(_w, QobNitemCount, &count, nullptr);
  return count;
}

// When count is given it is written on every path, with 0 beside the null list of an unusable tool
// box.
WidgetList CToolbox::GetItems(int* count) {
  if (count != nullptr) *count = GetItemCount();
  if (!IsQob()) return nullptr;
  WidgetList items = nullptr;
  XtVaGetValues(_w, QobNitems, &items, nullptr);
  return items;
}

// Null can mean no usable tool box, no item at this index or an item without user data.
void* CToolbox::GetItemUserData(int index) {
  if (!IsQob()) return nullptr;
  Widget item = QobToolBoxItemOfIndex(_w, index);
  if (item == nullptr) return nullptr;
  XtPointer data = nullptr;
  XtVaGetValues(item, XmNuserData, &data, nullptr);
  return data;
}

// Takes the first item in list order that passes the requested tests. With A collapsed but
// managed, B expanded but unmanaged and C both, needing only expanded gives B, needing only
// managed gives A and needing both gives C. The search ends at that item even if its user data is
// null.
void* CToolbox::FirstUserData(bool needExpanded, bool needManaged) {
  int count = 0;
  WidgetList items = GetItems(&count);
  for (int i = 0; items != nullptr && i < count; ++i) {
    Widget item = items[i];
    if (item == nullptr || item->core.being_destroyed) continue;
    if (needManaged && !XtIsManaged(item)) continue;
    if (needExpanded && !QobToolBoxStateOfItem(_w, item)) continue;
    XtPointer data = nullptr;
    XtVaGetValues(item, XmNuserData, &data, nullptr);
    return data;
  }
  return nullptr;
}

void* CToolbox::GetFirstExpandedUserData() { return FirstUserData(true, false); }
void* CToolbox::GetFirstManagedUserData() { return FirstUserData(false, true); }
void* CToolbox::GetFirstManagedExpandedUserData() {
  return FirstUserData(true, true);
}

bool CToolbox::IsNeeded() { return IsQob() && QobToolBoxIsNeeded(_w); }

// Toggling twice brings the item back to its old state but makes the tool box work through both
// changes. The flag is up only during the toggles and is lowered before the final layout runs.
void CToolbox::Relayout(Widget item) {
  if (!IsQob()) return;
  m_ignoreConfigure = true;
  QobToolBoxToggleItemState(_w, item);
  QobToolBoxToggleItemState(_w, item);
  m_ignoreConfigure = false;
  QobManagerLayout(_w);
}

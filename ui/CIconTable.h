// CIconTable: the program's 162 numbered icons (XPM images built into the
// program), made into pixmaps on first use and kept until FreeIcon or the
// table's end. Ids and table indexes are listed in CIconData.cpp; index 0
// is id 1041. Id 238 has no image and always answers the unspecified
// pixmap (XmUNSPECIFIED_PIXMAP, 2).
//
// An id that is not in the table writes "Could not find icon with id = <id>"
// to standard error and is served as index 0 (id 1041).
#ifndef QV_UI_CICONTABLE_H
#define QV_UI_CICONTABLE_H

#include <X11/Intrinsic.h>

#include <cstdint>

struct BK_HASHSLOT;

class CIconTable {
 public:
  enum { kIconCount = 162, kHashSlots = 256 };

  CIconTable();  // both arrays of 162 entries, empty
  // Frees the graphics context, the hash and every image still made.
  virtual ~CIconTable();
  CIconTable(const CIconTable&) = delete;
  CIconTable& operator=(const CIconTable&) = delete;

  // The icon's pixmap (made on first use), see GetIcon.
  virtual Pixmap GetIconPixmap(int id);
  // A new pixmap of the icon's size filled with `background` and the icon
  // drawn on it through its mask; the caller frees it (XFreePixmap). A
  // missing id gets the same of id 1041. In low-bandwidth mode id 215 is
  // served as id 214 (the splash picture). An icon without an image (id
  // 238, or one that could not be made) answers XmUNSPECIFIED_PIXMAP, which
  // the caller must not free.
  virtual Pixmap GetIconOnBackground(int id, Pixel background);
  virtual int GetIconCount();  // 162

  // Keeps the widget (its colormap and depth are used for the images),
  // empties both arrays, and hashes every id with its table index; a
  // duplicate id writes "tried to insert more than one icon into same hash
  // table slot (item <id>)".
  void Init(Widget w);

  // The table index of an id, or -1 (no message).
  int FindIndex(int id) const;
  // The pixmap and mask of an id.
  void GetIcon(int id, Pixmap* pixmap, Pixmap* mask);
  void GetIconAndIndex(int id, Pixmap* pixmap, Pixmap* mask, int* index);
  // Frees the id's pixmap and mask; the next use makes them again.
  void FreeIcon(int id);
  // The image and mask of a table index, made on first use from its XPM
  // data with the widget's colormap and depth (closeness 35000); when that
  // fails both are XmUNSPECIFIED_PIXMAP. An index outside 0-161 answers
  // index 0's.
  Pixmap GetPixmapByIndex(int index);
  Pixmap GetMaskByIndex(int index);

  // The id of a table index (0-161), or 0.
  static int GetIdAtIndex(int index);

 private:
  int IndexOrFirst(int id) const;  // the not-found line and index 0
  void MakeImage(int index);

  Pixmap m_pixmaps[kIconCount];
  Pixmap m_masks[kIconCount];
  bool m_made[kIconCount];
  BK_HASHSLOT* m_hash;
  Widget m_widget;
  GC m_gc;
};

#endif

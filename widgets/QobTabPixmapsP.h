// Private: the pixmaps of a tab's face, kept by a tab and by a tool box,
// which hands its own set down to each of its tabs.
#ifndef QV_WIDGETS_QOBTABPIXMAPSP_H
#define QV_WIDGETS_QOBTABPIXMAPSP_H

#include <X11/Intrinsic.h>

struct QobTabPixmaps {
  Pixmap bottomPixmap;
  Pixmap horizontalPixmap;
  Pixmap leftPixmap;
  Pixmap rightPixmap;
  Pixmap topPixmap;
  Pixmap verticalPixmap;
  Pixmap bottomRaisedPixmap;
  Pixmap horizontalRaisedPixmap;
  Pixmap leftRaisedPixmap;
  Pixmap rightRaisedPixmap;
  Pixmap topRaisedPixmap;
  Pixmap verticalRaisedPixmap;
};

// True when any of the twelve pixmaps differs between the two sets.
inline bool QobTabPixmapsDiffer(const QobTabPixmaps& a, const QobTabPixmaps& b) {
  return a.bottomPixmap != b.bottomPixmap || a.horizontalPixmap != b.horizontalPixmap ||
         a.leftPixmap != b.leftPixmap || a.rightPixmap != b.rightPixmap ||
         a.topPixmap != b.topPixmap || a.verticalPixmap != b.verticalPixmap ||
         a.bottomRaisedPixmap != b.bottomRaisedPixmap ||
         a.horizontalRaisedPixmap != b.horizontalRaisedPixmap ||
         a.leftRaisedPixmap != b.leftRaisedPixmap ||
         a.rightRaisedPixmap != b.rightRaisedPixmap || a.topRaisedPixmap != b.topRaisedPixmap ||
         a.verticalRaisedPixmap != b.verticalRaisedPixmap;
}

#endif

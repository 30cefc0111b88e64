// Private record of QobTab. See QobTab.h.
#ifndef QV_WIDGETS_QOBTABP_H
#define QV_WIDGETS_QOBTABP_H

#include "widgets/QobButtonP.h"
#include "widgets/QobTab.h"
#include "widgets/QobTabPixmapsP.h"

// Prepare flags of the pieces (the button uses 1 to 16).
enum {
  QobTAB_PREPARE_BOTTOM = 32,
  QobTAB_PREPARE_HORIZONTAL = 64,
  QobTAB_PREPARE_LEFT = 128,
  QobTAB_PREPARE_RIGHT = 256,
  QobTAB_PREPARE_TOP = 512,
  QobTAB_PREPARE_VERTICAL = 1024,
  QobTAB_PREPARE_BOTTOM_RAISED = 2048,
  QobTAB_PREPARE_HORIZONTAL_RAISED = 4096,
  QobTAB_PREPARE_LEFT_RAISED = 8192,
  QobTAB_PREPARE_RIGHT_RAISED = 16384,
  QobTAB_PREPARE_TOP_RAISED = 32768,
  QobTAB_PREPARE_VERTICAL_RAISED = 65536
};

typedef struct {
  XtPointer extension;
} QobTabClassPart;

typedef struct _QobTabClassRec {
  CoreClassPart core_class;
  XmPrimitiveClassPart primitive_class;
  QobPrimitiveClassPart qob_primitive_class;
  QobLabelClassPart qob_label_class;
  QobButtonClassPart qob_button_class;
  QobTabClassPart qob_tab_class;
} QobTabClassRec;

extern QobTabClassRec qobTabClassRec;

typedef struct {
  QobTabPixmaps pixmaps;  // the pieces of the face
  unsigned char orientation;  // XmVERTICAL or XmHORIZONTAL
  // measured sizes of the normal pieces
  Dimension bottom_width, bottom_height;
  Dimension horizontal_width, horizontal_height;
  Dimension left_width, left_height;
  Dimension right_width, right_height;
  Dimension top_width, top_height;
  Dimension vertical_width, vertical_height;
} QobTabPart;

typedef struct _QobTabRec {
  CorePart core;
  XmPrimitivePart primitive;
  QobPrimitivePart qob_primitive;
  QobLabelPart qob_label;
  QobButtonPart qob_button;
  QobTabPart qob_tab;
} QobTabRec;

typedef QobTabRec* QobTabWidget;

#define QobTabOf(w) (((QobTabWidget)(w))->qob_tab)

#endif

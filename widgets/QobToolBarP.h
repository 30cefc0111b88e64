// Private record of QobToolBar. See QobToolBar.h.
#ifndef QV_WIDGETS_QOBTOOLBARP_H
#define QV_WIDGETS_QOBTOOLBARP_H

#include "widgets/QobManagerP.h"
#include "widgets/QobToolBar.h"

struct QobToolBarClassPart {
  XtPointer extension;
};

struct QobToolBarClassRec {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
  ConstraintClassPart constraint_class;
  XmManagerClassPart manager_class;
  QobManagerClassPart qob_manager_class;
  QobToolBarClassPart qob_tool_bar_class;
};

extern QobToolBarClassRec qobToolBarClassRec;

struct QobToolBarPart {
  Dimension spacing;
  Dimension separatorHeight;
  int separatorThickness;  // percent of the bar's height (width when vertical)
  unsigned char separatorType;
  Dimension separatorWidth;
  unsigned char orientation;
  unsigned char buttonLayout;
  Dimension raiseBorderThickness;
  Boolean raised;
  Boolean childUsePreferredWidth;
  Boolean childUsePreferredHeight;
};

struct QobToolBarRec {
  CorePart core;
  CompositePart composite;
  ConstraintPart constraint;
  XmManagerPart manager;
  QobManagerPart qob_manager;
  QobToolBarPart qob_tool_bar;
};

typedef QobToolBarRec* QobToolBarWidget;

inline QobToolBarPart* QobToolBarOf(Widget w) {
  return &reinterpret_cast<QobToolBarWidget>(w)->qob_tool_bar;
}

#endif

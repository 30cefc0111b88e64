// QobToolBar: children kinds, propagation of the bar's settings, the
// preferred size, the layout of one row or column and the raised border.
#include "widgets/QobToolBarP.h"

#include <Xm/DrawP.h>
#include <Xm/Label.h>
#include <Xm/LabelG.h>
#include <Xm/Separator.h>
#include <Xm/SeparatoG.h>

#include <algorithm>
#include <vector>

#include "widgets/QobButton.h"
#include "widgets/QobDraw.h"
#include "widgets/QobLabel.h"
#include "widgets/QobPrimitive.h"
#include "widgets/QobPrivate.h"
#include "widgets/QobRepType.h"
#include "widgets/QobUtils.h"

namespace {

#define OFFSET(field) XtOffsetOf(QobToolBarRec, qob_tool_bar.field)
#define STR(s) const_cast<char*>(s)

XtResource resources[] = {
    {STR(QobNseparatorHeight), STR(QobCSeparatorHeight), STR(XmRVerticalDimension),
     sizeof(Dimension), OFFSET(separatorHeight), STR(XmRImmediate), reinterpret_cast<XtPointer>(4)},
    {STR(QobNseparatorThickness), STR(QobCSeparatorThickness), STR(XmRInt), sizeof(int),
     OFFSET(separatorThickness), STR(XmRImmediate), reinterpret_cast<XtPointer>(50)},
    {STR(QobNseparatorType), STR(XmCSeparatorType), STR(XmRSeparatorType), sizeof(unsigned char),
     OFFSET(separatorType), STR(XmRImmediate), reinterpret_cast<XtPointer>(XmSHADOW_ETCHED_IN)},
    {STR(QobNseparatorWidth), STR(QobCSeparatorWidth), STR(XmRHorizontalDimension),
     sizeof(Dimension), OFFSET(separatorWidth), STR(XmRImmediate), reinterpret_cast<XtPointer>(4)},
    {STR(QobNspacing), STR(XmCSpacing), STR(XmRHorizontalDimension), sizeof(Dimension),
     OFFSET(spacing), STR(XmRImmediate), reinterpret_cast<XtPointer>(1)},
    {STR(QobNbuttonLayout), STR(QobCButtonLayout), STR(QobRButtonLayout), sizeof(unsigned char),
     OFFSET(buttonLayout), STR(XmRImmediate), reinterpret_cast<XtPointer>(QobBUTTON_LABEL_ONLY)},
    {STR(QobNorientation), STR(XmCOrientation), STR(XmROrientation), sizeof(unsigned char),
     OFFSET(orientation), STR(XmRImmediate), reinterpret_cast<XtPointer>(XmHORIZONTAL)},
    {STR(QobNraised), STR(QobCRaised), STR(XmRBoolean), sizeof(Boolean), OFFSET(raised),
     STR(XmRImmediate), reinterpret_cast<XtPointer>(False)},
    {STR(QobNraiseBorderThickness), STR(QobCRaiseBorderThickness), STR(XmRHorizontalDimension),
     sizeof(Dimension), OFFSET(raiseBorderThickness), STR(XmRImmediate),
     reinterpret_cast<XtPointer>(0)},
    {STR(QobNchildUsePreferredHeight), STR(QobCChildUsePreferredHeight), STR(XmRBoolean),
     sizeof(Boolean), OFFSET(childUsePreferredHeight), STR(XmRImmediate),
     reinterpret_cast<XtPointer>(False)},
    {STR(QobNchildUsePreferredWidth), STR(QobCChildUsePreferredWidth), STR(XmRBoolean),
     sizeof(Boolean), OFFSET(childUsePreferredWidth), STR(XmRImmediate),
     reinterpret_cast<XtPointer>(False)},
    {STR(QobNforceHeight), STR(QobCForceHeight), STR(XmRBoolean), sizeof(Boolean),
     XtOffsetOf(QobToolBarRec, qob_manager.forceHeight), STR(XmRImmediate),
     reinterpret_cast<XtPointer>(True)},
    {STR(QobNforceWidth), STR(QobCForceWidth), STR(XmRBoolean), sizeof(Boolean),
     XtOffsetOf(QobToolBarRec, qob_manager.forceWidth), STR(XmRImmediate),
     reinterpret_cast<XtPointer>(True)},
};

XmSyntheticResource syn_resources[] = {
    {STR(QobNspacing), sizeof(Dimension), OFFSET(spacing), XmeFromHorizontalPixels,
     XmeToHorizontalPixels},
    {STR(QobNraiseBorderThickness), sizeof(Dimension), OFFSET(raiseBorderThickness),
     XmeFromHorizontalPixels, XmeToHorizontalPixels},
    {STR(QobNseparatorHeight), sizeof(Dimension), OFFSET(separatorHeight), XmeFromVerticalPixels,
     XmeToVerticalPixels},
    {STR(QobNseparatorWidth), sizeof(Dimension), OFFSET(separatorWidth), XmeFromHorizontalPixels,
     XmeToHorizontalPixels},
};

bool IsButton(Widget w) { return QobIsButton(w); }

bool IsMotifSeparator(Widget w) { return XmIsSeparator(w) || XmIsSeparatorGadget(w); }

bool IsSeparator(Widget w) {
  return IsMotifSeparator(w) || XmIsLabel(w) || XmIsLabelGadget(w) ||
         (QobIsLabel(w) && !QobIsButton(w));
}

// Managed, live and not private.
bool Laid(Widget child) {
  return XtIsManaged(child) && QobIsAlive(child) &&
         !QobManagerConstraintOf(child)->privateComponent;
}

Dimension Sub(int a, int b) { return static_cast<Dimension>(std::max(a - b, 0)); }

// Gives a separator the bar's separator style.
void SetSeparatorStyle(Widget bar, Widget child) {
  const unsigned char type = QobToolBarOf(bar)->separatorType;
  if (IsMotifSeparator(child))
    XtVaSetValues(child, XmNseparatorType, type, nullptr);
  else if (QobIsPrimitive(child))
    XtVaSetValues(child, QobNshadowType, type, nullptr);
}

// ---- Manager hooks ----

Boolean AcceptChild(Widget child) { return IsButton(child) || IsSeparator(child); }

Boolean InsertChild(Widget child) {
  Widget bar = XtParent(child);
  QobToolBarPart* tb = QobToolBarOf(bar);
  if (IsButton(child)) {
    XtVaSetValues(child, QobNusePreferredWidth, tb->childUsePreferredWidth,
                  QobNusePreferredHeight, tb->childUsePreferredHeight, nullptr);
  } else if (IsSeparator(child)) {
    SetSeparatorStyle(bar, child);
  }
  return True;
}

void PreferredGeometry(Widget w, Dimension* width_out, Dimension* height_out) {
  QobManagerPart* m = QobManagerOf(w);
  QobToolBarPart* tb = QobToolBarOf(w);
  const int shadow = reinterpret_cast<XmManagerWidget>(w)->manager.shadow_thickness;
  const int border = tb->raiseBorderThickness;
  int width = 2 * shadow + m->marginLeft + m->marginRight + 2 * border;
  int height = 2 * shadow + m->marginTop + m->marginBottom + 2 * border;
  const bool horizontal = tb->orientation != XmVERTICAL;
  CompositeWidget cw = reinterpret_cast<CompositeWidget>(w);
  for (Cardinal i = 0; i < cw->composite.num_children; ++i) {
    Widget child = cw->composite.children[i];
    if (!Laid(child)) continue;
    QOB_REQUIRE(IsButton(child) || IsSeparator(child));
    if (IsButton(child)) {
      if (horizontal)
        width += (m->forceWidth ? m->maxChildWidth : child->core.width) + tb->spacing;
      else
        height += (m->forceHeight ? m->maxChildHeight : child->core.height) + tb->spacing;
    } else {
      // A separator of no extent is unmanaged at layout and takes no room.
      const Dimension extent = horizontal ? tb->separatorWidth : tb->separatorHeight;
      if (extent == 0) continue;
      if (horizontal)
        width += extent + tb->spacing;
      else
        height += extent + tb->spacing;
    }
  }
  if (horizontal)
    height += m->maxChildHeight;
  else
    width += m->maxChildWidth;
  *width_out = static_cast<Dimension>(std::min(width, 0xFFFF));
  *height_out = static_cast<Dimension>(std::min(height, 0xFFFF));
}

// Unmanages a separator of no extent without a new layout pass.
void HideSeparator(Widget w, Widget child) {
  QobManagerPart* m = QobManagerOf(w);
  const Boolean ignore = m->ignoreConfigure;
  m->ignoreConfigure = True;
  XtUnmanageChild(child);
  m->ignoreConfigure = ignore;
}

void LayoutChildren(Widget w) {
  QobManagerPart* m = QobManagerOf(w);
  QobToolBarPart* tb = QobToolBarOf(w);
  const int shadow = reinterpret_cast<XmManagerWidget>(w)->manager.shadow_thickness;
  const int border = tb->raiseBorderThickness;
  const bool horizontal = tb->orientation != XmVERTICAL;
  CompositeWidget cw = reinterpret_cast<CompositeWidget>(w);
  int pos = horizontal ? shadow + m->marginLeft + border : shadow + m->marginTop + border;
  // A copy: hiding a separator does not change the list, but stay safe.
  std::vector<Widget> children(cw->composite.children,
                               cw->composite.children + cw->composite.num_children);
  for (Widget child : children) {
    if (!Laid(child)) continue;
    if (IsButton(child)) {
      Dimension width, height;
      Position x, y;
      if (horizontal) {
        width = m->forceWidth ? m->maxChildWidth : child->core.width;
        height = m->forceHeight ? Sub(m->boundary.height, 2 * border) : child->core.height;
        x = static_cast<Position>(pos);
        y = static_cast<Position>((static_cast<int>(w->core.height) - height) / 2);
      } else {
        width = m->forceWidth ? Sub(m->boundary.width, 2 * border) : child->core.width;
        height = m->forceHeight ? m->maxChildHeight : child->core.height;
        x = static_cast<Position>((static_cast<int>(w->core.width) - width) / 2);
        y = static_cast<Position>(pos);
      }
      _QobConfigureWidget(child, x, y, width, height);
      pos += (horizontal ? child->core.width : child->core.height) + tb->spacing;
    } else if (IsSeparator(child)) {
      if (horizontal) {
        if (tb->separatorWidth == 0) {
          HideSeparator(w, child);
          continue;
        }
        Dimension height =
            static_cast<Dimension>(static_cast<int>(w->core.height) * tb->separatorThickness / 100);
        Position y = static_cast<Position>((static_cast<int>(w->core.height) - height) / 2);
        _QobConfigureWidget(child, static_cast<Position>(pos), y, tb->separatorWidth, height);
        pos += child->core.width + tb->spacing;
      } else {
        if (tb->separatorHeight == 0) {
          HideSeparator(w, child);
          continue;
        }
        Dimension width =
            static_cast<Dimension>(static_cast<int>(w->core.width) * tb->separatorThickness / 100);
        Position x = static_cast<Position>((static_cast<int>(w->core.width) - width) / 2);
        _QobConfigureWidget(child, x, static_cast<Position>(pos), width, tb->separatorHeight);
        pos += child->core.height + tb->spacing;
      }
    }
  }
}

void DrawComponents(Widget w, XEvent*, Region, XRectangle*) {
  QobToolBarPart* tb = QobToolBarOf(w);
  if (!tb->raised || tb->raiseBorderThickness == 0 || !XtIsRealized(w)) return;
  XmManagerWidget mw = reinterpret_cast<XmManagerWidget>(w);
  Display* dpy = XtDisplay(w);
  const unsigned thickness = tb->raiseBorderThickness;
  if (thickness == 2 || thickness == 4) {
    const unsigned half = thickness / 2;
    QobDrawRectangle(dpy, XtWindow(w), mw->manager.highlight_GC, 0, 0, w->core.width,
                     w->core.height, half);
    if (w->core.width > thickness && w->core.height > thickness)
      XmeDrawShadows(dpy, XtWindow(w), mw->manager.top_shadow_GC, mw->manager.bottom_shadow_GC,
                     static_cast<Position>(half), static_cast<Position>(half),
                     static_cast<Dimension>(w->core.width - thickness),
                     static_cast<Dimension>(w->core.height - thickness),
                     static_cast<Dimension>(thickness - half), XmSHADOW_OUT);
  } else {
    QobDrawRectangle(dpy, XtWindow(w), mw->manager.highlight_GC, 0, 0, w->core.width,
                     w->core.height, thickness);
  }
}

// ---- Propagation ----

void ApplyButtonLayout(Widget bar, Widget child, XtPointer) {
  if (IsButton(child)) XtVaSetValues(child, QobNbuttonLayout, QobToolBarOf(bar)->buttonLayout, nullptr);
}

void ApplyUsePreferred(Widget bar, Widget child, XtPointer) {
  if (!QobIsPrimitive(child)) return;
  QobToolBarPart* tb = QobToolBarOf(bar);
  XtVaSetValues(child, QobNusePreferredWidth, tb->childUsePreferredWidth, QobNusePreferredHeight,
                tb->childUsePreferredHeight, nullptr);
}

void ApplySeparatorType(Widget bar, Widget child, XtPointer) {
  if (!IsButton(child) && IsSeparator(child)) SetSeparatorStyle(bar, child);
}

void Initialize(Widget, Widget new_w, ArgList, Cardinal*) {
  QobToolBarPart* tb = QobToolBarOf(new_w);
  QobRepTypeCheck(new_w, QobRButtonLayout, &tb->buttonLayout, QobBUTTON_LABEL_ONLY);
  QobRepTypeCheck(new_w, XmROrientation, &tb->orientation, XmHORIZONTAL);
  QobRepTypeCheck(new_w, XmRSeparatorType, &tb->separatorType, XmSHADOW_ETCHED_IN);
  _QobManagerChainInitialize(nullptr, new_w, qobToolBarWidgetClass);
}

Boolean SetValues(Widget current, Widget request, Widget new_w, ArgList, Cardinal*) {
  QobToolBarPart* cur = QobToolBarOf(current);
  QobToolBarPart* tb = QobToolBarOf(new_w);
  QobManagerPart* m = QobManagerOf(new_w);
  if (tb->spacing != cur->spacing) m->config_flags |= QobCONFIG_LAYOUT;
  if (tb->orientation != cur->orientation) {
    QobRepTypeCheck(new_w, XmROrientation, &tb->orientation, XmHORIZONTAL);
    m->config_flags |= QobCONFIG_ALL;
  }
  if (tb->buttonLayout != cur->buttonLayout) {
    QobRepTypeCheck(new_w, QobRButtonLayout, &tb->buttonLayout, QobBUTTON_LABEL_ONLY);
    if (tb->buttonLayout != cur->buttonLayout)
      QobManagerApply(new_w, ApplyButtonLayout, nullptr, False);
    m->config_flags |= QobCONFIG_ALL | QobCONFIG_STATISTICS;
  }
  if (tb->childUsePreferredWidth != cur->childUsePreferredWidth ||
      tb->childUsePreferredHeight != cur->childUsePreferredHeight) {
    QobManagerApply(new_w, ApplyUsePreferred, nullptr, False);
    m->config_flags |= QobCONFIG_ALL | QobCONFIG_STATISTICS;
  }
  if (tb->separatorType != cur->separatorType) {
    QobRepTypeCheck(new_w, XmRSeparatorType, &tb->separatorType, XmSHADOW_ETCHED_IN);
    QobManagerApply(new_w, ApplySeparatorType, nullptr, False);
    m->config_flags |= QobCONFIG_ALL;
  }
  if (tb->separatorWidth != cur->separatorWidth || tb->separatorHeight != cur->separatorHeight ||
      tb->separatorThickness != cur->separatorThickness)
    m->config_flags |= QobCONFIG_ALL;
  if (tb->raiseBorderThickness != cur->raiseBorderThickness)
    m->config_flags |= QobCONFIG_ALL | QobCONFIG_CLEAR;
  if (tb->raised != cur->raised) m->config_flags |= QobCONFIG_REDRAW | QobCONFIG_CLEAR;
  return _QobManagerChainSetValues(current, request, new_w, qobToolBarWidgetClass);
}

}  // namespace

QobToolBarClassRec qobToolBarClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&qobManagerClassRec),
        /* class_name */ STR("QobToolBar"),
        /* widget_size */ sizeof(QobToolBarRec),
        /* class_initialize */ nullptr,
        /* class_part_initialize */ nullptr,
        /* class_inited */ False,
        /* initialize */ Initialize,
        /* initialize_hook */ nullptr,
        /* realize */ XtInheritRealize,
        /* actions */ nullptr,
        /* num_actions */ 0,
        /* resources */ resources,
        /* num_resources */ XtNumber(resources),
        /* xrm_class */ NULLQUARK,
        /* compress_motion */ True,
        /* compress_exposure */ XtExposeCompressMaximal,
        /* compress_enterleave */ True,
        /* visible_interest */ False,
        /* destroy */ nullptr,
        /* resize */ XtInheritResize,
        /* expose */ XtInheritExpose,
        /* set_values */ SetValues,
        /* set_values_hook */ nullptr,
        /* set_values_almost */ XtInheritSetValuesAlmost,
        /* get_values_hook */ nullptr,
        /* accept_focus */ nullptr,
        /* version */ XtVersion,
        /* callback_private */ nullptr,
        /* tm_table */ XtInheritTranslations,
        /* query_geometry */ XtInheritQueryGeometry,
        /* display_accelerator */ nullptr,
        /* extension */ nullptr,
    },
    {
        /* geometry_manager */ XtInheritGeometryManager,
        /* change_managed */ XtInheritChangeManaged,
        /* insert_child */ XtInheritInsertChild,
        /* delete_child */ XtInheritDeleteChild,
        /* extension */ nullptr,
    },
    {
        /* resources */ nullptr,
        /* num_resources */ 0,
        /* constraint_size */ sizeof(QobManagerConstraintRec),
        /* initialize */ nullptr,
        /* destroy */ nullptr,
        /* set_values */ nullptr,
        /* extension */ nullptr,
    },
    {
        /* translations */ XtInheritTranslations,
        /* syn_resources */ syn_resources,
        /* num_syn_resources */ XtNumber(syn_resources),
        /* syn_constraint_resources */ nullptr,
        /* num_syn_constraint_resources */ 0,
        /* parent_process */ XmInheritParentProcess,
        /* extension */ nullptr,
    },
    {
        /* bit_gravity */ QobManagerInheritBitGravity,
        /* preferred_geometry */ PreferredGeometry,
        /* update_boundary */ QobManagerInheritUpdateBoundary,
        /* accept_child */ AcceptChild,
        /* insert_child */ InsertChild,
        /* delete_child */ QobManagerInheritDeleteChild,
        /* prepare_components */ nullptr,
        /* layout_components */ QobManagerInheritLayoutComponents,
        /* layout_children */ LayoutChildren,
        /* draw_background */ QobManagerInheritDrawBackground,
        /* draw_shadow */ QobManagerInheritDrawShadow,
        /* draw_components */ DrawComponents,
        /* extension */ nullptr,
    },
    {
        /* extension */ nullptr,
    },
};

WidgetClass qobToolBarWidgetClass = reinterpret_cast<WidgetClass>(&qobToolBarClassRec);

Widget QobCreateToolBar(Widget parent, const char* name, ArgList args, Cardinal count) {
  QOB_REQUIRE(parent != nullptr && name != nullptr);
  return XtCreateWidget(name, qobToolBarWidgetClass, parent, args, count);
}

Boolean QobIsToolBar(Widget w) { return w != nullptr && XtIsSubclass(w, qobToolBarWidgetClass); }

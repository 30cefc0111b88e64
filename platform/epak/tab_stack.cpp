// XiTabStack: Motif's tab stack under the class name "XiTabStack", with the
// selection reports the dialogs rely on (see epak.h) and the code values of
// "tabStyle" mapped onto Motif's.
#include "platform/epak/epak.h"

#include <Xm/TabStackP.h>

#include <cstring>

namespace {

struct XiTabStackPart {
  Widget pending;          // page chosen before realization
  Boolean pending_notify;  // (the first report happens anyway)
};

struct XiTabStackRec {
  CorePart core;
  CompositePart composite;
  ConstraintPart constraint;
  XmManagerPart manager;
  XmBulletinBoardPart bulletin_board;
  XmTabStackPart tab_stack;
  XiTabStackPart xi;
};

XiTabStackRec* Rec(Widget w) { return reinterpret_cast<XiTabStackRec*>(w); }

WidgetClass Super() { return xmTabStackWidgetClass; }

unsigned char MapTabStyle(XtArgVal v) {
  switch (v) {
    case xi::TabsSquared: return XmTABS_SQUARED;
    case xi::TabsRounded: return XmTABS_ROUNDED;
    default: return XmTABS_BEVELED;
  }
}

// A "tabStyle" in the argument list comes from code, which uses the values of
// xi::TabStyle; values from resource files were converted by name already.
bool FindTabStyle(ArgList args, Cardinal n, XtArgVal* value) {
  bool found = false;
  for (Cardinal i = 0; i < n; ++i) {
    if (std::strcmp(args[i].name, XmNtabStyle) == 0) {
      *value = args[i].value;
      found = true;
    }
  }
  return found;
}

void ApplyTabStyle(Widget w, XtArgVal value) {
  XiTabStackRec* ts = Rec(w);
  ts->tab_stack.tab_style = static_cast<XmTabStyle>(MapTabStyle(value));
  if (ts->tab_stack.tab_box != nullptr)
    XtVaSetValues(ts->tab_stack.tab_box, XmNtabStyle, ts->tab_stack.tab_style, nullptr);
}

void Initialize(Widget, Widget w, ArgList args, Cardinal* n) {
  Rec(w)->xi.pending = nullptr;
  Rec(w)->xi.pending_notify = False;
  XtArgVal style;
  if (FindTabStyle(args, *n, &style)) ApplyTabStyle(w, style);
}

Boolean SetValues(Widget, Widget, Widget w, ArgList args, Cardinal* n) {
  XtArgVal style;
  if (!FindTabStyle(args, *n, &style)) return False;
  ApplyTabStyle(w, style);
  return True;
}

// Until the tab stack is realized the pages are still being built: Motif
// would report its choice of a first page as soon as one is managed, so the
// callbacks are held back here and the first report is made in Realize.
void ChangeManaged(Widget w) {
  XtWidgetProc super = reinterpret_cast<CompositeWidgetClass>(Super())
                           ->composite_class.change_managed;
  if (XtIsRealized(w)) {
    (*super)(w);
    return;
  }
  XmTabStackPart* part = &Rec(w)->tab_stack;
  XtCallbackList saved = part->tab_select_callback;
  part->tab_select_callback = nullptr;
  (*super)(w);
  part->tab_select_callback = saved;
}

bool IsPage(Widget ts, Widget page) {
  return page != nullptr && XtParent(page) == ts && XtIsManaged(page) &&
         !page->core.being_destroyed && page != Rec(ts)->tab_stack.tab_box;
}

void Report(Widget w, Widget page) {
  XmTabStackCallbackStruct data;
  data.reason = XmCR_TAB_SELECTED;
  data.event = nullptr;
  data.selected_child = page;
  XtCallCallbackList(w, Rec(w)->tab_stack.tab_select_callback, &data);
}

void Realize(Widget w, XtValueMask* mask, XSetWindowAttributes* attrs) {
  (*Super()->core_class.realize)(w, mask, attrs);
  XiTabStackPart* xi = &Rec(w)->xi;
  Widget pending = xi->pending;
  xi->pending = nullptr;
  if (IsPage(w, pending) && XmTabStackGetSelectedTab(w) != pending)
    XmTabStackSelectTab(pending, False);
  Widget current = XmTabStackGetSelectedTab(w);
  if (current != nullptr) Report(w, current);
}

void ConstraintDestroy(Widget child) {
  Widget ts = XtParent(child);
  if (Rec(ts)->xi.pending == child) Rec(ts)->xi.pending = nullptr;
}

}  // namespace

extern "C" {

static XmTabStackClassRec xiTabStackClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&xmTabStackClassRec),
        /* class_name */ const_cast<char*>("XiTabStack"),
        /* widget_size */ sizeof(XiTabStackRec),
        /* class_initialize */ nullptr,
        /* class_part_initialize */ nullptr,
        /* class_inited */ False,
        /* initialize */ Initialize,
        /* initialize_hook */ nullptr,
        /* realize */ Realize,
        /* actions */ nullptr,
        /* num_actions */ 0,
        /* resources */ nullptr,
        /* num_resources */ 0,
        /* xrm_class */ NULLQUARK,
        /* compress_motion */ True,
        /* compress_exposure */ XtExposeCompressMultiple,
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
        /* change_managed */ ChangeManaged,
        /* insert_child */ XtInheritInsertChild,
        /* delete_child */ XtInheritDeleteChild,
        /* extension */ nullptr,
    },
    {
        /* resources */ nullptr,
        /* num_resources */ 0,
        /* constraint_size */ sizeof(XmTabStackConstraintRec),
        /* initialize */ nullptr,
        /* destroy */ ConstraintDestroy,
        /* set_values */ nullptr,
        /* extension */ nullptr,
    },
    {
        /* translations */ XtInheritTranslations,
        /* syn_resources */ nullptr,
        /* num_syn_resources */ 0,
        /* syn_constraint_resources */ nullptr,
        /* num_syn_constraint_resources */ 0,
        /* parent_process */ XmInheritParentProcess,
        /* extension */ nullptr,
    },
    {
        /* always_install_accelerators */ False,
        /* geo_matrix_create */ XmInheritGeoMatrixCreate,
        /* focus_moved_proc */ XmInheritFocusMovedProc,
        /* extension */ nullptr,
    },
    {
        /* drag_translations */ nullptr,
        /* extension */ nullptr,
    },
};

WidgetClass xiTabStackWidgetClass = reinterpret_cast<WidgetClass>(&xiTabStackClassRec);

}  // extern "C"

Widget XiCreateTabStack(Widget parent, const char* name, ArgList args, Cardinal n) {
  return XtCreateWidget(name, xiTabStackWidgetClass, parent, args, n);
}

Boolean XiTabStackSelectTab(Widget tab_stack, Widget page, Boolean notify) {
  if (tab_stack == nullptr || !XtIsSubclass(tab_stack, xiTabStackWidgetClass) ||
      !IsPage(tab_stack, page))
    return False;
  if (!XtIsRealized(tab_stack)) {
    Rec(tab_stack)->xi.pending = page;
    Rec(tab_stack)->xi.pending_notify = notify;
    return True;
  }
  if (XmTabStackGetSelectedTab(tab_stack) == page) {
    // Motif reports nothing when the page is already shown; a caller that
    // asks for a report gets one all the same.
    if (notify) Report(tab_stack, page);
    return True;
  }
  XmTabStackSelectTab(page, notify);
  return True;
}

Widget XiTabStackGetCurrentTab(Widget tab_stack) {
  if (tab_stack == nullptr || !XtIsSubclass(tab_stack, xiTabStackWidgetClass)) return nullptr;
  if (!XtIsRealized(tab_stack)) {
    if (Rec(tab_stack)->xi.pending != nullptr) return Rec(tab_stack)->xi.pending;
    // Motif picks the first page only when it lays the pages out.
    CompositeWidget c = reinterpret_cast<CompositeWidget>(tab_stack);
    for (Cardinal i = 0; i < c->composite.num_children; ++i)
      if (IsPage(tab_stack, c->composite.children[i])) return c->composite.children[i];
    return nullptr;
  }
  return XmTabStackGetSelectedTab(tab_stack);
}

// KdrManager: an XmDrawingArea that keeps its given size and grants every
// child request as asked.
#include "ui/KdrManager.h"

#include <Xm/DrawingAP.h>
#include <Xm/XmP.h>

typedef struct {
  XtPointer extension;
} KdrManagerClassPart;

// The parts must follow the superclass chain from Core down to XmDrawingArea, because Xt and Motif
// find each superclass part at its fixed offset from the start of the record.
typedef struct _KdrManagerClassRec {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
  ConstraintClassPart constraint_class;
  XmManagerClassPart manager_class;
  XmDrawingAreaClassPart drawing_area_class;
  KdrManagerClassPart kdr_manager_class;
} KdrManagerClassRec;

// No instance fields of its own.
typedef struct _KdrManagerRec {
  // Same superclass order as in the class record; the size of this struct is the widget_size that
  // Xt allocates for an instance.
  CorePart core;
  CompositePart composite;
  ConstraintPart constraint;
  XmManagerPart manager;
  XmDrawingAreaPart drawing_area;
} KdrManagerRec;

namespace {

// Xt runs initialize from superclass to subclass, so this comes after the Motif methods, which may
// have changed the size in created. Copying from request puts back the size that was asked for.
void Initialize(Widget request, Widget created, ArgList, Cardinal*) {
  created->core.width = request->core.width;
  created->core.height = request->core.height;
}

// Gadgets have no window of their own, so their parent must redraw them. Xt does not chain expose
// methods: this one replaces that of XmDrawingArea, and XmNexposeCallback is not run from here.
void Redisplay(Widget w, XEvent* event, Region region) { XmeRedisplayGadgets(w, event, region); }

// Runs after the superclass methods and overrides any size they worked out. A requested 0 counts
// as no change: with a current width of 200, a request of 0 keeps 200 and a request of 300 gives
// 300.
Boolean SetValues(Widget current, Widget request, Widget updated, ArgList, Cardinal*) {
  updated->core.width =
      (request->core.width != 0 && request->core.width != current->core.width)
          ? request->core.width
          : current->core.width;
  updated->core.height =
      (request->core.height != 0 && request->core.height != current->core.height)
          ? request->core.height
          : current->core.height;
  // No redraw is asked for; Xt itself compares the old and new size and makes the geometry request
  // to the parent.
  return False;
}

// Names the current size as the preferred one, whatever the parent proposes, so a parent that asks
// gets no reason to resize the widget.
XtGeometryResult QueryGeometry(Widget w, XtWidgetGeometry*, XtWidgetGeometry* reply) {
  reply->request_mode = CWWidth | CWHeight;
  reply->width = w->core.width;
  reply->height = w->core.height;
  return XtGeometryYes;
}

XtGeometryResult GeometryManager(Widget child, XtWidgetGeometry* request,
                                 XtWidgetGeometry* reply) {
  XtGeometryMask mode = request->request_mode;
  // A field whose mask bit is unset keeps the child's value. A request with just CWWidth and width
  // 80, from a 50 by 20 child at (5, 5), gives 80 by 20 at (5, 5).
  Position x = (mode & CWX) ? request->x : child->core.x;
  Position y = (mode & CWY) ? request->y : child->core.y;
  Dimension width = (mode & CWWidth) ? request->width : child->core.width;
  Dimension height = (mode & CWHeight) ? request->height : child->core.height;
  Dimension border = (mode & CWBorderWidth) ? request->border_width : child->core.border_width;
  // A query-only request must leave the child as it is. Otherwise the new geometry is stored here,
  // before XtGeometryYes tells Xt that it may reconfigure the child's window.
  if (!(mode & XtCWQueryOnly)) {
    child->core.x = x;
    child->core.y = y;
    child->core.width = width;
    child->core.height = height;
    child->core.border_width = border;
  }
  // The reply is optional; when given, it carries the full resulting geometry, for queries too.
  if (reply) {
    reply->request_mode = CWX | CWY | CWWidth | CWHeight | CWBorderWidth;
    reply->x = x;
    reply->y = y;
    reply->width = width;
    reply->height = height;
    reply->border_width = border;
  }
  return XtGeometryYes;
}

}  // namespace

// XtInherit entries are replaced by the XmDrawingArea methods when the class is initialized. A
// null resize or change_managed is not inherited, so neither a new size nor a newly managed child
// starts a layout.
static KdrManagerClassRec kdrManagerClassRec = {
    {
        /* superclass */ reinterpret_cast<WidgetClass>(&xmDrawingAreaClassRec),
        /* class_name */ const_cast<char*>("KdrManager"),
        /* widget_size */ sizeof(KdrManagerRec),
        /* class_initialize */ nullptr,
        /* class_part_initialize */ nullptr,
        /* class_inited */ False,
        /* initialize */ Initialize,
        /* initialize_hook */ nullptr,
        /* realize */ XtInheritRealize,
        /* actions */ nullptr,
        /* num_actions */ 0,
        /* resources */ nullptr,
        /* num_resources */ 0,
        /* xrm_class */ NULLQUARK,
        /* compress_motion */ True,
        /* compress_exposure */ XtExposeCompressMaximal,
        /* compress_enterleave */ True,
        /* visible_interest */ False,
        /* destroy */ nullptr,
        /* resize */ nullptr,
        /* expose */ Redisplay,
        /* set_values */ SetValues,
        /* set_values_hook */ nullptr,
        /* set_values_almost */ XtInheritSetValuesAlmost,
        /* get_values_hook */ nullptr,
        /* accept_focus */ nullptr,
        /* version */ XtVersion,
        /* callback_private */ nullptr,
        /* tm_table */ XtInheritTranslations,
        /* query_geometry */ QueryGeometry,
        /* display_accelerator */ nullptr,
        /* extension */ nullptr,
    },
    {
        /* geometry_manager */ GeometryManager,
        /* change_managed */ nullptr,
        /* insert_child */ XtInheritInsertChild,
        /* delete_child */ XtInheritDeleteChild,
        /* extension */ nullptr,
    },
    {
        /* resources */ nullptr,
        /* num_resources */ 0,
        /* constraint_size */ sizeof(XmManagerConstraintRec),
        /* initialize */ nullptr,
        /* destroy */ nullptr,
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
        /* extension */ nullptr,
    },
    {
        /* extension */ nullptr,
    },
};

// The cast gives Xt the generic class pointer it expects. Xt writes to the record when it
// initializes the class, so the record cannot be const.
WidgetClass kdrManagerWidgetClass = reinterpret_cast<WidgetClass>(&kdrManagerClassRec);

// Runtime of the generated Motif classes: the component base class, the
// per-class resource defaults, compound-string converters, pixmaps from XPM
// data and widget lookup by name.
#ifndef QV_PLATFORM_BX_BX_H
#define QV_PLATFORM_BX_BX_H

#include <Xm/Xm.h>

// Base of every generated Motif class: an instance name and a base widget.
// The virtual operations keep this order; generated classes add `create`
// and their callbacks after them.
class BxUIComponent {
 public:
  explicit BxUIComponent(const char* name);
  // The base widget was destroyed (by Xt, through the destroy callback).
  virtual void widgetDestroyed();
  // Destroys the base widget when it is still held (destroyWidget), and
  // frees the name.
  virtual ~BxUIComponent();
  virtual void manage();
  virtual void unmanage();
  // The class name, which also selects the class's resource defaults.
  virtual const char* className();

  BxUIComponent(const BxUIComponent&) = delete;
  BxUIComponent& operator=(const BxUIComponent&) = delete;

  Widget baseWidget() const { return _w; }
  const char* name() const { return _name; }

 protected:
  // Hangs the widget-destroyed notice on the base widget (_w). Every
  // component calls it once _w exists: a component whose widget goes with
  // a tree destroyed above it then holds no widget any more.
  void installDestroyHandler();
  // Destroys the base widget and everything below it in one piece, and
  // lets go of it; nothing when no widget is held or it is already being
  // destroyed. No notice reaches this component (it is meant for
  // destructors). The widgets of child components go with the tree: each
  // child hears its own notice (or finds its widget being destroyed, when
  // Xt finishes the destruction at the end of the current callback), so
  // that deleting it afterwards destroys nothing.
  // A component that deletes child components calls this first in its
  // destructor, before it deletes them. Widgets destroyed one at a time
  // while their parent lives leave the toolkit holding pointers into freed
  // ones (a form's attachments of the siblings that follow), which it
  // reads when the next one goes.
  void destroyWidget();
  // The default-resource step run before the widgets are built: the
  // resource lines anchored at className() ("CSignIn.s_user.labelString")
  // are put into the database again below the instance to be created,
  // named `instance` (this component's name when NULL) under `parent`.
  void setDefaultResources(Widget parent, const char* instance = nullptr);

  char* _name;
  Widget _w;

 private:
  static void widgetDestroyedCallback(Widget, XtPointer, XtPointer);
};

// One (widget, resource) pair of a class-defaults table; the empty widget
// name stands for the component's own widget.
struct BxResourcePair {
  const char* widget;
  const char* resource;
};

// The class-defaults step for any widget tree: every line of the screen
// database of `parent` whose first component is `class_name` (bound
// tightly) is entered again as "<parent's full name>.<instance>*<rest>".
// The lines are read, and the entries made, at every call (before each
// creation of the instance), so they carry the values the database holds
// then: a user's line of the same name (resource file, -xrm) has replaced
// the built-in one and wins, and a line merged after an earlier creation
// reaches the next one. With a table, only lines whose rest is one
// of its pairs ("grid.fontList", or "background" for the empty widget) are
// taken, and the pairs keep tight bindings.
void BxApplyClassResources(Widget parent, const char* class_name, const char* instance,
                           const BxResourcePair* table = nullptr, int table_size = 0);

// String to XmString (a line feed starts a new line; default tag) and
// String to XmString table (items separated by commas), registered on the
// application context in place of Motif's.
void BxRegisterConverters(XtAppContext app);

// Pixmap and mask from XPM data, with the widget's colormap and depth and a
// colour closeness of 35000. On failure both are XmUNSPECIFIED_PIXMAP.
// Returns whether the pixmap was made. The caller frees what it gets.
Boolean BxCreatePixmapsFromXpm(Widget w, char** xpm, Pixmap* pixmap, Pixmap* mask);

// The first widget named `name` at or below `root` (depth first, popup
// children included), or NULL.
Widget BxFindWidget(Widget root, const char* name);

#endif

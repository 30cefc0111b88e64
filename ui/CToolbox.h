// CToolbox: the tool box that holds a window's tool bars. Style 1 (the
// in-house look) is a QobToolBox laid out by its parent form
// (QobToolBoxAddLayoutSupport): the tool bars can be collapsed to tabs and
// dragged into a new order. Any other style (the plain look) is a vertical
// button box (XiButtonBox) that stacks the bars. The widget is named after
// the component ("QVToolbox", "KDToolbox" in the windows), so that resource
// lines reach it by the window's names.
//
// The tool-box callbacks (collapse, expand, new item, snap, swap) and, in
// the plain look, the box's structure events (configure) go to the hooks
// below, which do nothing here.
//
// The wrappers forward to the QobToolBox functions; in the plain look they
// do nothing and answer 0, null or false (the box has no tabs or states).
#ifndef QV_UI_CTOOLBOX_H
#define QV_UI_CTOOLBOX_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "ui/CBroadcaster.h"

class CIconTable;

enum : int {
  kToolboxPlain = 0,
  kToolboxQob = 1,
};

class CToolbox : public BxUIComponent, public CBroadcaster {
 public:
  // Creates the tool box widget in `parentForm` (not managed).
  CToolbox(const char* name, Widget parentForm, int style);
  ~CToolbox() override;

  const char* className() override { return "CToolbox"; }
  virtual void create() {}
  // Hooks; `data` is the widget's callback record (XEvent* for configure).
  virtual void Collapse(void* /*data*/) {}
  virtual void Expand(void* /*data*/) {}
  virtual void NewItem(void* /*data*/) {}
  virtual void Snap(void* /*data*/) {}
  virtual void Swap(void* /*data*/) {}
  virtual void Configure(void* /*data*/) {}

  Widget GetWidget() const { return _w; }
  int GetStyle() const { return m_style; }

  void AddDragDescendant(Widget descendant);
  void RemoveDragDescendant(Widget descendant);
  void ToggleItemState(Widget item);
  void SetItemState(Widget item, bool state);
  bool GetItemState(Widget item);
  void SetItemPosition(Widget item, int position);
  int IndexOfItem(Widget item);
  int GetItemCount();
  // The box's own array (not to be freed), `count` items.
  WidgetList GetItems(int* count);
  // The userData of the item at `index`, or null.
  void* GetItemUserData(int index);
  // The userData of the first live item whose state is set / that is
  // managed / that is managed and whose state is set; null when none.
  void* GetFirstExpandedUserData();
  void* GetFirstManagedUserData();
  void* GetFirstManagedExpandedUserData();
  bool IsNeeded();
  // Lays one item out again: with ignoreConfigure set its state is toggled
  // twice, then the box is laid out.
  void Relayout(Widget item);
  bool IgnoresConfigure() const { return m_ignoreConfigure; }

 private:
  static void OnCallback(Widget, XtPointer self, XtPointer call);
  static void OnStructure(Widget, XtPointer self, XEvent* event, Boolean*);
  bool IsQob() const;
  void* FirstUserData(bool needExpanded, bool needManaged);

  CIconTable* m_iconTable = nullptr;
  int m_style;
  bool m_ignoreConfigure = false;
};

#endif

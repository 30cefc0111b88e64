// CDrag: the drag-source half of drag and drop. A list or view derives from
// it, says what is dragged (GetDragObjectList, or GetDragObject) and under
// which type name, and binds the action StartDrag to the middle button; the
// widget's userData is its CDrag. CDrag is a popup host (its first base), so
// the same userData serves CWindowDoBeforePopup, which selects the row under
// the pointer before StartDrag runs: "<Btn2Down>: CWindowDoBeforePopup(NoteView)
// StartDrag()", with SetWindow called by the owning window.
//
// A drag offers three targets: the drag-type target "<type name> <kind>
// <owner number> <owner node>" of the first object, the session target
// "SELECTION <node>", and "STRING". "STRING", "VCAL" and "VCARD" convert to
// vCalendar or vCard text (NUL-padded to a multiple of 4 bytes); every
// other target converts to the internal drag format (data/KDR_DragObject.h).
//
// Modifiers of the starting press: Shift with Control links (mode 3),
// Shift alone moves (2), anything else copies (1). A move the source does
// not allow shows 4812, a link 4811, and nothing is dragged. A drag of more
// than 255 objects does not start either (message kMsgTooManyDragObjects).
//
// Drop policy of the running drag (set by the source while it builds its
// list; 0 again when the drop finishes): 0 none, 1 no registered drop
// site of the program accepts, 2 every site but the source widget, 3 only
// the source widget.
#ifndef QV_UI_CDRAG_H
#define QV_UI_CDRAG_H

#include <Xm/Xm.h>

#include <cstdint>

#include "ui/CPopupHost.h"
#include "data/KDR_DragObject.h"

enum : uint16_t { kMsgTooManyDragObjects = 26124 };

enum KDR_DragMode : int { kDragCopy = 1, kDragMove = 2, kDragLink = 3 };

enum KDR_DropPolicy : int {
  kDropPolicyNone = 0,
  kDropRefusedEverywhere = 1,
  kDropRefusedOnSource = 2,
  kDropOnSourceOnly = 3,
};

// The most export targets a drag offers.
enum : int { kMaxExportTargets = 8 };

class CDrag : public CPopupHost {
 public:
  CDrag();
  ~CDrag() override;
  CDrag(const CDrag&) = delete;
  CDrag& operator=(const CDrag&) = delete;

  virtual CDrag* GetDragSource() { return this; }
  // Fills `targets` (room for kMaxExportTargets) and answers the count;
  // the default gives the three targets above.
  virtual int GetExportTargets(Display* display, const char* typeName,
                               const KDR_DragObject* first, Atom* targets);
  // The kind an entry of this event class is dragged as (default 3).
  virtual uint32_t DragKindForEventClass(uint16_t eventClass);
  // The single dragged object, new (the drag takes it), or null.
  virtual KDR_DragObject* GetDragObject() = 0;
  // The dragged objects, a new list (the drag takes it), or null.
  virtual DragObjectList* GetDragObjectList() { return nullptr; }
  virtual unsigned char GetDragOperations() { return XmDROP_MOVE | XmDROP_COPY; }
  virtual const char* GetDragTypeName() = 0;
  virtual void OnDragStarted(Widget dragContext);
  virtual int GetDragMode() { return s_mode; }
  virtual bool CanMove() { return false; }
  virtual bool CanLink() { return false; }

  // The action StartDrag (button event; the widget's userData is its CDrag).
  static void StartDrag(Widget w, XEvent* event, String* params, Cardinal* count);
  // The drag context's convert procedure.
  static Boolean ConvertSelection(Widget dragContext, Atom* selection, Atom* target,
                                  Atom* type, XtPointer* value, unsigned long* length,
                                  int* format);
  static void OnDragMotion(Widget dragContext, XtPointer source, XtPointer call);
  static void OnDropFinish(Widget dragContext, XtPointer client, XtPointer call);

  static bool IsDropRefusedOn(Widget w);
  static void RefuseDropEverywhere() { s_policy = kDropRefusedEverywhere; }
  static void RefuseDropOnSource() { s_policy = kDropRefusedOnSource; }
  static void AcceptDropOnSourceOnly() { s_policy = kDropOnSourceOnly; }
  static int GetDropPolicy() { return s_policy; }
  // The source widget of the running drag, null when none runs.
  static Widget GetSourceWidget() { return s_sourceWidget; }
  // The mode the modifier state of a press gives.
  static int DragModeFromState(unsigned int state);

  // A 32x32 drag icon for the object's kind (no-drop sign for null), or
  // null when the kind has no picture.
  static Widget CreateDragIcon(Widget parent, const KDR_DragObject* object);
  static Widget CreateNoDropIcon(Widget parent);
  // The drag context's destroy callback: frees the icons of the drag.
  static void FreeDragIcons(Widget dragContext, XtPointer client, XtPointer call);

 protected:
  static int s_mode;
  static int s_policy;
  static Widget s_sourceWidget;
  static bool s_converted;
  static unsigned char s_lastStatus;
};

// Sets the display's drag protocol style to prefer dynamic and registers
// the action StartDrag. Called once at start-up.
void SetupDragAndDrop(XtAppContext context, Display* display);

// "SELECTION <node of the session>" and "<type name> <kind> <number>
// <node>", interned.
Atom SessionSelectionAtom(Display* display);
Atom DragTypeAtom(Display* display, const char* typeName, uint32_t kind,
                  const VELAPI_xItemId& item);

// The text of the objects, in list order, for the targets "STRING",
// "VCAL" and "VCARD": entries and tasks as vCalendar, cards as vCard.
void WriteDragText(const DragObjectList* list, KDR_OutStream& out);

#endif

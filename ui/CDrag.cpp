/*
 * Runs the source side of a Motif drag. StartDrag reads the modifiers, collects the objects, and
 * hands them to a new drag context as client data, so the list lives as long as the drag needs it.
 * ConvertSelection then turns that list into text or the internal format when the receiver asks,
 * and OnDropFinish frees it. The mode, policy, source widget and conversion flag are static, so
 * they describe one drag at a time, and drop sites in the same program read them through
 * IsDropRefusedOn.
 */
#include "ui/CDrag.h"

#include <Xm/DragC.h>
#include <Xm/DragDrop.h>
#include <Xm/DragIcon.h>

#include <cstdio>
#include <cstring>

#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_Task.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Stream.h"
#include "lib/api/velapi_addrbook.h"
#include "ui/CAlert.h"
#include "ui/CApplicationBase.h"
#include "ui/CClipboard.h"
#include "ui/CColorTable.h"

int CDrag::s_mode = kDragCopy;
int CDrag::s_policy = kDropPolicyNone;
Widget CDrag::s_sourceWidget = nullptr;
// Set by the first data conversion of a drag and cleared by StartDrag; ConvertSelection cancels
// the drag when a second one is asked for.
bool CDrag::s_converted = false;
// The status last seen by OnDragMotion. It starts as valid, so a drag that begins over a valid
// site leaves the cursor alone.
unsigned char CDrag::s_lastStatus = XmVALID_DROP_SITE;

namespace {

KDR_Database* Database() {
  return KDR_Database::IsDatabaseCreated() ? KDR_Database::GetDatabase() : nullptr;
}

// StartDrag passes 0 once the drag context exists and OnDropFinish passes 1, so the two calls
// bracket the drag. Without a database both do nothing.
void Hold(int release) {
  KDR_Database* db = Database();
  if (db == nullptr) return;
  db->HoldRefresh(release);
  db->HoldReminders(release);
}

// A copy of the text padded with NULs to a multiple of 4, as the value of
// a conversion (XtMalloc'd), or null when it cannot be allocated.
XtPointer PaddedValue(const unsigned char* data, uint32_t size, unsigned long* length) {
  // Rounds up to the next multiple of 4: a size of 5 gives 8 / 4 * 4 = 8, and 8 gives 11 / 4 * 4 =
  // 8.
  uint32_t padded = (size + 3) / 4 * 4;
  // An empty text still gets a 4-byte block, though the length reported is 0, so that a null
  // result means failure and not emptiness.
  char* value = static_cast<char*>(XtMalloc(padded != 0 ? padded : 4));
  if (value == nullptr) return nullptr;
  if (size != 0) std::memcpy(value, data, size);
  std::memset(value + size, 0, padded - size);
  *length = padded;
  return value;
}

}  // namespace

CDrag::CDrag() = default;
CDrag::~CDrag() = default;

void CDrag::OnDragStarted(Widget dragContext) { (void)dragContext; }

uint32_t CDrag::DragKindForEventClass(uint16_t eventClass) {
  (void)eventClass;
  return KDR_DRAG_NOTE;
}

int CDrag::DragModeFromState(unsigned int state) {
  // Both keys are tested together first, because the test for Shift alone would also match Shift
  // with Control and turn a link into a move.
  bool shift = (state & ShiftMask) != 0;
  bool control = (state & ControlMask) != 0;
  if (shift && control) return kDragLink;
  if (shift) return kDragMove;
  return kDragCopy;
}

// The node falls back to 0 when there is no database or the lookup throws an int, so the atom is
// then "SELECTION 0".
Atom SessionSelectionAtom(Display* display) {
  uint16_t node = 0;
  KDR_Database* db = Database();
  if (db != nullptr) {
    try {
      node = db->SessionNodeIdGet();
    } catch (int) {
      node = 0;
    }
  }
  char name[32];
  std::snprintf(name, sizeof name, "SELECTION %d", static_cast<int>(node));
  return XInternAtom(display, name, False);
}

// Kind 3, number 12 and node 4 with the type name "X" give "X 3 12 4". A null type name leaves the
// leading space in place.
Atom DragTypeAtom(Display* display, const char* typeName, uint32_t kind,
                  const VELAPI_xItemId& item) {
  char name[160];
  std::snprintf(name, sizeof name, "%s %d %d %d", typeName != nullptr ? typeName : "",
                static_cast<int>(kind), static_cast<int>(item.number),
                static_cast<int>(item.node));
  return XInternAtom(display, name, False);
}

// An entry is looked at before a task. The overridable event class mapping applies just to objects
// of kind KDR_DRAG_NOTE; an object with neither entry nor task keeps its own kind and the owner 0
// 0.
int CDrag::GetExportTargets(Display* display, const char* typeName,
                            const KDR_DragObject* first, Atom* targets) {
  uint32_t kind = first != nullptr ? first->GetType() : 0;
  VELAPI_xItemId owner = {0, 0};
  if (first != nullptr && first->GetEntry() != nullptr) {
    KDR_Event* entry = first->GetEntry();
    if (kind == KDR_DRAG_NOTE) kind = DragKindForEventClass(entry->GetEvClassId());
    owner = entry->GetAttId().xItemId;
  } else if (first != nullptr && first->GetTask() != nullptr) {
    kind = KDR_DRAG_TASK;
    owner = first->GetTask()->GetOwnerId();
  }
  // The order counts: CDrop::SelectTarget takes the first exported target the site imports, so the
  // typed target wins over the session target, and plain text comes last.
  targets[0] = DragTypeAtom(display, typeName, kind, owner);
  targets[1] = SessionSelectionAtom(display);
  targets[2] = XA_STRING;
  return 3;
}

void WriteDragText(const DragObjectList* list, KDR_OutStream& out) {
  if (list == nullptr) return;
  KDR_Database* db = Database();
  for (uint32_t i = 0; i < list->count; ++i) {
    const KDR_DragObject* object = list->objects[i];
    if (object == nullptr) continue;
    if (object->GetTask() != nullptr) {
      ExportTaskToStream(object->GetTask(), out);
    } else if (object->Is(KDR_DRAG_CARD)) {
      // Cards hold just an id here and must be read from the database. Without one they are
      // skipped, while entries and tasks in the same list are still written.
      if (db == nullptr) continue;
      VELAPI_xFHId id;
      object->GetCardId(id);
      VELAPI_AddressBookEntry* record = new VELAPI_AddressBookEntry();
      try {
        db->ABEntryGetById(id, *record);
        ExportCardToStream(*record, out);
      } catch (int) {
        // An entry that cannot be read contributes nothing.
      }
      delete record;
    } else if (object->GetEntry() != nullptr) {
      ExportEntryToStream(object->GetEntry(), out);
    }
  }
}

void CDrag::StartDrag(Widget w, XEvent* event, String*, Cardinal*) {
  s_converted = false;
  XtPointer user = nullptr;
  XtVaGetValues(w, XmNuserData, &user, nullptr);
  CDrag* drag = static_cast<CDrag*>(user);
  if (drag == nullptr || event == nullptr) return;

  // Button and motion events keep the modifier state in different union members. Other event types
  // count as no modifiers and so start a copy.
  unsigned int state = event->type == ButtonPress || event->type == ButtonRelease
                           ? event->xbutton.state
                           : (event->type == MotionNotify ? event->xmotion.state : 0);
  s_mode = DragModeFromState(state);
  if (s_mode == kDragMove && !drag->CanMove()) {
    ShowMessageBox(2, 4812, 0, nullptr);
    return;
  }
  if (s_mode == kDragLink && !drag->CanLink()) {
    ShowMessageBox(2, 4811, 0, nullptr);
    return;
  }

  // The list is asked for first; GetDragObject is the fallback when it is null. From here on the
  // list belongs to this method, so each early return below frees it and puts back the policy the
  // source may have set while building it.
  DragObjectList* list = drag->GetDragObjectList();
  if (list != nullptr) {
    // The first object is needed later for the targets and the icon, so a list without one is
    // treated as empty.
    if (list->count == 0 || list->objects == nullptr || list->objects[0] == nullptr) {
      DragObjectList_Free(list);
      s_policy = kDropPolicyNone;
      return;
    }
  } else {
    KDR_DragObject* one = drag->GetDragObject();
    if (one == nullptr) {
      s_policy = kDropPolicyNone;
      return;
    }
    list = DragObjectList_Create();
    if (list == nullptr || !DragObjectList_Append(list, one)) {
      // The list has not taken the object when the append fails, so the object is deleted on its
      // own.
      delete one;
      DragObjectList_Free(list);
      s_policy = kDropPolicyNone;
      return;
    }
  }
  if (list->count > kMaxDragObjects) {
    DragObjectList_Free(list);
    s_policy = kDropPolicyNone;
    ShowMessageBox(2, kMsgTooManyDragObjects, 0, nullptr);
    return;
  }

  Display* display = XtDisplay(w);
  Atom targets[kMaxExportTargets];
  int targetCount = drag->GetExportTargets(display, drag->GetDragTypeName(), list->objects[0],
                                           targets);
  unsigned char operations = drag->GetDragOperations();

  Arg args[12];
  Cardinal n = 0;
  CApplicationBase* app = CApplicationBase::GetApplication();
  if (app != nullptr && app->GetColorTable() != nullptr) {
    XtSetArg(args[n], XmNcursorBackground, app->GetColorTable()->GetColorByNumber(25));
    ++n;
    XtSetArg(args[n], XmNvalidCursorForeground, app->GetColorTable()->GetColorByNumber(26));
    ++n;
  }
  XSync(display, False);
  Widget icon = CreateDragIcon(w, list->objects[0]);
  if (icon != nullptr) {
    XtSetArg(args[n], XmNsourceCursorIcon, icon);
    ++n;
  }
  // Set before XmDragStart, because IsDropRefusedOn refuses nothing while the source widget is
  // null.
  s_sourceWidget = w;
  XtSetArg(args[n], XmNconvertProc, ConvertSelection);
  ++n;
  // The context carries the list from here: ConvertSelection reads it back and OnDropFinish frees
  // it.
  XtSetArg(args[n], XmNclientData, list);
  ++n;
  XtSetArg(args[n], XmNexportTargets, targets);
  ++n;
  XtSetArg(args[n], XmNnumExportTargets, targetCount);
  ++n;
  XtSetArg(args[n], XmNdragOperations, operations);
  ++n;
  Widget context = XmDragStart(w, event, args, n);
  // No context means no finish or destroy callback will come, so the icons, the list and the
  // static state are undone by hand.
  if (context == nullptr) {
    FreeDragIcons(nullptr, nullptr, nullptr);
    s_sourceWidget = nullptr;
    s_policy = kDropPolicyNone;
    DragObjectList_Free(list);
    return;
  }
  XtAddCallback(context, XmNdragMotionCallback, OnDragMotion, w);
  XtAddCallback(context, XmNdropFinishCallback, OnDropFinish, nullptr);
  XtAddCallback(context, XmNdestroyCallback, FreeDragIcons, nullptr);
  Hold(0);
  drag->OnDragStarted(context);
}

Boolean CDrag::ConvertSelection(Widget dragContext, Atom*, Atom* target, Atom* type,
                                XtPointer* value, unsigned long* length, int* format) {
  Display* display = XtDisplay(dragContext);
  // The source's part in a move once the drop is done: nothing to send.
  if (*target == XInternAtom(display, "DELETE", False)) {
    *type = XInternAtom(display, "NULL", False);
    *value = nullptr;
    *length = 0;
    *format = 8;
    return True;
  }
  // DELETE has already returned above, so the closing request of a move is not mistaken for a
  // second conversion.
  if (s_converted) {
    XmDragCancel(dragContext);
    return False;
  }
  s_converted = true;
  XtPointer client = nullptr;
  XtVaGetValues(dragContext, XmNclientData, &client, nullptr);
  const DragObjectList* list = static_cast<const DragObjectList*>(client);
  Atom vcal = XInternAtom(display, "VCAL", False);
  Atom vcard = XInternAtom(display, "VCARD", False);
  KDR_OutStrStream out(KDR_BYTEORDER_HOST);
  if (*target == XA_STRING || *target == vcal || *target == vcard)
    WriteDragText(list, out);
  else
    DragObjectList_Serialize(list, out);
  bool text = *target == XA_STRING || *target == vcal || *target == vcard;
  XtPointer data = nullptr;
  // Text is padded and reports the padded length; the internal format is sent with its exact size,
  // since its bytes may include NULs that mean something.
  if (text) {
    data = PaddedValue(out.GetBuffer(), out.GetSize(), length);
  } else {
    // At least one byte is allocated so that null stands for failure alone.
    data = XtMalloc(out.GetSize() != 0 ? out.GetSize() : 1);
    if (data != nullptr && out.GetSize() != 0) std::memcpy(data, out.GetBuffer(), out.GetSize());
    *length = out.GetSize();
  }
  if (data == nullptr) return False;
  *value = data;
  *type = *target;
  *format = 8;
  return True;
}

void CDrag::OnDragMotion(Widget dragContext, XtPointer, XtPointer call) {
  XmDragMotionCallbackStruct* motion = static_cast<XmDragMotionCallbackStruct*>(call);
  // The cursor is touched just when the status changes. Each change to a status other than valid
  // makes a new no-drop icon, which is kept until FreeDragIcons runs with the context's
  // destruction.
  if (motion == nullptr || motion->dropSiteStatus == s_lastStatus) return;
  s_lastStatus = motion->dropSiteStatus;
  Widget icon = nullptr;
  if (s_lastStatus != XmVALID_DROP_SITE) icon = CreateNoDropIcon(dragContext);
  XtVaSetValues(dragContext, XmNoperationCursorIcon, icon, nullptr);
}

void CDrag::OnDropFinish(Widget dragContext, XtPointer, XtPointer) {
  s_policy = kDropPolicyNone;
  s_sourceWidget = nullptr;
  Hold(1);
  XtPointer client = nullptr;
  XtVaGetValues(dragContext, XmNclientData, &client, nullptr);
  DragObjectList_Free(static_cast<DragObjectList*>(client));
  // The client data is cleared after the free so that nothing reading the context later finds the
  // dead list; WriteDragText, for one, returns at once on null.
  XtVaSetValues(dragContext, XmNclientData, nullptr, nullptr);
  s_lastStatus = XmVALID_DROP_SITE;
}

// A null source means the drag did not start in this program, and it is then never refused here.
// With kDropOnSourceOnly and source A, site A gives false and site B gives true.
bool CDrag::IsDropRefusedOn(Widget w) {
  if (s_sourceWidget == nullptr || s_policy == kDropPolicyNone) return false;
  switch (s_policy) {
    case kDropRefusedEverywhere:
      return true;
    case kDropRefusedOnSource:
      return w == s_sourceWidget;
    case kDropOnSourceOnly:
      return w != s_sourceWidget;
    default:
      return false;
  }
}

namespace {

void StartDragAction(Widget w, XEvent* event, String* params, Cardinal* count) {
  CDrag::StartDrag(w, event, params, count);
}

}  // namespace

void SetupDragAndDrop(XtAppContext context, Display* display) {
  Widget xmDisplay = XmGetXmDisplay(display);
  // Under the dynamic protocol the receiver's drag procedure is called while the pointer moves,
  // which is what lets CDrop::OnDragOver mark a site as refusing before the drop.
  if (xmDisplay != nullptr)
    XtVaSetValues(xmDisplay, XmNdragReceiverProtocolStyle, XmDRAG_PREFER_DYNAMIC, nullptr);
  static XtActionsRec actions[] = {{const_cast<char*>("StartDrag"), StartDragAction}};
  XtAppAddActions(context, actions, XtNumber(actions));
}

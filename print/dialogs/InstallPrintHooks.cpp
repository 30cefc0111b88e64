/*
 * Connects the program's print commands to the print dialogs by filling in hooks, which
 * InstallPrintHooks has to do before those commands can reach them. Printing a window goes through
 * MakeWindowPrintRequest, which turns the shown view and date into a KDR_PagesToPrint; a selected
 * meeting or a set of items gets a request of its own and goes to CDefaultPrint. Hooks that open a
 * dialog run inside Guarded, where exceptions end.
 */
#include "print/dialogs/InstallPrintHooks.h"

#include <cstring>

#include "app/CommandHooks.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_String.h"
#include "lib/api/velapi_lists.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "print/dialogs/CAgendaPrint.h"
#include "print/dialogs/CDefaultPrint.h"
#include "print/dialogs/CPrintingOptionsDialog.h"
#include "print/options/KDR_PagesToPrint.h"
#include "print/preview/CPrintPreview.h"
#include "ui/CPrintHooks.h"
#include "views/motif/CAgendaFrame.h"
#include "views/motif/CAgendaHooks.h"
#include "views/motif/CAgendaView.h"
#include "views/motif/CAgendaWindow.h"
#include "views/motif/CGroupWindow.h"
#include "views/motif/CMonthView.h"

namespace {

const char kModule[] = "InstallPrintHooks";

// The owner's name as the window titles show it, without the zone.
void OwnerName(const VELAPI_xItemId& owner, KDR_String& name) {
  // Cleared first, so that without a database the caller gets an empty name.
  name = KDR_String();
  KDR_Database* db = KDR_Database::GetDatabase();
  if (db == nullptr) return;
  VELAPI_Item record;
  std::memset(&record, 0, sizeof record);
  db->ItemGetById(owner, record);
  KDR_GenPrefsDlog::FormatOrgName(record, db, name);
}

// Day ids count from 1 and the date is worked out from minutes: day 1 is minute 0, and day 3 is 2
// * 1440 = 2880. dayId must be at least 1, as 0 would wrap around in the unsigned subtraction.
BK_DATE DateOfDayId(uint16_t dayId) {
  BK_DATE date{};
  KDR_DateAndTime::MinutesToDate((static_cast<uint32_t>(dayId) - 1) * 1440u, date);
  return date;
}

// The week view's request: a week whose last shown day lies past the
// agenda's last month ends on 30 November 2037 instead.
void SetWeek(KDR_PagesToPrint& request, KDR_AgendaFrame* frame) {
  BK_DATE start = frame->GetStartDate();
  int saturday = frame->GetShowSaturday() ? 1 : 0;
  int sunday = frame->GetShowSunday() ? 1 : 0;
  // Counts up to the last shown day, so Sunday makes it 7 even when Saturday is hidden.
  uint16_t days = sunday != 0 ? 7 : (saturday != 0 ? 6 : 5);
  uint16_t startId = 0, limitId = 0;
  BK_DATE limit{};
  // Months count from 0 here, so 10 is November.
  BK_DateSet(&limit, 30, 10, 2037);
  // If the limit had id 100, a 7-day week starting at 97 would end at 103, so its start moves back
  // to 94 and it ends at 100. When either id can't be worked out, the start stays as it is.
  if (BK_DateCalcDayId(&start, &startId) == 0 && BK_DateCalcDayId(&limit, &limitId) == 0 &&
      startId + days - 1 > limitId)
    start = DateOfDayId(static_cast<uint16_t>(limitId - (days - 1)));
  request.SetWeekly(&start, saturday, sunday);
}

void PrintWindow(CWindow* window) {
  KDR_PagesToPrint request;
  KDR_String name;
  if (!MakeWindowPrintRequest(window, request, name)) return;
  CAgendaPrint::Print(window->GetShell(), &request, name);
}

// Returns false when nothing is selected or the object is neither an agenda nor a month view; id
// is then not to be used.
bool InstanceOf(CAgendaObject* object, VELAPI_xInstanceId& id) {
  if (auto* view = dynamic_cast<CAgendaView*>(object)) {
    // The grid's own record of the selected box names the instance.
    const int selected = view->GetGrid().GetSelected();
    if (selected < 0) return false;
    id = view->GetGrid().GetEntries()[static_cast<size_t>(selected)].id.xInstanceId;
    return true;
  }
  if (auto* month = dynamic_cast<CMonthView*>(object)) return month->GetSelectedInstance(id);
  return false;
}

void PrintSelection(CPopupOwner* owner, CAgendaObject* object) {
  VELAPI_xInstanceId id{};
  if (!InstanceOf(object, id)) return;
  CWindow* window = dynamic_cast<CWindow*>(owner);
  // An owner that is not a window has no shell to offer, so the active one becomes the parent.
  Widget parent = window != nullptr ? window->GetShell() : CWindowCore::GetActiveShell();
  KDR_PagesToPrint request;
  request.SetMeeting(&id);
  CDefaultPrint::Print(parent, &request, 1);
}

// Runs a print from a callback: nothing may leave it.
template <class F>
void Guarded(F f) {
  // A thrown int is swallowed quietly, while everything else is reported under kModule. The
  // callbacks are run by Xt, which is C code and not made for exceptions to pass through.
  try {
    f();
  } catch (int) {
    // Reported where it was raised.
  } catch (...) {
    ReportInternalError(kModule, 100);
  }
}

}  // namespace

// Fills request and name for an agenda or group window. False means another kind of window or one
// without a frame, and then there is nothing to print.
bool MakeWindowPrintRequest(CWindow* window, KDR_PagesToPrint& request, KDR_String& name) {
  if (auto* agenda = dynamic_cast<CAgendaWindow*>(window)) {
    CAgendaFrame* frame = agenda->GetAgendaFrame();
    if (frame == nullptr) return false;
    switch (agenda->GetViewKind()) {
      case KDR_VIEW_WEEK:
        SetWeek(request, frame);
        break;
      case KDR_VIEW_MONTH: {
        BK_DATE start = frame->GetStartDate();
        request.SetMonthly(&start);
        break;
      }
      // Every view other than week and month prints as the day of the current date.
      default: {
        BK_DATE date = frame->GetCurrentDate();
        request.SetDaily(&date);
        break;
      }
    }
    KDR_String owner;
    OwnerName(agenda->GetOwnerId(), owner);
    name = KDR_String("Agenda");
    name += owner;
    return true;
  }
  if (auto* group = dynamic_cast<CGroupWindow*>(window)) {
    KDR_GroupFrame* frame = group->GetGroupFrame();
    if (frame == nullptr) return false;
    // Holds one entry for each column's owner, keyed by its id, with a record that is zero except
    // for ItemKey. The list belongs to this function, which destroys it once SetGroupDaily has
    // returned.
    BK_LIST members = nullptr;
    ItemListCreate(&members);
    for (const VELAPI_xItemId& id : frame->GetColumnOwners()) {
      VELAPI_Item record;
      std::memset(&record, 0, sizeof record);
      record.ItemKey = id;
      BK_ListAddLast(members, &id, &record);
    }
    BK_DATE date = frame->GetCurrentDate();
    request.SetGroupDaily(&date, &members);
    BK_ListDestroy(&members);
    OwnerName(group->GetOwnerId(), name);
    return true;
  }
  return false;
}

void InstallPrintHooks() {
  // Starts from the hooks already set, so that those not replaced here are kept.
  CAgendaHooks hooks = GetAgendaHooks();
  hooks.print = [](CWindow* window) { Guarded([&] { PrintWindow(window); }); };
  hooks.printSelection = [](CPopupOwner* owner, CAgendaObject* object) {
    Guarded([&] { PrintSelection(owner, object); });
  };
  SetAgendaHooks(hooks);

  CommandHooks& commands = CommandHooks::Get();
  // The earlier handler is copied into the new one, which takes only printing from agenda and
  // month views and passes on everything else. If there was none, other operations do nothing.
  auto previous = commands.viewOperation;
  commands.viewOperation = [previous](CAgendaObjectBase* view, ViewOp op, int first,
                                      int second) {
    if (op == ViewOp::kPrint &&
        (dynamic_cast<CAgendaView*>(view) != nullptr || dynamic_cast<CMonthView*>(view) != nullptr)) {
      static_cast<CAgendaObject*>(dynamic_cast<CAgendaObject*>(view))->PrintSelection();
      return;
    }
    if (previous) previous(view, op, first, second);
  };

  CDefaultPrint::SetOptionsHook([](Widget parent, KDR_PagesToPrint* request) {
    Guarded([&] { CPrintingOptionsDialog::Run(parent, *request); });
  });
  CDefaultPrint::SetPreviewHook([](Widget parent, KDR_PrintingOptions* options,
                                   KDR_PagesToPrint* request, int32_t width, int32_t height,
                                   int landscape) {
    Guarded([&] { CPrintPreview::Run(parent, options, request, width, height, landscape); });
  });

  CPrintHooks::Get().printItems = [](Widget parent, int32_t requestId, void* items) {
    Guarded([&] {
      KDR_PagesToPrint request;
      request.SetItemRequest(requestId, items);
      // A request id still 0 after SetItemRequest means there is nothing to print, so no dialog
      // opens.
      if (request.requestId == 0) return;
      CDefaultPrint::Print(parent, &request, 1);
    });
  };
}

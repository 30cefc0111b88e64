// KDR_TArray before X11, whose DestroyAll macro it would meet.
#include "foundation/KDR_TArray.h"
#include "ui/CDrop.h"

#include <Xm/DragC.h>
#include <Xm/DropSMgr.h>
#include <Xm/DropTrans.h>
#include <Xm/Xm.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/KDR_Stream.h"
#include "ui/CAlert.h"
#include "ui/CDrag.h"
#include "ui/CWindowCore.h"

namespace {

// Ties a registered widget to the CDrop that handles it. One CDrop may appear with several
// widgets, and its destructor removes all of its pairs.
struct DropSitePair {
  Widget widget;
  CDrop* drop;
};

KDR_TArray<DropSitePair>& Registry() {
  static KDR_TArray<DropSitePair> registry;
  return registry;
}

bool Imports(const Atom* atoms, int count, Atom atom) {
  for (int i = 0; i < count; ++i)
    if (atoms[i] == atom) return true;
  return false;
}

// The handler is looked up by widget on each call, so a CDrop that has been destroyed is simply
// not found and the call does nothing.
void DragProc(Widget w, XtPointer client, XtPointer call) {
  CDrop* drop = CDrop::FindDropSite(w);
  if (drop != nullptr)
    drop->OnDragOver(w, client, static_cast<XmDragProcCallbackStruct*>(call));
}

// The drop transfers started here and not yet ended, with the site each
// delivers to (null once that site is gone) and the shell of the widget
// the drop was made on, on which the toolkit waits for the answers.
struct TransferInFlight {
  Widget transfer;
  CDrop* drop;
  Widget shell;
};

// The widget itself counts if it is a shell. The result is null when no shell is found up to the
// root of the widget tree.
Widget ShellOf(Widget w) {
  while (w != nullptr && !XtIsShell(w)) w = XtParent(w);
  return w;
}

std::vector<TransferInFlight>& Transfers() {
  static std::vector<TransferInFlight> transfers;
  return transfers;
}

// The calls waiting for the drops on a shell to end.
struct DropsEndedWaiter {
  Widget shell;
  CDrop::DropsEndedProc done;
  XtPointer data;
};

std::vector<DropsEndedWaiter>& Waiters() {
  static std::vector<DropsEndedWaiter> waiters;
  return waiters;
}

// True while RunWaiters is queued, which keeps several transfers ending together from queuing it
// more than once.
bool g_waitersScheduled = false;

// Runs the waiters whose shell has no drop in flight any more.
Boolean RunWaiters(XtPointer) {
  g_waitersScheduled = false;
  // The finished waiters are moved out before any of them is called, because a callback may itself
  // call WhenDropsEnded or ForgetDropsEnded and change the list.
  std::vector<DropsEndedWaiter> ready;
  std::vector<DropsEndedWaiter>& waiters = Waiters();
  for (size_t i = 0; i < waiters.size();) {
    // The index moves on just when the waiter is kept; after an erase the next one has slipped
    // into the same place.
    if (CDrop::IsTransferInFlight(waiters[i].shell)) {
      ++i;
    } else {
      ready.push_back(waiters[i]);
      waiters.erase(waiters.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (const DropsEndedWaiter& w : ready) w.done(w.data);
  return True;  // done: a later end of a drop schedules it again
}

// The callbacks run later from a work procedure, not inside the destroy callback that reports the
// end of the transfer.
void ScheduleWaiters(XtAppContext app) {
  if (g_waitersScheduled || Waiters().empty()) return;
  g_waitersScheduled = true;
  XtAppAddWorkProc(app, RunWaiters, nullptr);
}

void TransferEnded(Widget transfer, XtPointer, XtPointer) {
  std::vector<TransferInFlight>& transfers = Transfers();
  for (size_t i = 0; i < transfers.size(); ++i)
    if (transfers[i].transfer == transfer) {
      // The record goes before the waiters are scheduled, since RunWaiters asks
      // IsTransferInFlight, which would still count it.
      transfers.erase(transfers.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  ScheduleWaiters(XtWidgetToApplicationContext(transfer));
}

// Starts the transfer of a drop on `site` and keeps it until its object
// goes.
void StartTransfer(Widget dragContext, ArgList args, Cardinal count, CDrop* drop, Widget site) {
  // TransferProc finds its site through this list, so the transfer has to be recorded before its
  // data arrives. Refused drops are recorded too, with a null drop, because the shell has to wait
  // for them as well.
  Widget transfer = XmDropTransferStart(dragContext, args, count);
  if (transfer == nullptr) return;
  Transfers().push_back(TransferInFlight{transfer, drop, ShellOf(site)});
  XtAddCallback(transfer, XmNdestroyCallback, TransferEnded, nullptr);
}

void DropProc(Widget w, XtPointer, XtPointer call) {
  CDrop* drop = CDrop::FindDropSite(w);
  if (drop != nullptr) drop->HandleDrop(w, static_cast<XmDropProcCallbackStruct*>(call));
}

}  // namespace

CDrop::CDrop() = default;

CDrop::~CDrop() {
  // A transfer still on its way delivers to nobody.
  for (TransferInFlight& t : Transfers())
    if (t.drop == this) t.drop = nullptr;
  KDR_TArray<DropSitePair>& registry = Registry();
  // Walks backwards so that removing a pair does not shift those still to be checked.
  for (uint32_t i = registry.GetSize(); i > 0; --i)
    if (registry[i - 1].drop == this) registry.RemoveAt(i - 1);
}

bool CDrop::IsTransferInFlight() { return !Transfers().empty(); }

// A transfer whose widget had no shell never matches, even when the argument is null.
bool CDrop::IsTransferInFlight(Widget shell) {
  for (const TransferInFlight& t : Transfers())
    if (t.shell != nullptr && t.shell == shell) return true;
  return false;
}

// The records stay, so the shell still counts as busy until the transfers end. Data that arrives
// later is freed by TransferProc without reaching a site.
void CDrop::StopDeliveries(Widget shell) {
  for (TransferInFlight& t : Transfers())
    if (t.shell != nullptr && t.shell == shell) t.drop = nullptr;
}

// With nothing in flight `done` runs before this returns; otherwise it runs later from RunWaiters.
// Callers must cope with both, and `data` has to stay valid until the call or until
// ForgetDropsEnded.
void CDrop::WhenDropsEnded(Widget shell, DropsEndedProc done, XtPointer data) {
  if (shell == nullptr || !IsTransferInFlight(shell)) {
    done(data);
    return;
  }
  Waiters().push_back(DropsEndedWaiter{shell, done, data});
}

// Removes each waiter that has this data, whatever its shell or callback, so an object about to go
// can withdraw by its own pointer.
void CDrop::ForgetDropsEnded(XtPointer data) {
  std::vector<DropsEndedWaiter>& waiters = Waiters();
  for (size_t i = waiters.size(); i > 0; --i)
    if (waiters[i - 1].data == data)
      waiters.erase(waiters.begin() + static_cast<std::ptrdiff_t>(i - 1));
}

CDrop* CDrop::FindDropSite(Widget w) {
  KDR_TArray<DropSitePair>& registry = Registry();
  for (uint32_t i = 0; i < registry.GetSize(); ++i)
    if (registry[i].widget == w) return registry[i].drop;
  return nullptr;
}

// Adds one owner to those already held, unlike the overload taking a map, which replaces them all.
// Receive passes the owners to the vCalendar import.
void CDrop::RegisterDropSite(Widget w, const VELAPI_xItemId& owner) {
  if (!m_owners.Contains(owner)) {
    VELAPI_Item record = {};
    record.ItemKey = owner;
    m_owners.Add(owner, record);
  }
  Register(w);
}

void CDrop::RegisterDropSite(Widget w, const KDR_OwnersMap& owners) {
  m_owners = owners;
  Register(w);
}

void CDrop::Register(Widget w) {
  // Holds the widget registered last; EnableDropSite and Receive work on this one even when
  // several widgets are registered.
  m_site = w;
  Atom atoms[kMaxImportTargets];
  int count = GetImportTargets(w, atoms);
  // The count comes from an overridable method, so it is brought into the range 0 to
  // kMaxImportTargets before Motif reads the array.
  if (count > kMaxImportTargets) count = kMaxImportTargets;
  if (count < 0) count = 0;
  Arg args[8];
  Cardinal n = 0;
  XtSetArg(args[n], XmNimportTargets, atoms);
  ++n;
  XtSetArg(args[n], XmNnumImportTargets, count);
  ++n;
  // A site that imports nothing is still registered, but with no operation allowed.
  XtSetArg(args[n], XmNdropSiteOperations, count > 0 ? GetDropOperations() : XmDROP_NOOP);
  ++n;
  XtSetArg(args[n], XmNdropProc, DropProc);
  ++n;
  XtSetArg(args[n], XmNanimationStyle, XmDRAG_UNDER_HIGHLIGHT);
  ++n;
  XtSetArg(args[n], XmNdragProc, DragProc);
  ++n;
  XmDropSiteRegister(w, args, n);
  Registry().Add(DropSitePair{w, this});
}

// Enabling has no effect while m_disabled is set: the site is then made inactive either way.
void CDrop::EnableDropSite(bool enable) {
  if (m_site == nullptr) return;
  Arg args[1];
  XtSetArg(args[0], XmNdropSiteActivity,
           enable && !m_disabled ? XmDROP_SITE_ACTIVE : XmDROP_SITE_INACTIVE);
  XmDropSiteUpdate(m_site, args, 1);
  XmDropSiteConfigureStackingOrder(m_site, nullptr, XmABOVE);
}

void CDrop::OnDragOver(Widget w, XtPointer, XmDragProcCallbackStruct* call) {
  if (call == nullptr) return;
  call->dropSiteStatus = CDrag::IsDropRefusedOn(w) ? XmINVALID_DROP_SITE : XmVALID_DROP_SITE;
}

// The source's order decides, not the site's. With exports A, B, C and imports C, B the answer is
// 1, for B. A refusal by the drop policy gives -1 before any target is compared.
int CDrop::SelectTarget(Widget w, Atom* exportTargets, Cardinal count) {
  if (CDrag::IsDropRefusedOn(w)) return -1;
  Atom atoms[kMaxImportTargets];
  int imports = GetImportTargets(w, atoms);
  if (imports > kMaxImportTargets) imports = kMaxImportTargets;
  for (Cardinal i = 0; i < count; ++i)
    if (Imports(atoms, imports, exportTargets[i])) return static_cast<int>(i);
  return -1;
}

void CDrop::RememberDrop(Widget w, XmDropProcCallbackStruct* call, Atom target) {
  m_x = static_cast<int16_t>(call->x);
  m_y = static_cast<int16_t>(call->y);
  m_operation = call->operation;
  m_dropWidget = w;
  m_target = target;
}

// Decides whether the drop is taken and starts a transfer in either case. The data comes later,
// through TransferProc and Receive.
void CDrop::HandleDrop(Widget w, XmDropProcCallbackStruct* call) {
  Atom* exportTargets = nullptr;
  Cardinal count = 0;
  XtVaGetValues(call->dragContext, XmNexportTargets, &exportTargets, XmNnumExportTargets, &count,
                nullptr);
  int index = exportTargets != nullptr ? SelectTarget(w, exportTargets, count) : -1;
  bool ok = index >= 0;
  Atom target = ok ? exportTargets[index] : 0;
  // A help drop needs the consent of AcceptHelpDrop; actions other than a drop or a help drop are
  // turned down, as is an operation the site does not offer.
  if (ok && call->dropAction == XmDROP_HELP && !AcceptHelpDrop(w, target)) ok = false;
  if (ok && call->dropAction != XmDROP && call->dropAction != XmDROP_HELP) ok = false;
  if (ok && (call->operation & GetDropOperations()) == 0) ok = false;

  Arg args[4];
  Cardinal n = 0;
  if (!ok) {
    // A refused drop also gets a transfer, with failure status and no items, so that the drag can
    // finish and the source is told.
    XtSetArg(args[n], XmNtransferStatus, XmTRANSFER_FAILURE);
    ++n;
    XtSetArg(args[n], XmNnumDropTransfers, 0);
    ++n;
    StartTransfer(call->dragContext, args, n, nullptr, w);
    return;
  }
  // Position, operation and target are saved now because the callback data is gone by the time the
  // dropped data arrives.
  RememberDrop(w, call, target);
  XmDropTransferEntryRec entry = {reinterpret_cast<XtPointer>(this), target};
  XtSetArg(args[n], XmNdropTransfers, &entry);
  ++n;
  XtSetArg(args[n], XmNnumDropTransfers, 1);
  ++n;
  XtSetArg(args[n], XmNtransferProc, TransferProc);
  ++n;
  StartTransfer(call->dragContext, args, n, this, w);
}

void CDrop::TransferProc(Widget transfer, XtPointer client, Atom*, Atom* type, XtPointer value,
                         unsigned long* length, int*) {
  // The site the transfer was started for, unless it was deleted meanwhile.
  CDrop* drop = nullptr;
  // The site comes from the transfer list and not from the client pointer, which may refer to a
  // CDrop deleted since. The destructor and StopDeliveries clear the pointer in the list.
  for (const TransferInFlight& t : Transfers())
    if (t.transfer == transfer) drop = t.drop;
  (void)client;
  unsigned long size = length != nullptr ? *length : 0;
  if (drop != nullptr && value != nullptr && size != 0 && type != nullptr)
    drop->Receive(*type, static_cast<const char*>(value), static_cast<uint32_t>(size));
  // The receiver owns the converted value, so it is freed whether or not a site took it.
  if (value != nullptr) XtFree(static_cast<char*>(value));
}

// Sorts the data by type: calendar text, card text, unusable text, or else the internal drag
// format, whose objects go one by one to AddDroppedObject.
void CDrop::Receive(Atom type, const char* value, uint32_t length) {
  if (length == 0 || m_site == nullptr) return;
  Display* display = XtDisplay(m_site);
  Atom vcal = XInternAtom(display, "VCAL", False);
  Atom vcard = XInternAtom(display, "VCARD", False);
  CTransferServices* services = GetTransferServices();
  // The text ends after the bytes received (at the first NUL of padding).
  std::string text(value, length);
  text.resize(std::strlen(text.c_str()));
  bool importsVCal = false;
  bool importsVCard = false;
  bool isVCal = false;
  bool isVCard = false;
  // STRING does not say what the text holds, so the services examine the content and the site's
  // import targets say whether that kind is welcome. VCAL and VCARD skip this step.
  if (type == XA_STRING) {
    Atom atoms[kMaxImportTargets];
    int count = GetImportTargets(m_site, atoms);
    if (count > kMaxImportTargets) count = kMaxImportTargets;
    importsVCal = Imports(atoms, count, vcal);
    importsVCard = Imports(atoms, count, vcard);
    if (services != nullptr) {
      uint32_t size = static_cast<uint32_t>(text.size());
      isVCal = services->IsVCalendarData(text.data(), size, true);
      isVCard = services->IsVCardData(text.data(), size, true);
    }
  }
  // Plain text needs both a matching content and a matching import target. Calendar is tested
  // before card, so text recognised as both goes in as a calendar if the site imports that.
  if (type == vcal || (type == XA_STRING && isVCal && importsVCal)) {
    BeforeImport();
    if (services != nullptr) {
      KDR_InStrStream in(text.data(), static_cast<uint32_t>(text.size()), KDR_BYTEORDER_HOST, 0);
      services->ImportVCalendar(CWindowCore::GetActiveShell(), in, m_owners, 1, 1, 1,
                                kImportFirstMinute, kImportLastMinute);
    }
    AfterImport();
  } else if (type == vcard || (type == XA_STRING && isVCard && importsVCard)) {
    VELAPI_xAddressBookId book = {};
    GetTargetAddressBook(book);
    BeforeImport();
    if (services != nullptr) services->ImportVCard(book, text.c_str());
    AfterImport();
  } else if (type == XA_STRING) {
    // The message depends on what the site could have taken: cards first, then calendars, then
    // neither.
    uint16_t message = importsVCard ? 22789 : (importsVCal ? 22790 : 22791);
    ShowMessageBox(2, message, 0, nullptr);
  } else {
    // Reads the raw value with its full length, not `text`, which was cut at the first NUL.
    // DropFinished follows once the objects have been handed over.
    DragData_Read(value, length, [this](const KDR_DragObject& object) { AddDroppedObject(object); });
    DropFinished();
  }
}

void ShowNoRightMessage(Widget parent, bool isTask, bool isEdit) {
  KDR_String name;
  if (KDR_Database* db = KDR_Database::GetDatabase()) {
    // The sign-in name is fetched first as a fallback; the formatted full name replaces it only if
    // the item can be read and the result is not empty.
    db->GetUserName(name);
    try {
      VELAPI_xItemId user = {};
      db->SessionItemIdGet(user);
      VELAPI_Item record = {};
      db->ItemGetById(user, record);
      KDR_String formatted;
      db->FormatFullOrgName(record, formatted);
      if (!formatted.IsEmpty()) name = formatted;
    } catch (int) {
      // The item cannot be read: the sign-in name stands for the user.
    }
  }
  KDR_String noun;
  noun.LoadString(isTask ? 4560 : 4561);
  KDR_String text;
  // The name goes in as the first argument and the noun for task or entry as the second; isEdit
  // picks between the two message texts.
  text.FormatMessage(isEdit ? 4564 : 4563, name.GetBuffer(), noun.GetBuffer());
  CAlert::ShowError(parent, text, 1131);
}

// The window restore after sign-in and after the server switch, the
// default view kind and the showing of an entry in an agenda window.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/CApplication.h"
#include "app/CWindowListSession.h"
#include "app/CommandHooks.h"
#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_security.h"
#include "ui/CAlert.h"
#include "ui/CTimer.h"
#include "ui/CWindow.h"
#include "ui/CWindowCore.h"

namespace {

const char kFramePosSection[] = "Frame Pos (Motif)";
constexpr uint16_t kItemListMinutes = 120;
// The designate rights that, all set, keep a designate window closed:
// bits 8-11 and 18-21 of the rights word.
constexpr uint32_t kBothDesignateRights = 0x00000F00u | 0x003C0000u;

void SetSplash(const char* text) {
  CommandHooks& hooks = CommandHooks::Get();
  if (hooks.setSplashText)
    hooks.setSplashText(text);
  else
    CApplication::SetSplashText(text);
}

// Empties the cache's item lists and starts the timer again.
void ItemListFlushCallback(CTimer* timer) {
  KDR_Database* database = KDR_Database::GetDatabase();
  if (database != nullptr && database->GetSharedData() != nullptr)
    database->GetSharedData()->ClearItemLists();
  if (timer != nullptr) timer->Start();
}

// Whether a designate entry of another user's agenda may open: not when
// every designate right of both kinds is set.
bool DesignateEntryAllowed(KDR_Database* database, const VELAPI_xItemId& owner) {
  VELAPI_ItemSecurity record{};
  database->SecurityGet(owner, database->GetItemId(), SECURITY_ACCESS_DESIGNATE, record);
  return (record.rights[0] & kBothDesignateRights) != kBothDesignateRights;
}

// Opens the saved window "Window<index>" when its record and its owner
// pass the checks; a failure of the server is thrown to the caller.
void RestoreSavedWindow(CMotifProfile* profile, uint16_t index, const VELAPI_xItemId& self,
                        bool* ownAgendaOpen) {
  CWindowListSession& session = CWindowListSession::Get();
  CommandHooks& hooks = CommandHooks::Get();
  KDR_Database* database = KDR_Database::GetDatabase();
  char key[16];
  snprintf(key, sizeof key, "Window%hu", index);
  WindowOpenArgs args;
  args.show = false;
  args.ownerKind = 0;
  if (!CWindow::ReadWindowRecord(profile, kFramePosSection, key, &args.kind, &args.owner,
                                 &args.ownerKind, &args.iconic, &args.rect, &args.first,
                                 &args.second))
    return;
  if (args.kind == 0 || (args.ownerKind != 1 && args.ownerKind != 2)) return;
  if (database != nullptr) {
    if (!database->ItemExists(args.owner)) return;
    if (args.ownerKind == 2 && database->IsOffline()) return;
    if (args.ownerKind == 2 && !xItemIdIsEqual(&args.owner, &self) &&
        !DesignateEntryAllowed(database, args.owner))
      return;
  }
  args.key = key;
  switch (args.kind) {
    case kWindowIntray:
      SetSplash("Loading your Intray...");
      if (hooks.openIntrayWindow) session.intrayWindow = hooks.openIntrayWindow(args);
      break;
    case kWindowDay:
    case kWindowWeek:
    case kWindowMonth:
      SetSplash(args.kind == kWindowDay    ? "Loading a Day View..."
                : args.kind == kWindowWeek ? "Loading a Week View..."
                                           : "Loading a Month View...");
      if (hooks.openAgendaWindow) {
        CWindow* window = hooks.openAgendaWindow(args);
        if (window != nullptr && xItemIdIsEqual(&args.owner, &self) && args.ownerKind == 1)
          session.ownAgendaWindow = window;
      }
      if (xItemIdIsEqual(&args.owner, &self)) *ownAgendaOpen = true;
      break;
    case kWindowTaskList:
      SetSplash("Loading a Task View...");
      if (hooks.openTaskWindow) hooks.openTaskWindow(args);
      break;
    default:  // group and address-book windows are not reopened
      break;
  }
}

}  // namespace

uint32_t CApplication::GetDefaultViewKind() {
  KDR_Database* database = KDR_Database::GetDatabase();
  switch (database != nullptr ? database->GetAgendaView() : 0) {
    case 1:
      return kWindowWeek;
    case 2:
      return kWindowMonth;
    default:
      return kWindowDay;
  }
}

void CApplication::RestoreWindows(bool skipSaved) {
  CWindowListSession& session = CWindowListSession::Get();
  CommandHooks& hooks = CommandHooks::Get();
  KDR_Database* database = KDR_Database::GetDatabase();

  // 1. The session objects.
  if (!session.framesStarted) {
    if (hooks.startSessionFrames && !hooks.startSessionFrames()) KDR_Except::MemoryException();
    session.framesStarted = true;
  }
  if (session.itemListTimer == nullptr) {
    session.itemListTimer = new CTimer(kItemListMinutes, ItemListFlushCallback);
    session.itemListTimer->Start();
  }
  // 2. The refresh timer.
  if (!IsRefreshTimerArmed()) ArmRefreshTimer(true);

  // 3. The saved windows.
  bool ownAgendaOpen = false;
  session.ownAgendaWindow = nullptr;
  const VELAPI_xItemId self = database != nullptr ? database->GetItemId() : VELAPI_xItemId{};
  uint16_t count = 0;
  if (m_profile != nullptr) {
    m_profile->SetSection(kFramePosSection);
    count = m_profile->GetUShort("Count", 0);
  }
  // The codes of the refusals already shown in this restore.
  std::vector<uint32_t> reported;
  for (uint16_t i = 0; !skipSaved && i < count; ++i) {
    if (CheckWindowLimit(false)) break;
    try {
      RestoreSavedWindow(m_profile, i, self, &ownAgendaOpen);
    } catch (int kind) {
      // A window the server refuses (other than for an owner that is gone,
      // which the checks skip quietly) is left out, and the others are
      // still restored. Each refusal is shown once: a node that is down
      // refuses every window of its owners alike. A lost connection is
      // thrown on by the report and ends the restore.
      if (kind != KDR_EXCEPT_SERVICE) throw;
      const uint32_t code = KDR_Except::s_code;
      if (std::find(reported.begin(), reported.end(), code) != reported.end()) continue;
      reported.push_back(code);
      KDR_GetAppServices().ReportError(KDR_Except::s_file, KDR_Except::s_line, code);
    }
  }

  // 4. The in-tray of a person.
  if (session.intrayWindow == nullptr && database != nullptr &&
      database->IsSignedOnAsPerson() && !CheckWindowLimit(false)) {
    SetSplash("Initializing ...");
    WindowOpenArgs args;
    args.kind = kWindowIntray;
    args.owner = self;
    args.show = false;
    if (hooks.openIntrayWindow) session.intrayWindow = hooks.openIntrayWindow(args);
  }

  // 5. The user's own agenda.
  if (!CheckWindowLimit(false) && !ownAgendaOpen) {
    if (session.intrayWindow == nullptr) SetSplash("Initializing ...");
    if (database != nullptr) {
      VELAPI_Item record{};
      database->ItemGetById(self, record);
      if (record.item_class == 1)
        CAlert::ShowInformation(CWindowCore::GetActiveShell(), 22417, 1131);
    }
    WindowOpenArgs args;
    args.kind = GetDefaultViewKind();
    args.owner = self;
    args.ownerKind = 1;
    args.show = false;
    if (hooks.openAgendaWindow) session.ownAgendaWindow = hooks.openAgendaWindow(args);
  }

  // 6. Every window shows itself.
  BroadcastToWindows(kWinMsgShow, 0);
}

void CApplication::OpenEntryInAgenda(KDR_Event& entry, uint32_t ownerKind) {
  CommandHooks& hooks = CommandHooks::Get();
  bool taken = hooks.showEntryInAnyView && hooks.showEntryInAnyView(entry, ownerKind);
  if (taken && hooks.isOwnFrameShown && hooks.isOwnFrameShown()) return;
  if (CheckWindowLimit(true)) return;
  WindowOpenArgs args;
  args.kind = GetDefaultViewKind();
  args.owner = entry.GetAttendance().xEvInstAttId.xItemId;
  args.ownerKind = ownerKind;
  args.show = true;
  CWindow* window = hooks.openAgendaWindow ? hooks.openAgendaWindow(args) : nullptr;
  if (window == nullptr) return;
  BK_DATE date{};
  KDR_DateAndTime::UtcToLocalDate(entry.GetStartTime(), date);
  if (hooks.goToDate) hooks.goToDate(window, date);
  if (hooks.showEntryInAnyView) hooks.showEntryInAnyView(entry, ownerKind);
}

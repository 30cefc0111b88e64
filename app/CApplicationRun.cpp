// The start-up sequence of the application object and the handling of the
// failures that reach it.
#include <X11/Intrinsic.h>

#include <cstdio>

#include "app/CApplication.h"
#include "app/CSignIn.h"
#include "app/CStartupHooks.h"
#include "app/CWindowListSession.h"
#include "app/CommandHooks.h"
#include "data/CBusyCursor.h"
#include "data/KDR_Database.h"
#include "data/KDR_ErrorCodes.h"
#include "data/KDR_SharedData.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_String.h"
#include "lib/localstore/ls_codes.h"
#include "ui/CAlert.h"
#include "ui/CClipboard.h"
#include "ui/CDatabase.h"
#include "ui/CWindow.h"
#include "ui/CWindowCore.h"
#include "ui/KDR_ErrorMotif.h"

namespace {

enum : uint16_t {
  kMsgBlankTitle = 1131,
  kMsgUploadQuestion = 22407,
  kMsgStoreDamaged = 22411,
  kMsgSignedInAsResource = 22417,
};

// Report codes of the failure kinds that are not service failures, and of
// a failure its thrower has already shown.
enum : uint32_t {
  kCodeMemory = 0x19A01,
  kCodeValidation = 0x19A03,
};

constexpr int kFailureStatus = 2;

bool IsDataChangedCode(uint32_t code) {
  switch (code) {
    case 0x13205:
    case 0x1321A:
    case LS_NO_INSTANCE:
    case 0x1321C:
    case 0x1323C:
    case 0x1324B:
    case 0x1325D:
    case 0x132B4:
      return true;
    default:
      return false;
  }
}

void Load(const std::function<void(KDR_Database*)>& loader,
          KDR_Database* database) {
  if (loader) loader(database);
}

}  // namespace

void CApplication::ReportStartupFailure(const char* what) {
  KDR_String program;
  program.LoadString(18002);
  fprintf(stderr, "%s: %s\n", program.GetBuffer(), what);
  fflush(stderr);
}

void CApplication::SetSplashText(const char*) {
  // No splash window is made in this program.
}

void CApplication::CreateDatabase() {
  CDatabase::Create(GetVersionText(), GetClientText(), GetProfile());
}

KDR_Database* CApplication::GetDatabase() const {
  return KDR_Database::GetDatabase();
}

int CApplication::Run() {
  uint32_t changed = 1;
  for (bool first = true;; first = false) {
    try {
      if (first) {
        CBusyCursor::ResetChain();
        CreateProfile();
        CreateDatabase();
        KDR_Database* database = GetDatabase();
        CStartupHooks& hooks = CStartupHooks::Get();
        if (hooks.createEditorManager) hooks.createEditorManager();
        m_dataLayerStarted = true;
        // The sign-in needs the general and off-line preferences.
        Load(hooks.loadGeneralPrefs, database);
        Load(hooks.loadOfflinePrefs, database);
        CreateInvisibleShell();

        m_signInResult = static_cast<uint32_t>(CSignIn::Run(m_topLevel, &changed));
        if (m_signInResult == 0) return 0;
        // The personal address book: the store's session, opened silently.
        database->ABOpenForCalendarSession();

        Load(hooks.loadAddrBookPrefs, database);
        Load(hooks.loadGeneralPrefs, database);
        Load(hooks.loadOfflinePrefs, database);
        Load(hooks.loadIntrayPrefs, database);
        Load(hooks.loadAgendaPrefs, database);
        Load(hooks.loadEntryDefaults, database);
        Load(hooks.loadWorkingHours, database);
        if (database->IsOnline()) database->NodeListLoad();
        database->TimeZonesLoad();
        if (!database->CheckPasswordAge()) Exit(1);
        ClipboardInit(m_invisibleShell);
        if (database->IsSignedOnAsPerson()) RestoreWindows(changed != 0);
        AskUploadOfflineChanges();
        OpenResourceAgenda();
      }
      // The session ends once a lost connection has been reported, also
      // when the work that met it caught the failure and went on.
      do {
        XtAppProcessEvent(m_appContext, XtIMAll);
      } while (!XtAppGetExitFlag(m_appContext) && !HasReportedConnectionLoss());
      return HasReportedConnectionLoss() ? kFailureStatus : 0;
    } catch (int kind) {
      if (!HandleRunFailure(kind)) return kFailureStatus;
      // A data-changed failure: shown, the cache reloaded; the main loop
      // is entered again.
    }
  }
}

// The signed-on item's own record: a resource is told of its limited
// capabilities and gets one day view of its own agenda.
void CApplication::OpenResourceAgenda() {
  KDR_Database* database = GetDatabase();
  VELAPI_Item record{};
  database->ItemGetById(database->GetItemId(), record);
  if (record.item_class != ITEM_CLASS_RESOURCE) return;
  CAlert::ShowInformation(m_topLevel, kMsgSignedInAsResource, kMsgBlankTitle);
  CommandHooks& hooks = CommandHooks::Get();
  if (!hooks.openAgendaWindow) return;
  WindowOpenArgs args;
  args.kind = 3;
  args.owner = database->GetItemId();
  args.ownerKind = 1;
  args.iconic = 0;
  args.show = false;
  CWindow* window = hooks.openAgendaWindow(args);
  if (window != nullptr) window->Show();
}

// True when the program goes on (a data-changed failure, reported and the
// cache reloaded); false when Run ends for the failure.
bool CApplication::HandleRunFailure(int kind) {
  KDR_AppServices& services = KDR_GetAppServices();
  uint32_t code = kind == KDR_EXCEPT_SERVICE ? KDR_Except::s_code : 0;
  if (kind != KDR_EXCEPT_SERVICE || (code >= kCodeMemory && code <= kCodeValidation)) {
    services.ReportInternalError("CApplication", kind);
    return false;
  }
  if (code == KDR_CODE_CANCELLED) return false;
  // A lost connection is reported once; its report throws it on, and the
  // session ends here without another word.
  if (HasReportedConnectionLoss()) return false;
  try {
    services.ReportError("CApplication", 10, code);
  } catch (int) {
    if (HasReportedConnectionLoss()) return false;
    throw;
  }
  if (!IsDataChangedCode(code)) return false;
  KDR_Database* database = GetDatabase();
  if (database != nullptr && database->GetSharedData() != nullptr)
    database->GetSharedData()->ReloadAll();
  return true;
}

void CApplication::AskUploadOfflineChanges() {
  KDR_Database* database = KDR_Database::GetDatabase();
  if (database == nullptr) return;
  KDR_String host;
  KDR_String node;
  database->GetHostAndNode(host, node);
  VELAPI_xItemId itemId = database->GetItemId();
  if (!database->IsOnline()) return;
  // Over the user's window (the application's own shell is never shown):
  // the active one, or, when none has had the focus yet (the windows were
  // just opened again), the user's own agenda window.
  Widget parent = nullptr;
  CWindow* own = CWindowListSession::Get().ownAgendaWindow;
  if (CWindowCore::GetActiveWindowCore() == nullptr && CWindow::IsLiveWindow(own))
    parent = own->GetShell();
  if (parent == nullptr) parent = CWindowCore::GetActiveShell();
  try {
    bool pending = database->CheckLocalStore(false) &&
                   database->IsLocalStoreOfUser(itemId, host, true) &&
                   database->HasPendingUpload();
    if (!pending) return;
    if (CAlert::AskQuestion(parent, kMsgUploadQuestion, kMsgBlankTitle, 0, false) == 0)
      database->RunUpload();
  } catch (int) {
    CAlert::ShowInformation(parent, kMsgStoreDamaged, kMsgBlankTitle);
  }
}

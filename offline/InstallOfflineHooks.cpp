// The off-line work's installer.
#include "offline/InstallOfflineHooks.h"

#include <cstdio>

#include "app/CSignIn.h"
#include "app/CStartupHooks.h"
#include "app/CommandHooks.h"
#include "offline/CLocalConfig.h"
#include "offline/CMotifDownload.h"
#include "offline/COfflineFileAlert.h"
#include "offline/CUploadConflict.h"
#include "offline/CMotifUpload.h"
#include "offline/COfflinePrefs.h"
#include "offline/CUploadReconcile.h"
#include "offline/core/KDR_OfflinePrefsDlog.h"
#include "people/CSearchMany.h"
#include "people/CSelectGroup.h"
#include "ui/CAlert.h"
#include "ui/CDatabaseHooks.h"

namespace {
constexpr uint16_t kMsgDownloaded = 26501;
constexpr uint16_t kMsgBlankTitle = 1131;
}  // namespace

// Fills the hook tables with functions that are called later; no download or upload runs here. The
// command hook is chained to the one installed before it, while the data hooks simply replace
// theirs.
void InstallOfflineHooks() {
  CDatabaseHooks& data = CDatabaseHooks::Get();
  data.runDownload = [](Widget parent, const KDR_DownloadFlags& flags) {
    return CMotifDownload::RunDownload(parent, flags);
  };
  // Each upload gets a fresh object that lives just for the call and is destroyed even when Upload
  // throws.
  data.runUpload = [] {
    CMotifUpload upload;
    upload.Upload();
  };
  data.runUploadReconcile = [](Widget parent, const KDR_String& states, const KDR_String& offline,
                               const KDR_String& host, const KDR_String& question,
                               uint16_t icon) {
    return CUploadReconcile::Run(parent, states, offline, host, question, icon);
  };
  data.storeOfflinePrefs = [](KDR_Database& database, const KDR_String& offlinePath) {
    // Works on a copy of the current settings, so all fields but the path are stored as they were.
    // A path too long for the field is cut by snprintf and still terminated.
    KDR_OFFLINE_PREFS prefs = *KDR_OfflinePrefsDlog::GetOfflinePrefs();
    std::snprintf(prefs.OfflinePath, sizeof prefs.OfflinePath, "%s", offlinePath.GetBuffer());
    KDR_OfflinePrefsDlog::StoreOfflinePrefs(&database, prefs);
  };
  data.runOfflineFileAlert = [](Widget parent, KDR_String& directory, const KDR_String& message,
                                int mode) {
    return COfflineFileAlert::Run(parent, directory, message, mode);
  };
  data.runUploadConflict = [](Widget parent, const VELAPI_Event& event,
                              const VELAPI_EventInstance& instance, BK_LIST conflicts,
                              BK_LIST attendees) {
    CUploadConflict::Run(parent, event, instance, conflicts, attendees);
  };
  CSignIn::SetLocalConfigHook([](Widget parent, KDR_Database* database, lsConfig& config) {
    return CLocalConfig::Run(parent, database, config);
  });
  CStartupHooks::Get().loadOfflinePrefs = KDR_OfflinePrefsDlog::LoadOfflinePrefs;
  // The Participants page's search and group choice.
  COPPagePeople::SetSearchManyHook([](Widget parent, KDR_ItemMap& chosen) {
    // The dialog's result 1 becomes true; any other result tells the page that nothing was chosen.
    return RunSearchMany(parent, chosen, 0, 7, 1) == 1;
  });
  COPPagePeople::SetSelectGroupHook([](Widget parent, VELAPI_xGroupId& group) {
    return CSelectGroup::Run(parent, group) == 1;
  });

  CommandHooks& commands = CommandHooks::Get();
  // The earlier handler is fetched before the assignment below replaces it, and the lambda keeps
  // its own copy. Capturing commands.runDialog by reference would make the lambda call itself.
  auto previous = commands.runDialog;
  commands.runDialog = [previous](CommandDialog dialog, Widget parent, CWindow* window) -> bool {
    if (dialog == CommandDialog::kDownload) {
      // The status window closes by itself: the user hears that the
      // download is done.
      if (!CMotifDownload::RunDefaultDownload(parent)) return false;
      CAlert::ShowInformation(parent, kMsgDownloaded, kMsgBlankTitle);
      return true;
    }
    if (dialog == CommandDialog::kOfflinePrefs) return COfflinePrefs::Run(parent);
    // Commands not handled here go to the earlier handler; with none installed the answer is
    // false.
    return previous ? previous(dialog, parent, window) : false;
  };
}

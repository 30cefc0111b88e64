// CDatabaseHooks: where the subsystems above the UI framework hand the
// Motif data object (CDatabase.h) the dialogs it runs for the data layer:
// download, upload, reconciliation and upload conflict, the store's
// directory alert and settings (off-line work); the conflict question
// (groups); the node choice and the people list (people); the password
// change and the re-sign-in (application shell); the event-editor model
// (editors).
//
// There is one process-wide set (Get). Each hook is an empty function
// object until its subsystem sets it at start-up; CDatabase then keeps the
// data layer's own behaviour where it has one, and otherwise answers as
// the dialog's Cancel would (no node, do not go on, nothing changed or
// run, no editor). The parent widget passed to every dialog hook is the
// active window's shell.
#ifndef QV_UI_CDATABASEHOOKS_H
#define QV_UI_CDATABASEHOOKS_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <functional>

#include "data/KDR_Database.h"

struct KDR_DownloadFlags;
class KDR_EventEditorBase;

class CDatabaseHooks {
 public:
  // The download dialog (flags of the request); true when it finished.
  std::function<bool(Widget parent, const KDR_DownloadFlags& flags)> runDownload;
  // The upload of off-line changes with the default upload flags, in its
  // own progress window; the hook makes and destroys the driver.
  std::function<void()> runUpload;
  // The conflict question of a moved or copied instance (instance, the
  // items, start, duration); its answer, 1 to go on.
  std::function<int(Widget parent, KDR_Database& database, const VELAPI_xInstanceId& instance,
                    BK_LIST items, uint32_t start, uint32_t duration)>
      askConflicts;
  // The password-change dialog; true when it ended with OK.
  std::function<bool(Widget parent, uint32_t argument)> runChangePassword;
  // The node choice over the node list; true and the node on OK.
  std::function<bool(Widget parent, BK_LIST nodes, const KDR_String& nodeText, uint16_t& node)>
      chooseNode;
  // The people list (set of item ids, title and text message ids), run
  // until the user closes it.
  std::function<void(Widget parent, KDR_ItemSet& items, uint16_t titleId, uint16_t textId)>
      showUsers;
  // The reconciliation question of the upload; true to apply.
  std::function<bool(Widget parent, const KDR_String& states, const KDR_String& offline,
                     const KDR_String& host, const KDR_String& question, uint16_t icon)>
      runUploadReconcile;
  // The conflicts found after an uploaded write.
  std::function<void(Widget parent, const VELAPI_Event& event,
                     const VELAPI_EventInstance& instance, BK_LIST conflicts, BK_LIST attendees)>
      runUploadConflict;
  // The re-sign-in dialog (flag, nested flag); true when signed in again.
  std::function<bool(Widget parent, bool flag, bool nested)> runReSignIn;
  // The store-directory alert: 0 cancel, 1 go on, 2 another directory
  // (written into `directory`).
  std::function<int(Widget parent, KDR_String& directory, const KDR_String& message, int mode)>
      runOfflineFileAlert;
  // Makes the store directory (which the data object keeps already) the
  // process-wide off-line setting and writes it to the profile.
  std::function<void(KDR_Database& database, const KDR_String& offlinePath)> storeOfflinePrefs;
  // A new Motif event-editor model that the caller owns.
  std::function<KDR_EventEditorBase*()> createEventEditor;

  static CDatabaseHooks& Get();
  // Empties every hook (tests; the application never needs it).
  void Clear() { *this = CDatabaseHooks(); }
};

#endif

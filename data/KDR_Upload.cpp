// One upload of the changes made off-line, as the driver runs it.
#include "data/KDR_Upload.h"

#include "data/KDR_Database.h"
#include "data/KDR_ErrorCodes.h"
#include "data/KDR_SharedDataScope.h"
#include "data/KDR_UploadFlags.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"

namespace {
constexpr uint16_t kMsgWorking = 22398;
constexpr char kModule[] = "KDR_Upload";

// The holds on agenda refreshes and reminders for the length of the upload.
class Holds {
 public:
  // The holds are taken here and given back in the destructor, so each return and each exception
  // in Upload releases them. The pointer must not be null.
  explicit Holds(KDR_Database* database) : m_database(database) {
    m_database->HoldRefresh(0);
    m_database->HoldReminders(0);
  }
  ~Holds() {
    m_database->HoldRefresh(1);
    m_database->HoldReminders(1);
  }
  Holds(const Holds&) = delete;
  Holds& operator=(const Holds&) = delete;

 private:
  KDR_Database* m_database;
};
}  // namespace

KDR_Upload::KDR_Upload(KDR_Database* db)
    : database(db != nullptr ? db : KDR_Database::GetDatabase()) {}

KDR_Upload::~KDR_Upload() = default;

void KDR_Upload::UpdateStep() {
  ShowStep(phaseCount, phase, phaseCaption, entryTotal, entriesDone, stepText);
}

void KDR_Upload::UpdateProgress() { ShowProgress(phaseCount, entryTotal, phase, entriesDone); }

void KDR_Upload::Upload() {
  KDR_UploadFlags flags;
  Upload(flags.followPreference != 0, flags.downloadAfter != 0);
}

void KDR_Upload::Upload(bool followPreference, bool downloadAfter) {
  // Locals end in reverse order, so the holds are released before the scope closes. Both last to
  // the end of the function, which means that a download started at the bottom still runs under
  // them.
  KDR_SharedDataScope scope(database, 1, 0);
  Holds holds(database);
  bool progressOpen = false;
  try {
    if (!database->CheckLocalStoreForUpload()) return;
    if (!database->UploadPrepare()) {
      // Preparing may have opened the transfer session before it gave up, so it is closed when
      // open.
      if (database->IsTransferOpen()) database->TransferStoreDisconnect();
      return;
    }
    stepText.LoadString(kMsgWorking);
    phaseCount = 3;
    phase = 0;
    // The replay opens the progress before anything else.
    progressOpen = true;
    database->UploadRun(*this);
    if (IsCancelled()) {
      // Cleared before the call, so that a failure from here on does not make the handler close
      // the progress a second time.
      progressOpen = false;
      CloseProgress();
      database->TransferStoreDisconnect();
      return;
    }
    ++phase;
    UpdateProgress();
    // The session ends while the progress still counts as open; if this throws, the handler closes
    // the progress.
    database->TransferStoreDisconnect();
    progressOpen = false;
    CloseProgress();
  } catch (int kind) {
    if (progressOpen) CloseProgress();
    if (database->IsTransferOpen()) {
      try {
        database->TransferStoreDisconnect();
      } catch (int) {
        // The failure being handled is the one to tell.
      }
    }
    // Other kinds go on to the caller, but only after the progress and the session have been dealt
    // with above.
    if (!IsServiceException(kind)) throw;
    uint32_t code = KDR_Except::s_code;
    if (code != KDR_CODE_CANCELLED) ReportError(kModule, 100, code);
    return;
  }
  if (downloadAfter || (followPreference && database->GetDownloadOnUpload()))
    database->DownloadAgain();
}

// KDR_Upload: the driver of an upload of the changes made off-line. It
// holds the progress (the phase with its caption, the entries done of the
// total, the text under the lower bar) and the user's stop, and runs one
// upload through the data layer: the store is checked and prepared, the
// change queues are replayed (KDR_Database::UploadRun calls OpenProgress,
// UpdateStep, UpdateProgress and IsCancelled), the transfer session is
// closed and, when asked, the agenda is downloaded again. The display is
// the subclass's.
#ifndef QV_DATA_KDR_UPLOAD_H
#define QV_DATA_KDR_UPLOAD_H

#include <cstdint>

#include "foundation/KDR_String.h"

class KDR_Database;

class KDR_Upload {
 public:
  // Null: the application's single database.
  explicit KDR_Upload(KDR_Database* database = nullptr);
  virtual ~KDR_Upload();
  KDR_Upload(const KDR_Upload&) = delete;
  KDR_Upload& operator=(const KDR_Upload&) = delete;

  virtual bool IsCancelled() const { return cancelled != 0; }
  virtual void ShowError(const KDR_String& text) = 0;
  // Shows the progress; the message is the question asked when the user
  // wants to stop.
  virtual void OpenProgress(uint16_t cancelQuestion) = 0;
  virtual void CloseProgress() = 0;
  virtual void ShowStep(uint32_t phases, uint32_t phaseNow, const KDR_String& caption,
                        uint32_t total, uint32_t done, const KDR_String& text) = 0;
  virtual void ShowProgress(uint32_t phases, uint32_t total, uint32_t phaseNow,
                            uint32_t done) = 0;

  // One upload. Every failure is handled here: a service failure is
  // reported (the quiet stop KDR_CODE_CANCELLED is not), any other is passed on once
  // the progress is closed, the transfer session ended and the holds
  // released. No download follows a cancelled or failed upload.
  void Upload(bool followPreference, bool downloadAfter);
  // The same with the default request: after a complete upload, download
  // again when the settings ask for it.
  void Upload();
  void SetCancelled(bool value) { cancelled = value ? 1 : 0; }
  void UpdateStep();
  void UpdateProgress();

  KDR_String phaseCaption;  // with the upper bar
  KDR_String stepText;      // with the lower bar
  uint32_t phase = 0;       // 0 meetings, 1 instances, 2 tasks; one more at the end
  uint32_t entriesDone = 0;
  uint32_t phaseCount = 3;
  uint32_t entryTotal = 0;
  KDR_Database* database;
  uint32_t cancelled = 0;
};

#endif

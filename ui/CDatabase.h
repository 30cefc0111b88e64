// CDatabase: the Motif data object, the one concrete KDR_Database. It fills
// the data layer's virtual questions, warnings and dialogs with alert
// boxes over the active window, reaches the dialogs of the subsystems
// above through CDatabaseHooks.h, builds the local-store paths, answers
// the file tests with CFile, makes the profile objects (which the caller
// owns), and shows a progress popup while the store's index is rebuilt or
// the store converted.
//
// Results: the questions answer true for Yes. The boxes of AskYesNo,
// AskStoreQuestion and AskYesNoText have No as their default button and no
// Cancel; closing one answers No. A dialog hook that is not set answers as
// the dialog's Cancel (false, 0, nothing run, a null editor) unless the
// data layer has its own behaviour, which is then kept. RemoveFile answers
// 0 or CFILE_REMOVE (116). EnsureDirectory answers false after the error
// box of message 4525. Create throws KDR_Except::MemoryException when the
// object cannot be allocated.
#ifndef QV_UI_CDATABASE_H
#define QV_UI_CDATABASE_H

#include <cstdint>

#include "data/KDR_Database.h"

class CProgressPopup;
class KDR_EventEditorBase;

class CDatabase : public KDR_Database {
 public:
  CDatabase(const char* clientVersionText, const char* clientPlatformText,
            KDR_Profile* applicationProfile);
  ~CDatabase() override;

  // Allocates the single data object (KDR_Database::GetDatabase answers it
  // from then on); KDR_Database::Shutdown deletes it.
  static CDatabase* Create(const char* clientVersionText, const char* clientPlatformText,
                           KDR_Profile* applicationProfile);

  bool RunDownload(const KDR_DownloadFlags& flags) override;
  // The upload of off-line changes with the default upload flags.
  bool RunUpload() override;
  bool GetDefaultPageForward() override { return false; }
  bool GetDefaultPageBackward() override { return false; }
  // Not temporary: the store directory (a "/" is added when it lacks one)
  // and the file's name. Temporary: the user's cache directory, the file's
  // name and ".tmp", with no separator between them.
  KDR_String GetParametersFilePath(bool temporary) override;
  KDR_String GetTimeZonesFilePath(bool temporary) override;
  KDR_String GetDataFilePath(bool temporary) override;
  KDR_String GetIndexFilePath(bool temporary) override;
  bool AskConflicts(const VELAPI_xInstanceId& instance, BK_LIST items, uint32_t start,
                    uint32_t duration) override;
  bool RunChangePassword(uint32_t argument) override;
  bool ChooseNode(const KDR_String& nodeText, BK_LIST nodes, uint16_t& node) override;
  // Error box titled "Invalid Data": kind 0 message 3001, 1 3002, 2 3022,
  // 3 3023; any other kind shows nothing.
  void ShowDataError(int kind) override;
  // A profile over the file, its file checked (a missing file is created);
  // null when it cannot be allocated.
  KDR_ProfileBase* CreateProfile(const KDR_String& path) override;
  KDR_ProfileBase* CreateTextProfile(const KDR_String& path) override;
  // The user's directory followed by "cache/".
  KDR_String GetDefaultStoreDirectory() override;
  bool DataFileExists() override;
  bool IndexFileExists() override;
  bool ParametersFileExists() override;
  bool TimeZonesFileExists() override;
  uint32_t RemoveFile(const KDR_String& path) override;
  bool IsFileReadOnly(const KDR_String& path) override;
  bool AskYesNo(uint16_t messageId) override;
  void ShowWarningText(const KDR_String& text) override;
  void ShowWarning(uint16_t messageId) override;
  bool AskStoreQuestion(uint16_t messageId) override;
  bool AskYesNoText(const KDR_String& text) override;
  // Kind 1 a warning box, 2 an error box, with the blank title.
  void ShowMessageBox(uint16_t messageId, int kind) override;
  bool RunUploadReconcile(const KDR_String& states, const KDR_String& offline,
                          const KDR_String& host, const KDR_String& question,
                          uint32_t icon) override;
  void RunUploadConflict(const VELAPI_Event& event, const VELAPI_EventInstance& instance,
                         BK_LIST conflicts, BK_LIST attendees) override;
  bool RunReSignIn(bool argument) override;
  void ShowUsers(KDR_ItemSet& items, uint16_t titleId, uint16_t textId) override;
  int RunOfflineFileAlert(KDR_String& directory, const KDR_String& message, int mode) override;
  // The store directory, given its "/" when it lacks one, becomes the
  // process-wide setting.
  void StoreOfflinePrefs(const KDR_String& offlinePath) override;
  // The base's store in the directory, given its "/" when it lacks one.
  void CreateLocalStore(const KDR_String& directory) override;
  KDR_StoreProgress GetProgressCallback() override;
  // Hides, deletes and forgets the progress popup when one is shown.
  void HideProgress() override;
  // A new Motif event-editor model the caller owns; null when the editors
  // have not registered one.
  KDR_EventEditorBase* CreateEventEditor() override;
  virtual bool FileExists(const KDR_String& path);
  // Makes the directory (mode 0700) when it is missing; false after the
  // error box when it cannot be made or is not a writable directory.
  virtual bool EnsureDirectory(const KDR_String& path);

  // The store's progress: (context, phase, total, done); answers 0. Phase 1
  // shows a new popup titled "Conversion in Progress", 3 moves the bar to
  // done * 100 / total percent (nothing when total is 0), 2 to 100.
  static int StoreProgress(uint32_t context, uint32_t phase, uint32_t total, uint32_t done);
  // done * 100 / total without overflow, at most 100; total must not be 0.
  static uint16_t ProgressPercent(uint32_t total, uint32_t done);
  // The popup being shown, or null.
  static CProgressPopup* GetProgressPopup();
  // A non-empty directory with a final "/".
  static KDR_String WithSeparator(const KDR_String& directory);

 private:
  KDR_String StorePath(bool temporary, const KDR_String& fileName);
};

#endif

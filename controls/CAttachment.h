// CAttachment: the attachment object of the Motif windows. Its hooks ask
// for the file to attach and the file to save into with the file dialog,
// show the transfer in a progress popup, ask about a large attachment
// (message 4285) and report failures through the installed services'
// error box. The files themselves are read and written where they lie.
//
// Hook results: the file-system hooks answer 0 or the system's errno for
// the failing step; CheckSpace answers ENOSPC when the file system holding
// the target has less room than the attachment. OpenFile starts the
// desktop's viewer (xdg-open, found on PATH) on the file, which is passed
// as one argument, never through a shell; ENOENT when there is no viewer.
// A file the desktop would run (KDR_Attachment::WouldRun) is opened only
// after the user answers Yes to message 26350 (No is the default); on No
// nothing starts and OpenFile answers 0.
#ifndef QV_CONTROLS_CATTACHMENT_H
#define QV_CONTROLS_CATTACHMENT_H

#include <Xm/Xm.h>

#include "data/KDR_Attachment.h"

class CProgressPopup;

class CAttachment : public KDR_Attachment {
 public:
  CAttachment();
  ~CAttachment() override;

  // The window the dialogs and the popup belong to; the active window's
  // shell when none is set.
  void SetParentWidget(Widget parent) { m_parent = parent; }

  bool AskSaveFile(const KDR_String& name, KDR_String& path, KDR_String& saveName) override;
  bool AskOpenFile(uint32_t flag, KDR_String& path, KDR_String& name, uint32_t& size,
                   uint32_t& error) override;
  uint32_t ReadFileType(KDR_Attachment& attachment, const KDR_String& path) override;
  uint32_t PrepareUpload(const KDR_String& path, KDR_String& sendPath) override;
  uint32_t FinishUpload(const KDR_String& sendPath) override;
  uint32_t PrepareDownload(KDR_Attachment& attachment, const KDR_String& path,
                           KDR_String& target) override;
  uint32_t FinishDownload(KDR_Attachment& attachment, const KDR_String& path,
                          const KDR_String& target) override;
  uint32_t CheckSpace(uint32_t size, const KDR_String& path, uint32_t& freeSpace) override;
  uint32_t GetTempDirectory(KDR_String& directory) override;
  uint32_t OpenFile(const KDR_String& path) override;
  // true when the user declined to go on.
  bool ConfirmLargeSize(uint32_t size) override;
  void ShowError(uint32_t code, uint32_t first, uint32_t second) override;
  void* StartProgress(void (*progress)(BA_PTR, uint32_t, uint32_t, uint32_t)) override;
  void UpdateProgress(uint32_t phase, uint32_t total, uint32_t done) override;
  void EndProgress(void* handle) override;

  CProgressPopup* GetProgressPopup() const { return m_progress; }

 private:
  Widget Parent() const;
  Widget m_parent = nullptr;
  CProgressPopup* m_progress = nullptr;
};

#endif

// CMotifUpload: an upload of the changes made off-line with its progress in
// a CDualProgressWindow "Upload Status" (the phase over the upper bar, the
// entries over the lower one, Cancel asking before it stops the upload).
// It lives on its caller's stack for one upload.
#ifndef QV_OFFLINE_CMOTIFUPLOAD_H
#define QV_OFFLINE_CMOTIFUPLOAD_H

#include "data/KDR_Upload.h"

class CDualProgressWindow;

class CMotifUpload : public KDR_Upload {
 public:
  CMotifUpload();
  ~CMotifUpload() override;

  void ShowError(const KDR_String& text) override;
  void OpenProgress(uint16_t cancelQuestion) override;
  void CloseProgress() override;
  void ShowStep(uint32_t phases, uint32_t phaseNow, const KDR_String& caption, uint32_t total,
                uint32_t done, const KDR_String& text) override;
  void ShowProgress(uint32_t phases, uint32_t total, uint32_t phaseNow, uint32_t done) override;

  CDualProgressWindow* GetProgressWindow() const { return progressWindow; }
  // Called after each step shown in the progress window (tests).
  static void (*s_onStep)(CMotifUpload* upload);

 private:
  CDualProgressWindow* progressWindow = nullptr;
};

#endif

// An upload driver without a window: it records what the replay shows
// (the phases of the steps, the progress, the errors) and can stop itself
// after a number of entries, as a user's Cancel would.
#ifndef QV_TESTS_DATA_RECORDING_UPLOAD_H
#define QV_TESTS_DATA_RECORDING_UPLOAD_H

#include <string>
#include <vector>

#include "data/KDR_Upload.h"

class RecordingUpload : public KDR_Upload {
 public:
  using KDR_Upload::KDR_Upload;
  void ShowError(const KDR_String& text) override { errors.push_back(text.GetBuffer()); }
  void OpenProgress(uint16_t question) override {
    ++opened;
    this->question = question;
  }
  void CloseProgress() override { ++closed; }
  void ShowStep(uint32_t, uint32_t phaseNow, const KDR_String& caption, uint32_t, uint32_t,
                const KDR_String&) override {
    stages.push_back(phaseNow);
    captions.push_back(caption.GetBuffer());
  }
  void ShowProgress(uint32_t, uint32_t, uint32_t phaseNow, uint32_t done) override {
    progress.push_back(done);
    lastPhase = phaseNow;
    if (stopAfter != 0 && done >= stopAfter) SetCancelled(true);
  }

  std::vector<uint32_t> stages;
  std::vector<std::string> captions;
  std::vector<uint32_t> progress;
  std::vector<std::string> errors;
  uint32_t lastPhase = 0;
  uint16_t question = 0;
  int opened = 0;
  int closed = 0;
  uint32_t stopAfter = 0;  // 0: never stops
};

#endif

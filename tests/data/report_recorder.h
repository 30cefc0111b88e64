// The headless report interface of the data-layer tests: every error box,
// internal-error box and busy-cursor switch is recorded instead of shown.
// A lost connection is turned into a service failure, as the real report
// does, so that the operation in progress ends.
#ifndef QV_TESTS_DATA_REPORT_RECORDER_H
#define QV_TESTS_DATA_REPORT_RECORDER_H

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KDR_AppServices.h"

struct RecordedReport {
  std::string file;
  int label;
  uint32_t code;
  std::string message;
  bool internal;
};

class ReportRecorder : public KDR_AppServices {
 public:
  ReportRecorder();
  ~ReportRecorder() override;
  bool ReportInternalError(const char* module, int label) override;
  bool ReportError(const char* file, int label, uint32_t code) override;
  void BusyBegin() override { ++busyOn; }
  void BusyEnd() override { ++busyOff; }
  void BusyPoll() override {}

  // Questions and error boxes are recorded by their text; a question gets
  // `answer` when it is 0 or above, else its default button.
  int AskQuestion(const KDR_String& message, uint16_t titleId, uint32_t defaultButton,
                  bool withCancel) override;
  void ShowError(const KDR_String& message, uint16_t titleId) override;

  bool HasInternal(const std::string& file, int label) const;
  bool HasError(const std::string& file, int label) const;

  std::vector<RecordedReport> reports;
  std::vector<std::string> questions;
  std::vector<std::string> errors;
  int answer = -1;
  int busyOn = 0;
  int busyOff = 0;
};

#endif

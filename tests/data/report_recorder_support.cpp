/*
 * Keeps reports, questions and error boxes in lists that a test can search afterwards.
 * Constructing a recorder installs it as the application services and destroying it clears them to
 * null, without restoring an earlier one, so it has to live as long as the code that reports to
 * it.
 */
#include "tests/data/report_recorder.h"

#include <cstdio>

#include "data/KDR_ErrorCodes.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_String.h"

ReportRecorder::ReportRecorder() { KDR_SetAppServices(this); }
ReportRecorder::~ReportRecorder() { KDR_SetAppServices(nullptr); }

bool ReportRecorder::ReportInternalError(const char* module, int label) {
  char text[256];
  std::snprintf(text, sizeof text, "Module: <%s>, Label: %d", module, label);
  reports.push_back({module, label, 0, text, true});
  return false;
}

bool ReportRecorder::ReportError(const char* file, int label, uint32_t code) {
  char text[256];
  std::snprintf(text, sizeof text, "Module: <%s>, Label: %d, Service error #(0x%lx)", file, label,
                static_cast<unsigned long>(code));
  // The report is stored before the exception below can leave the function, so a test that catches
  // it still finds the entry. Code 0x11405 is exempt and just returns false.
  reports.push_back({file, label, code, text, false});
  if (code != 0x11405 && IsConnectionLostError(code))
    KDR_Except::ServiceException("KDR_ExceptMotif", 0, code);
  return false;
}

bool ReportRecorder::HasInternal(const std::string& file, int label) const {
  for (const RecordedReport& r : reports)
    if (r.internal && r.file == file && r.label == label) return true;
  return false;
}

bool ReportRecorder::HasError(const std::string& file, int label) const {
  for (const RecordedReport& r : reports)
    if (!r.internal && r.file == file && r.label == label) return true;
  return false;
}

int ReportRecorder::AskQuestion(const KDR_String& message, uint16_t titleId,
                                uint32_t defaultButton, bool withCancel) {
  questions.push_back(message.GetBuffer());
  // The question is already recorded here, whichever way the answer is chosen.
  if (answer >= 0) return answer;
  return KDR_AppServices::AskQuestion(message, titleId, defaultButton, withCancel);
}

void ReportRecorder::ShowError(const KDR_String& message, uint16_t titleId) {
  errors.push_back(message.GetBuffer());
  (void)titleId;
}

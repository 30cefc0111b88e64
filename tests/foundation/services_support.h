// A temporary home directory and application services that record alerts
// and questions, for the profile and time tests.
#ifndef QV_TESTS_FOUNDATION_SERVICES_SUPPORT_H
#define QV_TESTS_FOUNDATION_SERVICES_SUPPORT_H

#include <string>
#include <vector>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_String.h"

// Thrown by RecordingServices::Exit in place of ending the process.
struct ExitCalled {
  int status;
};

class RecordingServices : public KDR_AppServices {
 public:
  RecordingServices();
  ~RecordingServices() override;

  [[noreturn]] void Exit(int status) override;
  int AskQuestion(const KDR_String& message, uint16_t titleId,
                  uint32_t defaultButton, bool withCancel) override;
  void ShowError(const KDR_String& message, uint16_t titleId) override;
  bool ReportError(const char* file, int label, uint32_t code) override;
  bool ReportInternalError(const char* module, int label) override;
  void BusyBegin() override;
  void BusyPoll() override;
  void BusyEnd() override;

  std::vector<std::string> alerts;  // "title|message"
  int answer = 0;                   // what AskQuestion answers
  int busyDepth = 0;
  int busyPolls = 0;
};

// A fresh directory under the system's temporary directory, removed with
// its contents at the end; HOME points at it meanwhile.
class TempHome {
 public:
  TempHome();
  ~TempHome();
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  std::string m_oldHome;
  bool m_hadHome;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

#endif

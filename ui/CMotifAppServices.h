// CMotifAppServices: the foundation's application services shown with
// Motif: reports and questions are alerts over the active shell, the busy
// cursor is the application's busy broadcast to its window cores. The
// application object installs it at construction and removes it when it
// is destroyed.
#ifndef QV_UI_CMOTIFAPPSERVICES_H
#define QV_UI_CMOTIFAPPSERVICES_H

#include "foundation/KDR_AppServices.h"

class CMotifAppServices : public KDR_AppServices {
 public:
  CMotifAppServices();
  ~CMotifAppServices() override;

  // The application's "useExternalStringsFile" resource, as it read it.
  bool UseExternalStringsFile() override { return m_useStringsFile; }
  void SetUseExternalStringsFile(bool on) { m_useStringsFile = on; }
  // Searches along the path list from the application's top-level shell
  // (%R the roots, %A the application class, %a its name, %N the name).
  bool FindFile(const char* name, const char* pathList,
                KDR_String& found) override;
  bool ReportInternalError(const char* module, int label) override;
  bool ReportError(const char* file, int label, uint32_t code) override;
  // 0 Yes, 1 No, 2 Cancel (or closed).
  int AskQuestion(const KDR_String& message, uint16_t titleId,
                  uint32_t defaultButton, bool withCancel) override;
  void ShowError(const KDR_String& message, uint16_t titleId) override;
  // Only the outermost begin and end switch the cursor of every window.
  void BusyBegin() override;
  void BusyPoll() override;
  void BusyEnd() override;

 private:
  int m_busyDepth = 0;
  bool m_useStringsFile = false;
};

#endif

/*
 * Gives the foundation's service calls a Motif form: file lookup through the toolkit's search
 * path, alerts for reports and questions, and a nested busy state. The alerts go over the
 * currently active shell. The busy calls share a depth counter, so BusyBegin and BusyEnd must be
 * paired, and the change is broadcast when the counter leaves or returns to zero.
 */
#include "ui/CMotifAppServices.h"

#include "foundation/KDR_String.h"
#include "platform/xmt/xmt.h"
#include "ui/CAlert.h"
#include "ui/CApplicationBase.h"
#include "ui/CWindowCore.h"
#include "ui/KDR_ErrorMotif.h"
#include "ui/KDR_ExceptMotif.h"

CMotifAppServices::CMotifAppServices() = default;
CMotifAppServices::~CMotifAppServices() = default;

bool CMotifAppServices::FindFile(const char* name, const char* pathList,
                                 KDR_String& found) {
  CApplicationBase* app = CApplicationBase::GetApplication();
  Widget top = app != nullptr ? app->GetTopLevel() : nullptr;
  // XmtFindFile returns an allocated string, hence the XtFree; found keeps its old value when
  // there is no match.
  String path = XmtFindFile(top, nullptr, name, nullptr, nullptr, pathList, 0);
  if (path == nullptr) return false;
  found = path;
  XtFree(path);
  return true;
}

bool CMotifAppServices::ReportInternalError(const char* module, int label) {
  return ShowInternalErrorReport(module, label);
}

bool CMotifAppServices::ReportError(const char* file, int label,
                                    uint32_t code) {
  return ShowServiceErrorReport(file, label, code);
}

int CMotifAppServices::AskQuestion(const KDR_String& message,
                                   uint16_t titleId, uint32_t defaultButton,
                                   bool withCancel) {
  int last = withCancel ? 2 : 1;
  // A default button out of range falls back to 0: without Cancel the last valid one is 1, so 2
  // becomes 0.
  int chosen = defaultButton <= uint32_t(last) ? int(defaultButton) : 0;
  return CAlert::AskQuestion(CWindowCore::GetActiveShell(), message, titleId,
                             chosen, withCancel);
}

void CMotifAppServices::ShowError(const KDR_String& message,
                                  uint16_t titleId) {
  CAlert::ShowError(CWindowCore::GetActiveShell(), message, titleId, 0);
}

void CMotifAppServices::BusyBegin() {
  // The counter rises even when nested, so that the matching BusyEnd calls balance.
  if (m_busyDepth++ > 0) return;
  if (CApplicationBase* app = CApplicationBase::GetApplication())
    app->BroadcastBusyOn();
  BusyPoll();
}

void CMotifAppServices::BusyPoll() {
  // Lets the windows show the cursor change and repaint.
  CApplicationBase* app = CApplicationBase::GetApplication();
  if (app == nullptr || app->GetTopLevel() == nullptr) return;
  // Sends queued X requests without waiting for the server.
  XFlush(XtDisplay(app->GetTopLevel()));
}

void CMotifAppServices::BusyEnd() {
  // A surplus end is ignored, so the depth can't go negative.
  if (m_busyDepth == 0) return;
  if (--m_busyDepth > 0) return;
  if (CApplicationBase* app = CApplicationBase::GetApplication())
    app->BroadcastBusyOff();
}

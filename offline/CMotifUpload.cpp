// The upload with its two-bar progress window.
#include "offline/CMotifUpload.h"

#include "data/KDR_Database.h"
#include "ui/CAlert.h"
#include "ui/CApplicationBase.h"
#include "ui/CDualProgressWindow.h"
#include "ui/CWindowCore.h"

namespace {
// Carries an upload's reports to a CDualProgressWindow that exists from OpenProgress to
// CloseProgress. Outside that span progressWindow is null and the two display methods return at
// once, so the upload may report without a window. Errors go to an alert of their own, and the
// destructor closes a window that is still open.
constexpr uint16_t kTitleBlank = 1131;
constexpr uint16_t kMsgTitle = 4527;  // "Upload Status"
}  // namespace

void (*CMotifUpload::s_onStep)(CMotifUpload* upload) = nullptr;

CMotifUpload::CMotifUpload() : KDR_Upload(KDR_Database::GetDatabase()) {}

CMotifUpload::~CMotifUpload() { CloseProgress(); }

void CMotifUpload::ShowError(const KDR_String& text) {
  CApplicationBase* app = CApplicationBase::GetApplication();
  Widget parent = app != nullptr ? app->GetTopLevel() : CWindowCore::GetActiveShell();
  CAlert::ShowError(parent, text, kTitleBlank, 0);
}

void CMotifUpload::OpenProgress(uint16_t cancelQuestion) {
  // Closing first keeps a second open from losing the pointer to the earlier window.
  CloseProgress();
  KDR_String title;
  title.LoadString(kMsgTitle);
  progressWindow = new CDualProgressWindow("CDualProgressWindow", CWindowCore::GetActiveShell(),
                                           cancelQuestion, title.GetBuffer(), this);
  progressWindow->Show();
}

void CMotifUpload::CloseProgress() {
  if (progressWindow == nullptr) return;
  progressWindow->Hide();
  delete progressWindow;
  progressWindow = nullptr;
}

void CMotifUpload::ShowStep(uint32_t phases, uint32_t phaseNow, const KDR_String& caption,
                            uint32_t total, uint32_t done, const KDR_String& text) {
  if (progressWindow == nullptr) return;
  progressWindow->SetProgress(phaseNow, phases, caption.GetBuffer(), done, total,
                              text.GetBuffer());
  if (s_onStep != nullptr) s_onStep(this);
}

void CMotifUpload::ShowProgress(uint32_t phases, uint32_t total, uint32_t phaseNow,
                                uint32_t done) {
  if (progressWindow == nullptr) return;
  // Only numbers change here: both texts go as null, and s_onStep is left to ShowStep.
  progressWindow->SetProgress(phaseNow, phases, nullptr, done, total, nullptr);
}

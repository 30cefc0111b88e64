// The portable side of the progress dialogs: texts, counters and steps.
// The dialog's own Run and ConfirmCancel, and RunProgressDialog and
// CreateProgressDialog, live with the Motif dialog (ui/CProgressDialog.cpp).
#include "foundation/KDR_ProgressDlog.h"

#include "foundation/KDR_AppServices.h"

KDR_ProgressDlog::KDR_ProgressDlog()
    : m_userValue(0),
      m_position(0),
      m_total(0),
      m_stepArgument(0),
      m_step(nullptr),
      m_cancelled(0) {}

KDR_ProgressDlog::~KDR_ProgressDlog() = default;

void KDR_ProgressDlog::Refresh() {
  SetTitle(m_title);
  SetCaption(m_caption);
  SetTotal(m_total);
  SetPosition(m_position);
}

void KDR_ProgressDlog::Setup(KDR_ProgressStep step, uintptr_t argument, const KDR_String& title,
                             const KDR_String& caption, const KDR_String& question,
                             uint32_t total, uint32_t position) {
  SetStepCallback(step, argument);
  SetTitle(title);
  SetCaption(caption);
  SetQuestion(question);
  SetTotal(total);
  SetPosition(position);
}

void KDR_ProgressDlog::SetStepCallback(KDR_ProgressStep step, uintptr_t argument) {
  m_step = step;
  m_stepArgument = argument;
}

void KDR_ProgressDlog::SetTotal(uint32_t total) { m_total = total; }
void KDR_ProgressDlog::SetPosition(uint32_t position) { m_position = position; }
void KDR_ProgressDlog::SetUserValue(uint32_t value) { m_userValue = value; }

// The text setters copy first: Refresh passes the stored text itself.
void KDR_ProgressDlog::SetTitle(const KDR_String& text) { m_title = KDR_String(text); }
void KDR_ProgressDlog::SetTitle(uint16_t messageId) { SetTitle(KDR_String().LoadString(messageId)); }
void KDR_ProgressDlog::SetCaption(const KDR_String& text) { m_caption = KDR_String(text); }
void KDR_ProgressDlog::SetCaption(uint16_t messageId) {
  SetCaption(KDR_String().LoadString(messageId));
}
void KDR_ProgressDlog::SetQuestion(const KDR_String& text) { m_question = KDR_String(text); }
void KDR_ProgressDlog::SetQuestion(uint16_t messageId) {
  SetQuestion(KDR_String().LoadString(messageId));
}
void KDR_ProgressDlog::SetButtonLabel(const KDR_String& text) { m_buttonLabel = KDR_String(text); }
void KDR_ProgressDlog::SetButtonLabel(uint16_t messageId) {
  SetButtonLabel(KDR_String().LoadString(messageId));
}

int KDR_ProgressDlog::DoStep() { return m_step != nullptr ? m_step(this, m_stepArgument) : 0; }

bool KDR_ProgressDlog::AskCancel() {
  m_cancelled = ConfirmCancel() ? 1 : 0;
  return m_cancelled != 0;
}

// Not a dialog's part: nothing to run.
bool KDR_ProgressDlog::Run() { return false; }

bool KDR_ProgressDlog::ConfirmCancel() {
  // Yes (0) is the default button; No and a closed box answer 1.
  return KDR_GetAppServices().AskQuestion(m_question, 0, 0, false) == 0;
}

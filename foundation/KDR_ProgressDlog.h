// KDR_ProgressDlog: the portable side of a progress dialog: the job's
// texts (title, caption, cancel question, button label), its counters
// (position out of total, a user value kept for the caller) and the step
// callback that does one piece of the job at a time.
//
// Step protocol: the callback is called once per step with the progress
// object and the argument given to SetStepCallback; it returns 0 to be
// called again and 1 or 2 when the job is finished. DoStep returns 0 when
// no callback is set.
//
// In this class the setters only store their value (a message id is loaded
// from the catalogue); the Motif dialog (CProgressDialog.h) overrides them
// to show the values. The off-line download engine derives from this class
// too and runs in its own dialog, never through Run.
//
// Results: Run answers true when the job finished and false when the user
// cancelled it (or the dialog was closed before the job ended, or this
// object is not the progress part of a CProgressDialog); a failure thrown
// by a step ends the dialog and is thrown on by Run. AskCancel and
// ConfirmCancel answer true when the user confirmed the cancel question.
#ifndef QV_FOUNDATION_KDR_PROGRESSDLOG_H
#define QV_FOUNDATION_KDR_PROGRESSDLOG_H

#include <cstdint>

#include "foundation/KDR_String.h"

class KDR_ProgressDlog;

// One step of a job: 0 to be called again, 1 or 2 when finished.
typedef int (*KDR_ProgressStep)(KDR_ProgressDlog* progress, uintptr_t argument);

class KDR_ProgressDlog {
 public:
  // Every number and the callback zero, every text empty.
  KDR_ProgressDlog();
  virtual ~KDR_ProgressDlog();
  KDR_ProgressDlog(const KDR_ProgressDlog&) = delete;
  KDR_ProgressDlog& operator=(const KDR_ProgressDlog&) = delete;

  // Runs the modal loop of the CProgressDialog this object belongs to and
  // deletes that dialog (and so this object). See the results above.
  virtual bool Run();
  // Sets title, caption, total and position again through the virtual
  // setters.
  virtual void Refresh();
  // Calls, in this order, SetStepCallback, SetTitle, SetCaption,
  // SetQuestion, SetTotal and SetPosition.
  virtual void Setup(KDR_ProgressStep step, uintptr_t argument, const KDR_String& title,
                     const KDR_String& caption, const KDR_String& question, uint32_t total,
                     uint32_t position);
  virtual void SetStepCallback(KDR_ProgressStep step, uintptr_t argument);
  virtual void SetTotal(uint32_t total);
  virtual void SetPosition(uint32_t position);
  virtual void SetUserValue(uint32_t value);
  virtual void SetTitle(const KDR_String& text);
  virtual void SetTitle(uint16_t messageId);
  virtual void SetCaption(const KDR_String& text);
  virtual void SetCaption(uint16_t messageId);
  virtual void SetQuestion(const KDR_String& text);
  virtual void SetQuestion(uint16_t messageId);
  virtual void SetButtonLabel(const KDR_String& text);
  virtual void SetButtonLabel(uint16_t messageId);
  // One step of the job through the callback (0 when none is set).
  virtual int DoStep();
  // cancelled = ConfirmCancel(); answers the flag.
  virtual bool AskCancel();
  // The question text as a Yes/No question (no Cancel, default Yes) with
  // the blank title, through the application's services; the Motif dialog
  // asks over the active window. True when answered Yes.
  virtual bool ConfirmCancel();

  // The dialog over the active window, set up and run; Run's answer.
  static bool RunProgressDialog(KDR_ProgressStep step, uintptr_t argument,
                                const KDR_String& title, const KDR_String& caption,
                                const KDR_String& question, uint32_t total, uint32_t position);
  // A new dialog over the active window, not yet set up; its progress part,
  // or null when it could not be made. The caller sets it up and calls Run.
  static KDR_ProgressDlog* CreateProgressDialog();

  uint32_t GetUserValue() const { return m_userValue; }
  uint32_t GetPosition() const { return m_position; }
  uint32_t GetTotal() const { return m_total; }
  uintptr_t GetStepArgument() const { return m_stepArgument; }
  KDR_ProgressStep GetStepCallback() const { return m_step; }
  bool IsCancelled() const { return m_cancelled != 0; }
  const KDR_String& GetTitle() const { return m_title; }
  const KDR_String& GetCaption() const { return m_caption; }
  const KDR_String& GetQuestion() const { return m_question; }
  const KDR_String& GetButtonLabel() const { return m_buttonLabel; }

 protected:
  uint32_t m_userValue;
  uint32_t m_position;
  uint32_t m_total;
  uintptr_t m_stepArgument;
  KDR_ProgressStep m_step;
  uint32_t m_cancelled;
  KDR_String m_title;
  KDR_String m_caption;
  KDR_String m_question;
  KDR_String m_buttonLabel;
};

#endif

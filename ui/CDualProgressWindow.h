// CDualProgressWindow: the upload's progress: a total and a current bar
// with their labels and a Cancel button that asks before it tells the
// owner (the upload driver) to stop. The window stays until the owner
// hides it; the window manager's close asks the same question, and only
// that: the boxes standing over the window stay.
//
// Widgets (names are resource names): an XmForm 404 x 220 named by the
// component; the label `data_current` over the bar `TotalProgress`, the
// label `data_total` over the bar `CurrentProgress`, and `btn_cancel`, the
// form's cancel button.
#ifndef QV_UI_CDUALPROGRESSWINDOW_H
#define QV_UI_CDUALPROGRESSWINDOW_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class KDR_Upload;

class CDualProgressWindow : public BxUIComponent, public CDialog {
 public:
  // Builds the widgets over `parent` (the application's top-level shell
  // when null), then SetTexts. `owner` may be null.
  CDualProgressWindow(const char* name, Widget parent, uint16_t questionId, const char* title,
                      KDR_Upload* owner);
  ~CDualProgressWindow() override;

  // The shell's title when one is given; the cancel question.
  void SetTexts(const char* title, uint16_t questionId);
  // Manages the form, pops the shell up with an exclusive grab and counts
  // one more modal loop; returns at once.
  void Show();
  // Ends that modal loop, pops the shell down and unmanages the form.
  void Hide();
  // Both bars at once (a maximum of 0 counts as 1); a text, when given,
  // goes to the label above its bar. Then the display is synchronised and
  // every pending event processed.
  void SetProgress(uint32_t totalValue, uint32_t totalMaximum, const char* totalText,
                   uint32_t currentValue, uint32_t currentMaximum, const char* currentText);
  // One bar: its maximum (1 when 0), the value 0, then the value when it
  // is not 0; a text, when given, to the label above the bar. `unused`
  // plays no part.
  void SetTotal(uint32_t unused, uint32_t maximum, uint32_t value, const char* text);
  void SetCurrent(uint32_t unused, uint32_t maximum, uint32_t value, const char* text);

  // The Cancel button and the window manager's close: asks the question
  // (default No, no Cancel) on every call, also while an earlier one is
  // still up; on Yes the owner is told to stop. A window with no owner
  // ends its modal loop on Yes instead.
  virtual void OnCancel();
  void Close() override { OnCancel(); }

  // A window named "CDualProgressWindow" with no owner, run modally; the
  // caller deletes it.
  static CDualProgressWindow* Run(Widget parent, uint16_t questionId, const char* title);

  const char* className() override { return "CDualProgressWindow"; }
  virtual void create(Widget parent);

  Widget GetForm() const { return m_form; }
  Widget GetCancelButton() const { return btn_cancel; }
  Widget GetTotalProgress() const { return TotalProgress; }
  Widget GetCurrentProgress() const { return CurrentProgress; }
  Widget GetTotalLabel() const { return data_current; }
  Widget GetCurrentLabel() const { return data_total; }
  uint16_t GetQuestion() const { return m_question; }

 protected:
  Widget m_form = nullptr;
  Widget data_total = nullptr;
  Widget data_current = nullptr;
  Widget btn_cancel = nullptr;
  Widget CurrentProgress = nullptr;
  Widget TotalProgress = nullptr;
  uint16_t m_question = 0;
  KDR_Upload* m_owner;
  bool m_shown = false;

 private:
  static void SetBar(Widget bar, Widget label, uint32_t maximum, uint32_t value,
                     const char* text);
  static void CancelCallback(Widget, XtPointer, XtPointer);
  // The window manager's close (WM_DELETE_WINDOW).
  static void CloseCallback(Widget, XtPointer, XtPointer);
};

#endif

// CSuggestTime: "Suggest Time/Date" over KDR_SuggestTimeDlog: the date
// range, the duration, the search window (Between / And, normal or
// extended working hours) and the number of suggestions; the listed free
// times; the chosen date and time.
//
// Run answers 1 when the dialog ended with OK, the chosen date (local
// minutes of its day start), time of day and duration handed out; else 0
// with the arguments untouched. No failure leaves Run; the dialog is
// deleted on every path.
#ifndef QV_SCHEDULING_CSUGGESTTIME_H
#define QV_SCHEDULING_CSUGGESTTIME_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "scheduling/core/KDR_SuggestTimeDlog.h"
#include "ui/CDialog.h"

class CDateControl;
class CDuration;
class CNumberField;
class CTimeControl;
template <typename T>
class TListBox;

class CSuggestTime : public BxUIComponent, public CDialog, public KDR_SuggestTimeDlog {
 public:
  CSuggestTime(const char* name, Widget parent, KDR_Database* database);
  ~CSuggestTime() override;

  // `people` is a client-library list of item ids.
  static int Run(Widget parent, KDR_Database* database, BK_LIST people, uint32_t& date,
                 uint32_t lastDate, uint32_t& duration, uint32_t& time);
  static void (*s_onShown)(CSuggestTime* dialog);

  const char* className() override { return "CSuggestTime"; }
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void OnResize() override;
  void OnBeforePopup() override { OnResize(); }

  Widget OkButton() const { return btn_ok; }
  Widget ListButton() const { return btn_list; }
  Widget BetweenToggle() const { return btn_Between; }
  Widget NormalToggle() const { return btn_NormalHours; }
  Widget ExtendedToggle() const { return btn_ExtendedHours; }
  TListBox<unsigned int>* Suggestions() const { return list_dates; }
  CTimeControl* StartTime() const { return time_start; }
  CDateControl* BeginDate() const { return date_begin; }
  CDateControl* EndDate() const { return date_end; }
  CDuration* Duration() const { return sug_duration; }

 protected:
  void FocusStartTime() override;
  void ShowNotice(int code) override;
  void ReadControls() override;
  void UpdateControls() override;
  KDR_TListBox<unsigned int>& GetSuggestionList() override;

 private:
  void create(Widget parent);
  void Choose(Widget toggle);
  static void ListCB(Widget, XtPointer, XtPointer);
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);
  static void ToggleCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr, btn_list = nullptr;
  Widget btn_Between = nullptr, btn_NormalHours = nullptr, btn_ExtendedHours = nullptr;
  CDateControl* date_selected = nullptr;
  CDateControl* date_begin = nullptr;
  CDateControl* date_end = nullptr;
  CTimeControl* time_selected = nullptr;
  CTimeControl* time_start = nullptr;
  CTimeControl* time_end = nullptr;
  TListBox<unsigned int>* list_dates = nullptr;
  CNumberField* num_suggestions = nullptr;
  CDuration* sug_duration = nullptr;
};

#endif

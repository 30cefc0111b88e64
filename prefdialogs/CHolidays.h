// CHolidays: the "Manage Holidays" dialog over KDR_HolidaysDialog: a title
// field, a date control and the add and clear buttons above the list of
// the node's holidays (date and title, sorted by the clicked heading), and
// Delete. Every change goes to the server at once; OK only closes.
// Return in the title field adds the holiday (action CHolidaysDoCheck).
#ifndef QV_PREFDIALOGS_CHOLIDAYS_H
#define QV_PREFDIALOGS_CHOLIDAYS_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "prefs/KDR_HolidaysDialog.h"
#include "ui/CDialog.h"

class CDateControl;
class CTextField;
template <typename T>
class TIconStringArrayLB;

class CHolidays : public BxUIComponent, public CDialog, public KDR_HolidaysDialog {
 public:
  CHolidays(const char* name, Widget parent);
  ~CHolidays() override;
  static void Run(Widget parent);
  static void (*s_onCreated)(CHolidays* dialog);
  // Registers the title field's action with the toolkit.
  static void RegisterActions(XtAppContext context);

  const char* className() override { return "CHolidays"; }
  virtual void create(Widget parent);

  void LoadHolidays() override;
  void ReportInputError(uint32_t code) override;
  void ClearTitle() override;
  KDR_HolidayList* GetListBox() override;
  void GetTitle(KDR_String& title) override;
  uint32_t GetDate() override;
  bool AskYesNo(const KDR_String& text) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void OnResize() override;
  void OnBeforePopup() override;

  Widget GetForm() const { return m_form; }
  CTextField* TitleField() const { return edit_holidays; }
  CDateControl* DateControl() const { return dc_date; }
  TIconStringArrayLB<VELAPI_EventInstance>* List() const { return list_holidays; }
  Widget DeleteButton() const { return btn_delete; }
  Widget AddButton() const { return btn_checkMark; }
  Widget ClearButton() const { return btn_XMark; }
  Widget OkButton() const { return btn_ok; }

 private:
  class Rows;
  void UpdateAddButtons();
  static void AddCB(Widget, XtPointer, XtPointer);
  static void ClearCB(Widget, XtPointer, XtPointer);
  static void DeleteCB(Widget, XtPointer, XtPointer);
  static void OkCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);
  static void DoCheck(Widget, XEvent*, String*, Cardinal*);
  // A failure of an add or delete is reported; the dialog stays.
  template <class F>
  void Guarded(F f);

  Widget m_form = nullptr;
  Widget form1 = nullptr;
  CTextField* edit_holidays = nullptr;
  CDateControl* dc_date = nullptr;
  TIconStringArrayLB<VELAPI_EventInstance>* list_holidays = nullptr;
  Rows* m_rows = nullptr;
  Widget btn_checkMark = nullptr, btn_XMark = nullptr;
  Widget btn_delete = nullptr, btn_ok = nullptr, btn_help = nullptr;
  Pixmap m_checkPixmap = 0, m_xPixmap = 0;
};

#endif

// COperateOnEntry, COperateOnNote: the modal Move and Duplicate dialogs of
// a timed entry's instance (date, start and end time, duration, Suggest
// Another Date) and of a daily note's or day event's (the date alone),
// over KDR_OperateOnEntryDialog and KDR_OperateOnNoteDialog.
//
// Run answers true only when the instance was moved or duplicated. A
// service failure while reading the instance or inside OK is reported
// (ReportError) and the dialog ends as Cancel; the dialog is deleted on
// every path.
#ifndef QV_ENTRIES_COPERATEONENTRY_H
#define QV_ENTRIES_COPERATEONENTRY_H

#include <X11/Intrinsic.h>

#include "entries/core/KDR_OperateOnEntryDialog.h"
#include "entries/core/KDR_OperateOnNoteDialog.h"
#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CBroadcaster;
class CDateControl;
class CDuration;
class CTimeControl;

class COperateOnEntry : public BxUIComponent, public CDialog, public KDR_OperateOnEntryDialog {
 public:
  COperateOnEntry(const char* name, Widget parent, CBroadcaster* notify);
  ~COperateOnEntry() override;

  // Mode 0 duplicates, 1 moves.
  static bool Run(Widget parent, CBroadcaster* notify, const VELAPI_xInstanceId& instance,
                  uint32_t mode);
  // The instance dragged to the local agenda minute: the steps of OK
  // without the dialog, questions and the mail offer over `parent`; true
  // when it was moved. A service failure is reported.
  static bool MoveByDrag(Widget parent, const VELAPI_xInstanceId& instance, uint32_t localStart);
  // Called with each dialog once it is built and filled (tests).
  static void (*s_onShown)(COperateOnEntry* dialog);

  const char* className() override { return "COperateOnEntry"; }
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  Widget GetForm() const { return m_form; }
  Widget OkButton() const { return btn_ok; }
  Widget CancelButton() const { return btn_cancel; }
  Widget SuggestButton() const { return btn_suggest; }
  CDateControl* DateControl() const { return date; }
  CTimeControl* StartControl() const { return time_start; }
  CTimeControl* EndControl() const { return time_end; }
  CDuration* DurationControl() const { return duration; }
  uint32_t GetApplied() const { return m_applied; }

 protected:
  void FillFields() override;
  uint32_t GetDurationField() override;
  KDR_DateControl& GetDateControl() override;
  KDR_TimeControl& GetStartTimeControl() override;
  KDR_TimeControl& GetEndTimeControl() override;
  bool RunSuggestTime(BK_LIST items, uint32_t& day, uint32_t& timeOfDay,
                      uint32_t& duration) override;
  void WarnShortDuration() override;
  void OfferMail(uint16_t eventClass) override;
  void ShowUninvitable(KDR_ItemMap& refused) override;
  void ShowBusyResources() override;
  bool PrefaceMove() override;

 private:
  void create(Widget parent);
  void SetTitleAndIcon();
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void SuggestCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  CBroadcaster* m_notify;
  Widget m_form = nullptr;
  Widget pixmap = nullptr, data_title = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr, btn_suggest = nullptr;
  CDateControl* date = nullptr;
  CTimeControl* time_start = nullptr;
  CTimeControl* time_end = nullptr;
  CDuration* duration = nullptr;
  Pixmap m_icon = 0;
  uint32_t m_applied = 0;
};

class COperateOnNote : public BxUIComponent, public CDialog, public KDR_OperateOnNoteDialog {
 public:
  COperateOnNote(const char* name, Widget parent, CBroadcaster* notify);
  ~COperateOnNote() override;

  static bool Run(Widget parent, CBroadcaster* notify, const VELAPI_xInstanceId& instance,
                  uint32_t mode);
  static void (*s_onShown)(COperateOnNote* dialog);

  const char* className() override { return "COperateOnNote"; }
  Widget GetForm() const { return m_form; }
  Widget OkButton() const { return btn_ok; }
  Widget CancelButton() const { return btn_cancel; }
  CDateControl* DateControl() const { return date; }

 protected:
  void FillFields() override;
  KDR_DateControl& GetDateControl() override;
  void OfferMail(uint16_t eventClass) override;
  void ShowUninvitable(KDR_ItemMap& refused) override;
  bool PrefaceMove() override;

 private:
  void create(Widget parent);
  void SetTitleAndIcon();
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  CBroadcaster* m_notify;
  Widget m_form = nullptr;
  Widget pixmap = nullptr, data_title = nullptr;
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr;
  CDateControl* date = nullptr;
  Pixmap m_icon = 0;
};

#endif

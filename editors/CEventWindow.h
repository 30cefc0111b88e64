// CEventWindow: the top-level window in which one entry (meeting, day
// event, daily note or holiday) is created, edited, answered or viewed.
// The logic is KDR_Event_Window, the entry CEventEditor; this class builds
// the widgets, moves values between them and the logic, and carries the
// window commands, the control notifications and help.
//
// Window kinds (from the editor mode and the entry's class; "A" when the
// acting user attends):
//   mode 0 new:   meeting 1, others 2        mode 1 edit: meeting 0,
//   holiday 5, others 2                      mode 2 reply: 3
//   mode 3 view:  meeting 3 if A else 4, holiday, note, day event 5 if A
//                 else 6, other classes 2
// Kinds 0-2 build the general-details area (title, location, date, start,
// duration, end, Tentative, Suggest Time..., Repeating...); kinds 3-6 the
// reply panel instead. Kind 1 becomes 0 once DELETESELECTION is made
// insensitive. Message boxes are titled with message 1131 and answer as
// KDR_Event_Window documents.
//
// Fields the kind did not build stay null; reading and filling skip them.
// In reply and view modes the window's own deletion commands are
// insensitive, so no key binding reaches them.
#ifndef QV_EDITORS_CEVENTWINDOW_H
#define QV_EDITORS_CEVENTWINDOW_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "editors/core/KDR_Event_Window.h"
#include "lists/TListBox.h"
#include "ui/CBroadcaster.h"
#include "ui/CTabDialog.h"
#include "ui/CWindow.h"

class CDateControl;
class CDuration;
class CEventTabAttachment;
class CEventTabAttendee;
class CEventTabOption;
class CEventTabReply;
class CScrolledText;
class CTextField;
class CTimeControl;

typedef TIconArrayListBox<VELAPI_xInstanceId> CDatesListBox;

class CEventWindow : public CWindow,
                     public KDR_Event_Window,
                     public CTabStack,
                     public CBroadcaster {
 public:
  CEventWindow(const char* name, uint32_t kind, int mode, uint8_t iconic, uint8_t createHidden,
               const WindowRect& geometry);
  ~CEventWindow() override;

  // The editor opens the entry and the window is built, shown and
  // registered; null when the entry cannot be opened.
  static KDR_Event_Window* CreateEditorWindow(Widget parent, VELAPI_xInstanceId instance,
                                              const VELAPI_xItemId& ownerItem,
                                              const VELAPI_xItemId& userItem,
                                              const VELAPI_xItemId& agendaItem, int mode,
                                              uint32_t sameUser, KDR_String* title,
                                              uint16_t eventClass, uint32_t localStart,
                                              uint32_t duration, BK_LIST attendees);
  // The window kind of a mode, an entry class and whether the acting user
  // attends.
  static uint32_t KindFor(int mode, uint16_t eventClass, bool attends);
  // The event window owning the widget, or null.
  static CEventWindow* FromWidget(Widget widget);
  // The message id, the box style (0 error, 1 warning, 2 question, 3
  // question with Cancel) of a message code; 0 for a code outside 0-26.
  static uint16_t MessageFor(int code, uint16_t eventClass, int& style);
  // The help topic of an overview, of a tab (1 attendee, 2 attachment, 3
  // option) by mode and class; 0 when none.
  static uint16_t OverviewTopic(int mode, uint16_t eventClass);
  static uint16_t TabTopic(uint16_t tab, uint16_t eventClass);

  // CWindow
  const char* className() override { return "CEventWindow"; }
  void create(Widget parent) override;
  void HelpOverview() override;
  CWindow* GetEventWindow() override { return this; }
  void DeleteWindow() override;
  void DeleteEntry() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  virtual void UpdateSendCommand();
  virtual void FocusTitle();
  virtual void HelpCurrentTab();
  virtual void HelpReplyArea();
  virtual void HelpRepeating();
  virtual void HelpSuggestTime();

  // CTabStack
  bool CanLeaveTab(Widget) override { return true; }
  void OnTabSelected(Widget) override {}
  virtual void OnTabStackSelected(XtPointer callData);

  // KDR_Event_Window
  void Open() override;
  void ShowAttendeeTab() override;
  void ShowAttachmentTab() override;
  void ShowOptionTab() override;
  void ShowDatesList(bool show) override;
  void Raise() override { CWindow::Raise(); }
  int ShowMessage(int code) override;
  void ReadFields() override;
  void FillFields() override;
  void NotifyEntryChange(uint16_t eventClass, int change) override;
  void RunMailMessage(const VELAPI_xInstanceId& instance, const KDR_String& text,
                      uint32_t recipients) override;
  void RunConflictDetails(uint32_t date, BK_LIST people) override;
  int RunCheckConflicts(BK_LIST rows, BK_LIST attendees, BK_LIST starts,
                        BK_LIST durations) override;
  int RunAvailableRooms(BK_LIST times, BK_LIST& rooms) override;
  int RunRepeatingDates(uint32_t localStart, BK_LIST& dates, uint16_t rowCount) override;
  int RunSelectGroup(VELAPI_xGroupId& group) override;
  int RunSuggestTime(BK_LIST people, uint32_t& date, uint32_t rangeEnd, uint32_t& duration,
                     uint32_t& start) override;
  KDR_DateControl* GetDateControl() override;
  KDR_TimeControl* GetStartTimeControl() override;
  KDR_DurationControl* GetDurationControl() override;
  KDR_TimeControl* GetEndTimeControl() override;
  KDR_DatesList* GetDatesList() override;
  bool IsDatesListShown() override;
  void SetDatesListMultiSelect(bool multiple) override;
  KDR_Event_TabBase* GetCurrentTab() override;
  uint16_t GetCurrentTabIndex() override;
  void AfterOpen(int) override {}

  // Set-up and commands.
  void ArrangeForEntry();
  void OnTentativeToggle();
  void OnSuggestTimeButton();
  void OnRepeatingButton();
  int ToggleAddressingArea();
  int ToggleDateAndTime();
  int ToggleDatesListCommand();
  void OnAttach() { AddAttachment(); }
  void OnDeleteInstances();
  void OnNewMessage() { NewMailMessage(); }
  int OnSend();
  void OnResources() { FindAvailableRooms(); }

  // The reply panel's accessors.
  int32_t GetReplyAttend() const { return replyAttend; }
  int32_t GetReplyNotAttend() const { return replyNotAttend; }
  int32_t GetReplyLater() const { return replyLater; }
  int32_t GetReplyOtherTime() const { return replyOtherTime; }
  void SetReplyAttend(int32_t v) { replyAttend = v; }
  void SetReplyNotAttend(int32_t v) { replyNotAttend = v; }
  void SetReplyLater(int32_t v) { replyLater = v; }
  void SetReplyOtherTime(int32_t v) { replyOtherTime = v; }
  KDR_String GetTitleText() const { return title; }
  KDR_String GetLocationText() const { return location; }
  KDR_String GetTimeRangeText() const { return timeRangeText; }
  KDR_String GetOwnerName() const { return ownerName; }
  KDR_String GetReplyUserName() const { return replyForName; }
  bool IsOwnerOpener() const { return ownAgenda != 0; }
  bool IsSetUp() const { return m_setUp != 0; }

  // For tests and the hooks.
  uint32_t GetKind() const { return m_kind; }
  CEventTabAttendee* GetAttendeeTabComponent() const { return tab_attendee; }
  CEventTabAttachment* GetAttachmentTabComponent() const { return tab_attachment; }
  CEventTabOption* GetOptionTabComponent() const { return tab_options; }
  CEventTabReply* GetReplyTab() const { return tab_reply; }
  CTextField* GetTitleField() const { return edit_title; }
  CTextField* GetLocationField() const { return edit_location; }
  CDateControl* GetDateField() const { return m_dateCtrl; }
  CTimeControl* GetStartField() const { return time_start; }
  CTimeControl* GetEndField() const { return time_end; }
  CDuration* GetDurationField() const { return m_durationCtrl; }
  CScrolledText* GetComment() const { return scrolled_details; }
  CDatesListBox* GetDatesListBox() const { return list_dates; }
  Widget GetTabStack() const { return tabstack_options; }
  Widget GetOptionsFrame() const { return optionsFrameOut; }
  Widget GetGeneralFrame() const { return generalDetailsTBFrame; }
  Widget GetTentativeButton() const { return btn_tentative; }
  Widget GetSuggestTimeButton() const { return btn_suggestTime; }
  Widget GetRepeatingButton() const { return btn_repeating; }
  Widget GetReplyFrame() const { return replyFrame; }

  // A test may watch each window: called once it is open and shown.
  static void (*s_onOpened)(CEventWindow* window);

 private:
  // A frame of the window's tool box, unmanaged; margin -1 leaves the
  // frame's own margins.
  Widget CreateAreaFrame(Widget box, const char* name, int margin);
  void CreateOptionArea();
  void CreateGeneralArea();
  void CreateReplyArea();
  void CreateDetailsPane();
  void SetUpTab(KDR_Event_TabBase* tab, BxUIComponent* component);
  void HideCommand(uint32_t command) { ShowCommandInWindowIfAny(command, false); }
  void ShowCommandInWindowIfAny(uint32_t command, bool shown);
  void SelectTab(BxUIComponent* tab, bool attendees, bool attachments, bool options);
  // Toggles a widget between managed and unmanaged and labels the command;
  // answers 1 when it is now shown.
  int ToggleArea(Widget w, uint32_t command, uint16_t hideId, uint16_t showId,
                 uint32_t targets);
  void DatesListAfterChange();
  void SetFieldListening(bool on);
  void ApplyEndTimeRule();
  bool HasSchedulingHooks() const;

  // Hides and unregisters the window and deletes it from a time-out.
  void DeleteLater();
  static void DeleteTimerCB(XtPointer self, XtIntervalId*);
  static void TabCB(Widget, XtPointer, XtPointer);
  static void HelpTabCB(Widget, XtPointer, XtPointer);
  static void HelpOverviewCB(Widget, XtPointer, XtPointer);
  static void HelpReplyCB(Widget, XtPointer, XtPointer);
  static void HelpRepeatingCB(Widget, XtPointer, XtPointer);
  static void HelpSuggestCB(Widget, XtPointer, XtPointer);
  static void TentativeCB(Widget, XtPointer, XtPointer);
  static void SuggestCB(Widget, XtPointer, XtPointer);
  static void RepeatingCB(Widget, XtPointer, XtPointer);

  uint32_t m_kind;
  int m_mode;
  uint8_t m_setUp = 0;
  bool m_closing = false;
  bool m_sent = false;
  XtIntervalId m_deleteTimer = 0;
  CTextField* edit_title = nullptr;
  CTextField* edit_location = nullptr;
  CTimeControl* time_start = nullptr;
  CTimeControl* time_end = nullptr;
  CDuration* m_durationCtrl = nullptr;
  CDateControl* m_dateCtrl = nullptr;
  CDatesListBox* list_dates = nullptr;
  CEventTabAttendee* tab_attendee = nullptr;
  CEventTabAttachment* tab_attachment = nullptr;
  CEventTabOption* tab_options = nullptr;
  CEventTabReply* tab_reply = nullptr;
  CScrolledText* scrolled_details = nullptr;
  Pixmap m_tabPixmaps[3] = {0, 0, 0};
  Widget optionsFrameOut = nullptr, optionsFrameIn = nullptr, optionsToolbar = nullptr;
  Widget tabstack_options = nullptr;
  Widget generalDetailsTBFrame = nullptr, generalDetailsToolbar = nullptr;
  Widget labelButtonBox = nullptr, fieldsButtonBox = nullptr, buttonsButtonBox = nullptr;
  Widget s_title = nullptr, s_location = nullptr, s_date = nullptr, s_duration = nullptr;
  Widget s_startTime = nullptr, s_endTime = nullptr, _form_date = nullptr,
         _form_duration = nullptr;
  Widget btn_tentative = nullptr, btn_suggestTime = nullptr, btn_repeating = nullptr;
  Widget replyFrame = nullptr, replyToolbar = nullptr;
  Widget detailsForm = nullptr, paned_details = nullptr;
};

#endif

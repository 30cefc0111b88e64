// KDR_Event_Window: the toolkit-free logic of the window in which one
// calendar entry is created, changed, answered or viewed. It owns the
// editor model (the Motif class deletes it with the window) and edits the
// instances selected in the dates list together: the form fields show the
// values the selected instances share, and a changed field is carried into
// every selected instance (in reply and view modes into the acting user's
// own attendance of each). Schedule checks the entry as a whole, saves it
// through the editor and offers the mail notice.
//
// The Motif class fills the 26 user-interface operations (widgets, message
// boxes, the dialogs of the scheduling aids and of people and groups).
// Message codes passed to ShowMessage are the window's own (1 resource
// conflict, 2 date there already, 3 duration under 5 minutes, 8 too many
// instances, 11 empty group, 12 may not invite, 17 and 18 past notices,
// 19 two dates at one start minute, 20 to 25 questions, 26 access level);
// questions answer 0 yes, 1 no, 2 cancel, except codes 24 and 25, which
// answer 1 yes and 0 no.
//
// Failures: service failures are reported under the module
// "KDR_Event_Window" with the operation's label and thrown on; memory,
// resource and validation failures end the operation quietly.
#ifndef QV_EDITORS_CORE_KDR_EVENT_WINDOW_H
#define QV_EDITORS_CORE_KDR_EVENT_WINDOW_H

#include <cstdint>
#include <vector>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_date.h"
#include "lib/base/bk_list.h"
#include "lists/KDR_TListBox.h"

class KDR_Database;
class KDR_DateControl;
class KDR_DurationControl;
class KDR_Event_Editor;
class KDR_Event_TabAttachment;
class KDR_Event_TabAttendee;
class KDR_Event_TabBase;
class KDR_Event_TabOption;
class KDR_TimeControl;

typedef KDR_TIconArrayListBox<VELAPI_xInstanceId> KDR_DatesList;

// Icons of the dates list and the attendee list.
enum : uint16_t {
  KDR_ICON_NONE = 0,
  KDR_ICON_REMINDER = 1044,
  KDR_ICON_ATTENDING = 1045,
  KDR_ICON_DECLINED = 1046,
  KDR_ICON_NO_ANSWER = 1047,
  KDR_ICON_UNCHECKED = 1050,
  KDR_ICON_OTHER_TIME = 1055,
  KDR_ICON_CONFLICT = 1067,
  KDR_ICON_PERSON = 1096,
};

class KDR_Event_Window {
 public:
  KDR_Event_Window();
  virtual ~KDR_Event_Window();
  KDR_Event_Window(const KDR_Event_Window&) = delete;
  KDR_Event_Window& operator=(const KDR_Event_Window&) = delete;

  // --- The window ------------------------------------------------------------------------------
  virtual int QueryClose();
  virtual int Schedule();
  virtual void FindAvailableRooms();
  virtual void AddGroupAttendees();
  virtual void AddAttachment();
  virtual void ToggleDatesList();
  virtual void DeleteSelectedInstances();
  virtual void NewMailMessage();

  // --- Field handlers ----------------------------------------------------------------------------
  virtual void OnTitleChanged();
  virtual void OnLocationChanged();
  virtual void OnDateChanged();
  virtual void OnStartTimeChanged();
  virtual void OnDurationChanged();
  virtual void OnEndTimeChanged();
  virtual void OnRepeating();
  virtual void OnSuggestTime();
  virtual void CheckConflicts(int keepSelection);
  virtual void OnReplyAttend();
  virtual void OnReplyNotAttend();
  virtual void OnReplyDecideLater();
  virtual void OnReplyOtherTime();
  virtual void OnTentativeChanged();
  virtual void OnCommentChanged();
  virtual void OnSelectionChanged();

  // --- Dates list and scheduling aids -------------------------------------------------------------
  virtual int HasConflicts(uint32_t start, uint32_t end, BK_LIST people,
                           const VELAPI_xInstanceId& instance);
  virtual void CheckAllConflicts();
  virtual int ResourceHasConflict(const VELAPI_xInstanceId& instance, BK_LIST attendees,
                                  uint32_t start, uint32_t duration);
  virtual void AddResources(BK_LIST rooms);
  virtual void ReplaceDates(BK_LIST dates);
  virtual void AddInstanceOnDay(uint32_t dayStart);
  virtual void SuggestTimeFor(uint32_t& start, uint32_t& duration);
  virtual void RefillDatesList();

  // --- Fields across the selected instances --------------------------------------------------------
  virtual void LoadFieldsFromSelection();
  virtual void ApplyChange(int code);
  virtual void ApplyFields(const VELAPI_Event& event, VELAPI_EventInstance& instance,
                           VELAPI_EventAttendance& attendance, int code);
  virtual void LoadFromEntry(const VELAPI_Event& event, const VELAPI_EventInstance& instance);
  virtual void StoreReply(VELAPI_EventAttendance& attendance);
  virtual void LoadReply(const VELAPI_EventAttendance& attendance);
  virtual KDR_String FormatInstanceLine(const VELAPI_Event& event,
                                        const VELAPI_EventInstance& instance);
  virtual KDR_String FormatTimeRange(const VELAPI_Event& event,
                                     const VELAPI_EventInstance& instance);

  // --- Selection ---------------------------------------------------------------------------------
  virtual void SelectFirstRow();
  virtual void ResetSelection(bool select);
  virtual void SelectRow(uint16_t row, bool select);
  virtual void UpdateSelectionFromList();
  virtual void SaveListSelection(std::vector<uint16_t>& rows, bool selectAll);
  virtual void RestoreListSelection(const std::vector<uint16_t>& rows);
  virtual void GoToInstance(const VELAPI_xInstanceId& instance);

  // --- What the Motif class provides ---------------------------------------------------------------
  virtual void ShowAttendeeTab() = 0;
  virtual void ShowAttachmentTab() = 0;
  virtual void ShowOptionTab() = 0;
  virtual void ShowDatesList(bool show) = 0;
  virtual void Raise() = 0;
  virtual int ShowMessage(int code) = 0;
  virtual void ReadFields() = 0;
  virtual void FillFields() = 0;
  virtual void NotifyEntryChange(uint16_t eventClass, int change) = 0;
  virtual void RunMailMessage(const VELAPI_xInstanceId& instance, const KDR_String& text,
                              uint32_t recipients) = 0;
  virtual void RunConflictDetails(uint32_t date, BK_LIST people) = 0;
  // Four lists keyed by instance id: rows (u16), attendee lists (a list
  // handle each), starts, durations (u32); non-zero when conflicts exist.
  virtual int RunCheckConflicts(BK_LIST rows, BK_LIST attendees, BK_LIST starts,
                                BK_LIST durations) = 0;
  // Instance id to {start, duration}; the chosen rooms (item list).
  virtual int RunAvailableRooms(BK_LIST times, BK_LIST& rooms) = 0;
  // The dates as the recurrence generator gives them: 2-byte ids
  // numbering from 1, a BK_DATE record as each one's data.
  virtual int RunRepeatingDates(uint32_t localStart, BK_LIST& dates, uint16_t rowCount) = 0;
  virtual int RunSelectGroup(VELAPI_xGroupId& group) = 0;
  virtual int RunSuggestTime(BK_LIST people, uint32_t& date, uint32_t rangeEnd,
                             uint32_t& duration, uint32_t& start) = 0;
  virtual KDR_DateControl* GetDateControl() = 0;
  virtual KDR_TimeControl* GetStartTimeControl() = 0;
  virtual KDR_DurationControl* GetDurationControl() = 0;
  virtual KDR_TimeControl* GetEndTimeControl() = 0;
  virtual KDR_DatesList* GetDatesList() = 0;
  virtual bool IsDatesListShown() = 0;
  virtual void SetDatesListMultiSelect(bool multiple) = 0;
  virtual KDR_Event_TabBase* GetCurrentTab() = 0;
  virtual uint16_t GetCurrentTabIndex() = 0;
  virtual void AfterOpen(int value) = 0;

  // --- Opening and closing -------------------------------------------------------------------------
  virtual void Init(KDR_Event_Editor* editor, const VELAPI_xEvendId& eventId, uint16_t instance,
                    const VELAPI_xItemId& ownerItem, const VELAPI_xItemId& userItem,
                    const VELAPI_xItemId& agendaItem, uint32_t mode, uint32_t ownAgenda,
                    KDR_String* initialTitle, uint32_t initialStart, uint32_t initialDuration,
                    BK_LIST initialAttendees);
  virtual void Unregister();
  virtual void Open();
  virtual void BuildTitle(KDR_String& title);

  // --- Row icons ---------------------------------------------------------------------------------
  virtual void ClearRowIcons(uint16_t row);
  virtual void SetRowReminderIcon(uint16_t row, const VELAPI_EventAttendance& attendance);
  virtual void SetRowReplyIcons(uint16_t row, const VELAPI_EventAttendance& attendance);
  virtual void SetRowConflictIcon(uint16_t row, uint16_t icon);
  virtual void MarkConflictsUnchecked();
  virtual void BeginListUpdate();
  virtual void EndListUpdate();

  // --- Plain members ------------------------------------------------------------------------------
  KDR_Event_Editor* GetEditor() const { return m_editor; }
  KDR_Database* GetDatabase() const { return m_database; }
  void SetAttendeeTab(KDR_Event_TabAttendee* tab) { m_attendeeTab = tab; }
  KDR_Event_TabAttendee* GetAttendeeTab() const { return m_attendeeTab; }
  void SetAttachmentTab(KDR_Event_TabAttachment* tab) { m_attachmentTab = tab; }
  void SetOptionTab(KDR_Event_TabOption* tab) { m_optionTab = tab; }
  bool IsDatesListEmpty();
  void SelectRowOfInstance(const VELAPI_xInstanceId& instance);
  void MarkPastEntries();
  void MarkPastReminders();
  // The row of an instance in the dates list; false when it has none.
  bool FindRowOfInstance(const VELAPI_xInstanceId& instance, uint16_t& row);

  // The form values.
  uint32_t ownAgenda;
  uint32_t multiSelect;
  KDR_String proposedBy;
  KDR_String creatorName;
  KDR_String replyForName;
  KDR_String replyForText;
  KDR_String title;
  KDR_String location;
  KDR_String ownerName;
  uint32_t date;
  KDR_String dateText;
  uint32_t start;
  KDR_String startText;
  uint32_t duration;
  KDR_String durationText;
  uint32_t end;
  KDR_String endText;
  KDR_String timeRangeText;
  int32_t replyAttend;
  int32_t replyNotAttend;
  int32_t replyLater;
  int32_t replyOtherTime;
  int32_t tentative;

 protected:
  template <class Step>
  void Labelled(int label, Step step);
  // The selected instances, in the order of the selection list.
  std::vector<VELAPI_xInstanceId> Selected();
  void Check(int label, uint32_t code);
  bool HasDuplicateStart();
  // One of the reply buttons (change 7, 8 or 9) chosen.
  void ChooseReply(int code);
  // A duration under five minutes: the message, and 5 minutes in the fields.
  void SetShortestDuration();
  // A time change applied to the selected dates, then the fields again.
  void ApplyTimeChange(int change);

  KDR_Database* m_database;
  uint32_t m_openMode;
  KDR_Event_Editor* m_editor;
  VELAPI_xEvendId m_eventId;
  VELAPI_xItemId m_ownerItem;
  VELAPI_xItemId m_userItem;
  VELAPI_xItemId m_agendaItem;
  KDR_String* m_initialTitle;
  uint32_t m_initialStart;
  uint32_t m_initialDuration;
  BK_LIST m_initialAttendees;
  bool m_pastEntriesShown;
  bool m_pastRemindersShown;
  KDR_Event_TabAttendee* m_attendeeTab;
  KDR_Event_TabAttachment* m_attachmentTab;
  KDR_Event_TabOption* m_optionTab;
};

#endif

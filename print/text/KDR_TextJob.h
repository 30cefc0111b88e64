// KDR_TextJob: a piece of running text on a printed page. It holds a
// formatted text and the switches that decide what entry texts contain;
// its owner appends texts and prints them into areas with the text flow.
// What does not fit stays in the job (continued) for the next area.
//
// Results: 0, or the device status of the flow, returned unchanged.
#ifndef QV_PRINT_TEXT_KDR_TEXTJOB_H
#define QV_PRINT_TEXT_KDR_TEXTJOB_H

#include <cstdint>
#include <string>
#include <vector>

#include "lib/api/velapi_ids.h"
#include "lists/KDR_FormatedText.h"
#include "print/engine/KDR_CorePrintingJob.h"
#include "print/engine/KDR_PrintArea.h"

class KDR_ABEntry;
class KDR_Database;
class KDR_Event;
class KDR_SharedData;
class KDR_PrintingContext;
class KDR_Task;
struct VELAPI_AddressBook;
struct VELAPI_Item;
struct VELAPI_Task;

// The attendees of a meeting by their answer, each list sorted by the
// bytes of the names.
struct KDR_AttendeeNames {
  std::vector<std::string> attending, unconfirmed, notAttending, resources;
  void Clear() {
    attending.clear();
    unconfirmed.clear();
    notAttending.clear();
    resources.clear();
  }
};

struct KDR_TextOptions {
  uint32_t TimeColumns = 0;
  uint32_t DateInTemplate = 0;
  uint32_t LeadColumn = 0;
  uint32_t ShowStartTime = 0;
  uint32_t ShowEndTime = 0;
  uint32_t BoldTimes = 0;
  uint32_t ShowLocation = 0;
  uint32_t ShowOwner = 0;
  uint32_t ShowPriority = 0;
  uint32_t ShowAttendees = 0;
  uint32_t AttendeeLimit = 0;
  uint32_t ShowDescription = 0;
  uint32_t DescriptionLimit = 0;
  uint32_t ShowLinkedTasks = 0;
  uint32_t LabelDescription = 0;
  uint32_t ShowKindHeading = 1;
  uint32_t ShowTaskStart = 0;
  uint32_t ShowTaskDue = 0;
  uint32_t ShowTaskCompletion = 0;
  uint32_t ShowTaskHeading = 0;
  uint32_t ShowTaskComment = 0;
  uint32_t CommentLimit = 0;
  uint32_t FrameEntries = 0;
  uint32_t TitleAboveFrame = 0;
  uint32_t KeepDescriptionLines = 0;
};

class KDR_TextJob : public KDR_CorePrintingJob, public KDR_FormatedText {
 public:
  explicit KDR_TextJob(KDR_SharedData* cache);
  ~KDR_TextJob() override;
  KDR_TextJob(const KDR_TextJob& other);
  // Everything but the cache, the open frame of the text included.
  KDR_TextJob& operator=(const KDR_TextJob& other);

  KDR_CorePrintingJob* Clone() override;
  // Starts a print afresh: prepared, an empty text with the column
  // templates of the options (null keeps the switches), no open frame.
  uint32_t Setup(KDR_PrintingContext* context, const KDR_TextOptions* options);
  void FormatTime(uint32_t minutes, char* buffer, uint32_t size) const;
  // Flows the text into the area; finished when it is used up, continued
  // while words remain.
  uint32_t PrintText(KDR_PrintingContext* context, KDR_PrintArea* area, int mode);

  // --- Entry texts ----------------------------------------------------------
  // Each appends to the text and answers 0 or the first error of the data
  // layer (a service code) or of the word lists. What the user's access
  // level does not allow adds nothing (level 1: the times only).
  // Texts flagged as sentences (flag 2) end with ".", "!" or "?": a full
  // stop is added where the text has none.
  //
  // A meeting of a day list or day column.
  uint32_t AddMeeting(KDR_Event* event);
  // A daily note, day event or holiday, or a later meeting listed for its
  // reminder, on the printed day (day id, 1 January 1991 = 1). Headed
  // "Upcoming" when its reminder is due at the start or at the end of the
  // day; any other entry class is internal error 100 of "KDR_TextJob".
  uint32_t AddNote(KDR_Event* event, uint16_t dayId);
  // The text of the one-meeting page.
  uint32_t AddMeetingDetails(KDR_Event* event);
  uint32_t AddStartTime(KDR_Event* event, uint8_t style);
  uint32_t AddEndTime(KDR_Event* event, uint8_t style);
  uint32_t AddTimeRange(KDR_Event* event, uint32_t showStart, uint32_t showEnd, uint8_t style);
  uint32_t AddTitle(KDR_Event* event, uint8_t style);
  // flags: 1 the "Location" label, 2 the "Loc" label.
  uint32_t AddLocation(KDR_Event* event, uint16_t flags);
  // flags: 1 the label, 4 a bold heading with the names indented below it.
  uint32_t AddNameList(uint16_t labelId, const std::vector<std::string>& names, uint16_t flags);
  // flags: 1 the "Description" label, 2 the "Desc" label, 4 a bold heading
  // with the text indented below it.
  uint32_t AddDescription(KDR_Event* event, uint16_t limit, uint16_t flags);
  uint32_t AddPriority(KDR_Event* event);
  uint32_t AddOwner(const VELAPI_xItemId& owner, const VELAPI_xItemId& agendaAttendee);
  uint32_t AddItemName(const VELAPI_xItemId& item);
  uint32_t AddItemRecordName(const VELAPI_Item& record);
  // Every attendance of the instance but the agenda attendee's own; items
  // that no longer exist are left out.
  uint32_t CollectAttendees(KDR_Event* event, const VELAPI_xItemId& agendaAttendee,
                            KDR_AttendeeNames& names);

  // A task of a day list (day id 0: no day).
  uint32_t AddTask(KDR_Task* task, uint16_t dayId);
  // A line of a task list.
  uint32_t AddTaskLine(KDR_Task* task);
  // The text of the one-task page.
  uint32_t AddTaskDetails(KDR_Task* task);
  // The tasks linked to the meeting's attendance; flags as AddNameList.
  uint32_t AddLinkedTasks(KDR_Event* event, uint16_t flags);
  uint32_t AddTaskCheckBox(uint32_t completed);
  uint32_t AddTaskPriority(const VELAPI_Task& task);
  uint32_t AddTaskDueDate(uint16_t dayId, const VELAPI_Task& task);
  uint32_t AddTaskDueLine(const VELAPI_Task& task);
  uint32_t AddTaskStartLine(const VELAPI_Task& task);
  uint32_t AddTaskDueColumn(const VELAPI_Task& task);
  uint32_t AddTaskStartColumn(const VELAPI_Task& task);
  uint32_t AddTaskCompletion(const VELAPI_Task& task, uint16_t mode);
  uint32_t AddTaskComment(KDR_Task* task, uint16_t limit, uint16_t flags);

  // An address-book entry in full: the walk of KDR_BuildABEntryText into
  // this text, styles kept (the flattened text equals the data layer's
  // plain text of the same entry).
  uint32_t BuildAddressBookEntryText(const KDR_ABEntry& entry, const VELAPI_AddressBook* book,
                                     const KDR_String& displayName);
  // Its compact form: the display name in bold and the non-empty fields
  // joined on one line.
  uint32_t BuildAddressBookLine(const KDR_ABEntry& entry, const VELAPI_AddressBook* book,
                                const KDR_String& displayName);

  // --- Pieces the entry texts share -----------------------------------------------
  // The message text followed by ": " in italic.
  uint32_t AddLabel(uint16_t messageId);
  // Adds the text in the style; flag 2 ends it as a sentence.
  uint32_t AddStyled(uint8_t style, const char* text, uint16_t flags);
  uint32_t AddMessage(uint8_t style, uint16_t messageId, uint16_t flags);
  // A comment's text, its leading space already added. flags: 1 the label
  // of headingId, 2 the "Desc" label, 4 a bold heading of headingId with
  // the text indented below it; without 4 the text ends in the runOn flags.
  uint32_t AddCommentText(const char* text, uint16_t headingId, uint16_t flags,
                          uint16_t runOn);
  // The note that a comment of size characters was too long to print,
  // after the label of labelId.
  uint32_t AddCommentTooLong(uint16_t labelId, uint32_t size);
  // Ends the current line (count line breaks), in regular style.
  uint32_t AddLineBreak(uint32_t count = 1);

  const KDR_TextOptions& GetTextOptions() const { return m_options; }
  KDR_TextOptions& TextOptions() { return m_options; }
  KDR_SharedData* GetCache() const { return m_cache; }
  uint32_t Uses24Hour() const { return m_use24Hour; }
  const KDR_TextFrame& GetFrame() const { return m_frame; }

 private:
  // The data-access object of the print, else the process's own.
  KDR_Database* Database() const;

  KDR_TextOptions m_options;
  uint32_t m_use24Hour = 1;
  KDR_PrintingContext* m_context = nullptr;
  KDR_SharedData* m_cache;
  KDR_TextFrame m_frame;
};

#endif

// Descriptions of one copy of an entry, task, address-book entry or
// address book, as the reconciliation of off-line changes shows them: the
// off-line copy read on the transfer session, the server's copy on the
// calendar session. Times are shown in local time with the user's formats.
#include <cstring>
#include <string>
#include <vector>

#include "data/KDR_ABEntry.h"
#include "data/KDR_ABEntryRecord.h"
#include "data/KDR_ABEntryText.h"
#include "data/KDR_Database.h"
#include "data/KDR_DatabaseLSTFailures.h"
#include "data/KDR_PrefsFormats.h"
#include "data/KDR_LocalOrRemoteCalls.h"
#include "data/KDR_MessageText.h"
#include "data/KDR_ReconcileText.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_attach.h"
#include "lib/api/api_event.h"
#include "lib/api/api_item.h"
#include "lib/api/api_task.h"
#include "lib/base/bk_list.h"

namespace {
using kdr_lst::kFile;
using kdr_lst::Reported;
constexpr uint32_t kCommentSize = 32768;
constexpr uint32_t kNoComment = 0x13236;

// Numbers given to KDR_MessageText, which supplies the wording.
enum : uint16_t {
  kMsgTentative = 20130,
  kMsgReply = 22327,
  kMsgImportance = 21099,
  kMsgAccessLevel = 22305,
  kMsgLocation = 21083,
  kMsgAttached = 22820,
  kMsgRecurringDates = 22379,
  kMsgRecurringTimes = 22380,
  kMsgBookAccess = 21120,
  kMsgPublic = 20128,
  kMsgPersonal = 20125,
};

// A text field that may fill its bytes without a terminator.
KDR_String Field(const char* text, size_t size) {
  // The last byte is not looked at, so a 32-byte field gives at most 31 characters even when it is
  // full. The size must be at least 1, or size - 1 wraps around; the callers pass the sizeof of an
  // array field.
  return KDR_String(text, static_cast<uint32_t>(strnlen(text, size - 1)));
}

// A comment read into a 32768-byte buffer; false (reported) when it cannot
// be read. "No comment" is an empty comment.
template <class Read>
bool ReadComment(int location, KDR_String& comment, Read read) {
  std::vector<char> buffer(kCommentSize, '\0');
  uint32_t length = 0;
  uint32_t code = read(buffer.data(), kCommentSize, &length);
  // Tested before Reported, so that a missing comment is not reported as an error. The comment is
  // left as the caller passed it, which is why callers hand in a fresh string.
  if (code == kNoComment) return true;
  if (!Reported(location, code)) return false;
  // The length comes from the call and may exceed what fits: 40000 is cut to 32768, which keeps
  // strnlen inside the buffer. The text then ends at that length or at the first zero byte,
  // whichever comes first.
  if (length > kCommentSize) length = kCommentSize;
  comment = KDR_String(buffer.data(), static_cast<uint32_t>(strnlen(buffer.data(), length)));
  return true;
}

// "Importance level: <name>, " of a normal event.
KDR_String ImportancePart(const VELAPI_Event& event) {
  KDR_String text = KDR_MessageText(kMsgImportance);
  text += ": ";
  text += KDR_MessageText(KDR_EventPriorityName(event.priority));
  // The part ends in a comma and not in a line break because AccessPart continues the same line.
  text += ", ";
  return text;
}

// "Access Level: <name>" of an event.
KDR_String AccessPart(const VELAPI_Event& event) {
  // No separator is added between label and name, so the message text has to bring its own.
  KDR_String text = KDR_MessageText(kMsgAccessLevel);
  text += KDR_MessageText(KDR_EventSecurityName(event.security_level));
  return text;
}

// "Attached file:<name>\n" when the event names an attachment.
KDR_String AttachmentLine(const char* name, size_t size) {
  KDR_String file = Field(name, size);
  // An empty result lets callers append the line without testing for an attachment first.
  if (file.IsEmpty()) return file;
  KDR_String text = KDR_MessageText(kMsgAttached);
  text += file;
  text += "\n";
  return text;
}
}  // namespace

// --- Formats --------------------------------------------------------------------------

void KDR_Database::FormatLongDate(const BK_DATE& date, KDR_String& text) {
  // The user's formats win; the fixed pattern below serves only when there is no preferences
  // object. FormatTime works the same way, falling back to a twelve-hour clock.
  if (KDR_PrefsFormats* prefs = KDR_GetPrefsFormats()) return prefs->FormatLongDate(date, text);
  KDR_DateAndTime::FormatDate(date, "%A, %h %1d, %Y", text);
}

void KDR_Database::FormatTime(uint32_t minutes, KDR_String& text) {
  if (KDR_PrefsFormats* prefs = KDR_GetPrefsFormats()) return prefs->FormatTime(minutes, text);
  KDR_DateAndTime::FormatMinutes(minutes, "%I:%M %p", text);
}

void KDR_Database::FormatEntryName(const KDR_String& first, const KDR_String& last,
                                   KDR_String& text) {
  // A name of blanks only (a new entry's names are one blank) is no name.
  KDR_String given = first, surname = last;
  // The trimmed copies only decide whether a name is there; the text is built from the untrimmed
  // originals. Last "Lee" and first "Ann" give "Lee, Ann"; a last name of one blank gives "Ann"; a
  // blank first name gives "Lee" without a comma.
  given.Trim();
  surname.Trim();
  text = surname.IsEmpty() ? KDR_String() : last;
  if (given.IsEmpty()) return;
  if (!text.IsEmpty()) text += ", ";
  text += first;
}

// --- Events -------------------------------------------------------------------------------

void KDR_Database::DescribeInstance(BA_PTR session, const VELAPI_xInstanceId& id,
                                    KDR_String& text, uint32_t& icon) {
  // Both reads, instance and attendance, come before anything is added, so a failure in either
  // leaves text empty and icon as the caller set it.
  text = "";
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  if (!Reported(70, ::EvInstGetById(session, &id, &event, &instance, nullptr))) return;
  VELAPI_xEvInstAttId attendanceId = {id, m_itemId};
  VELAPI_xItemId sessionItem = {0, 0};
  // A session that is not signed on (the upload's transfer session) has no
  // item of its own: the attendance is the user's.
  if (::SessionItemIdGet(session, &sessionItem) == 0 &&
      (sessionItem.number != 0 || sessionItem.node != 0))
    attendanceId.xItemId = sessionItem;
  VELAPI_EventAttendance attendance;
  if (!Reported(980506001, ::LocalOrRemote_EvInstAttGetById(session, &attendanceId, nullptr,
                                                             nullptr, &attendance)))
    return;
  icon = KDR_EventIcon(event.event_class);
  const bool normal = event.event_class == EVENT_CLASS_NORMAL;

  // An occurrence can have its own title, which goes before the title of the event.
  KDR_String title = Field(instance.title, sizeof instance.title);
  if (title.IsEmpty()) title = Field(event.title, sizeof event.title);
  text += title;
  // Added straight after the title, with no separator from here.
  if ((instance.status_flags & EVINST_TENTATIVE) != 0) text += KDR_MessageText(kMsgTentative);
  text += "\n";

  BK_DATE date;
  KDR_String part;
  // When the conversion fails the date is left out, but the line break after it is still written.
  if (KDR_DateAndTime::UtcToLocalDate(instance.start, date) == 0) {
    FormatLongDate(date, part);
    text += part;
  }
  text += "\n";
  // Only normal events show times. The end is converted from its own UTC minute, not added to the
  // local start, so a clock change in between comes out right: an entry of 60 minutes from 1:30,
  // with clocks going from 2:00 to 3:00, ends at 3:30.
  if (normal) {
    FormatTime(KDR_DateAndTime::UtcToLocal(instance.start), part);
    text += part;
    text += "-";
    FormatTime(KDR_DateAndTime::UtcToLocal(instance.start + instance.duration), part);
    text += part;
    text += "  \n";
  }

  text += KDR_MessageText(kMsgReply);
  text += ": ";
  text += KDR_MessageText(KDR_ReplyName(attendance.reply[EVATT_REPLY_CONFIRMED],
                                attendance.reply[EVATT_REPLY_ATTENDING]));
  text += "\n";
  // Other classes have no importance, so their line starts with the access level.
  if (normal) text += ImportancePart(event);
  text += AccessPart(event);
  text += "\n";
  KDR_String location = Field(instance.location, sizeof instance.location);
  if (normal && !location.IsEmpty()) {
    text += KDR_MessageText(kMsgLocation);
    text += ": ";
    text += location;
    text += "\n";
  }
  text += AttachmentLine(event.attachment.name, sizeof event.attachment.name);
  // Reminder flags of 0 mean no reminder, and the line is left out altogether.
  if (attendance.reminder.flags != 0) {
    text += KDR_ReminderLine(KDR_EventReminderHeading(event.event_class), attendance.reminder.flags,
                             attendance.reminder.value);
    text += "\n";
  }
  // The stored size spares a read when there is no comment. If the read fails, that is reported
  // and the rest of the description stands.
  if (event.comment_size != 0) {
    KDR_String comment;
    if (ReadComment(71, comment, [&](char* buffer, uint32_t size, uint32_t* length) {
          return ::EvInstCommentGet(session, 0, &id, buffer, size, length);
        }))
      text += comment;
  }
}

// Chooses by the number of instances: a single one is handed to DescribeInstance, with its date,
// times and reply; several get only the fields that hold for the whole event, with fixed texts in
// place of dates and times.
void KDR_Database::DescribeEvent(BA_PTR session, const VELAPI_xEvendId& id, KDR_String& text,
                                 uint32_t& icon) {
  text = "";
  VELAPI_Event event;
  BK_LIST instances = nullptr;
  KDR_AutoList holder(instances);
  if (!Reported(20, ::EventGetById(session, &id, &event, &instances, nullptr))) return;
  uint32_t count = 0;
  // The read can succeed and still leave the list null; that counts as zero instances and is
  // handled as an internal error.
  if (instances != nullptr) BK_ListGetElemNum(instances, &count);
  if (count == 0) {
    ReportInternalError(kFile, 21);
    return;
  }
  VELAPI_EventInstance first;
  // Needed in both cases: it names the only instance, or the one through which a repeating entry's
  // comment is read.
  if (!Reported(22, BK_ListGetFirst(instances, nullptr, &first))) return;
  if (count == 1) {
    DescribeInstance(session, first.xInstanceId, text, icon);
    return;
  }

  // A repeating entry: what its occurrences share.
  icon = KDR_EventIcon(event.event_class);
  text += Field(event.title, sizeof event.title);
  text += "\n";
  text += KDR_MessageText(kMsgRecurringDates);
  text += "\n";
  if (event.event_class == EVENT_CLASS_NORMAL) {
    text += KDR_MessageText(kMsgRecurringTimes);
    text += "\n";
    text += ImportancePart(event);
  }
  text += AccessPart(event);
  text += "\n";
  text += AttachmentLine(event.attachment.name, sizeof event.attachment.name);
  if (event.comment_size != 0) {
    KDR_String comment;
    // The comment call takes an instance id and not an event id, so the first occurrence stands
    // for the series.
    if (ReadComment(23, comment, [&](char* buffer, uint32_t size, uint32_t* length) {
          return ::EvInstCommentGet(session, 0, &first.xInstanceId, buffer, size, length);
        }))
      text += comment;
  }
}

// --- Tasks ----------------------------------------------------------------------------------

void KDR_Database::DescribeTask(BA_PTR session, const VELAPI_xTaskId& id, KDR_String& text,
                                uint32_t& icon) {
  text = "";
  VELAPI_Task task;
  if (!Reported(507, ::TaskGetById(session, 0, &id, &task))) return;
  icon = kKDR_TaskIcon;
  KDR_String comment;
  // The result is not needed: a comment that cannot be read has been reported, and the task is
  // described with an empty one.
  ReadComment(508, comment, [&](char* buffer, uint32_t size, uint32_t* length) {
    return ::TaskCommentGet(session, 0, &id, buffer, size, length);
  });
  // Handed to KDR_TaskDescription so that its times come out in local time and in the user's
  // formats, as "date, time".
  auto when = [this](uint32_t utc) {
    KDR_String shown, time;
    BK_DATE date;
    if (KDR_DateAndTime::UtcToLocalDate(utc, date) == 0) FormatLongDate(date, shown);
    shown += ", ";
    FormatTime(KDR_DateAndTime::UtcToLocal(utc), time);
    shown += time;
    return shown;
  };
  text = KDR_TaskDescription(task, comment, when);
}

// --- Address books ------------------------------------------------------------------------

void KDR_Database::DescribeABEntry(BA_PTR session, const VELAPI_xFHId& id, KDR_String& text) {
  text = "";
  // A server read fills the fields only and keeps the ids it was given;
  // the entry's book is then the parent named in its field holder.
  VELAPI_AddressBookEntry record;
  // The zeros carry meaning further down: a book number of 0 shows that the read did not fill in
  // the book, and a note reference of 0 that there is no note.
  std::memset(&record, 0, sizeof record);
  record.xABEntryId = id;
  if (!Reported(1210, ::ABEntryGetById(session, 0, 0, &id, &record))) return;
  if (record.xAddressBookId.number == 0)
    KDR_ABEntryBookFromHolder(session, id, record.xAddressBookId);
  // The entry is only read: no data-access object, so that its notes are
  // read here, on the session of this copy.
  KDR_ABEntry entry(record.xAddressBookId, nullptr, record);
  VELAPI_AddressBook book;
  // The book is optional. Without a number no read is tried, and after a failed read the entry is
  // described without its book.
  bool haveBook =
      record.xAddressBookId.number != 0 &&
      Reported(1050, ::AddressBookGetById(session, 0, &record.xAddressBookId, &book));
  // Passed to KDR_BuildABEntryText as its source of field texts. Ordinary fields come from the
  // entry object; note fields hold only a reference, and their text is read as a stream on the
  // given session.
  auto fieldText = [&](uint32_t fieldId, KDR_String& out) {
    uint32_t row = KDR_ABEntry::FindField(fieldId);
    if (KDR_ABEntry::GetFieldKindAt(row) != KDR_ABFIELD_NOTE) {
      entry.GetFieldText(fieldId, out);
      return;
    }
    out = "";
    uint32_t reference = 0;
    // The field is found by its byte offset in the record. Copying the bytes avoids reading a
    // uint32_t through a pointer that may not be aligned for one.
    std::memcpy(&reference,
                reinterpret_cast<const char*>(&record) + KDR_ABEntry::GetFieldOffsetAt(row),
                sizeof reference);
    // No reference means no note, so the stream calls are skipped and out stays empty.
    if (reference == 0) return;
    // Field 25073 has a stream of its own; the other note fields share the second kind.
    uint32_t kind = fieldId == 25073 ? AB_STREAM_GENERAL : AB_STREAM_NOTE;
    uint32_t size = 0;
    uint32_t code = ::ABEntryStreamSizeGet(session, 0, kind, &id, &size);
    // These two codes and a size of 0 all mean "no text". They are sorted out before Reported,
    // which would otherwise show them as errors; the read below accepts the same two codes.
    if (code == 0x13209 || code == kNoComment || (code == 0 && size == 0)) return;
    if (!Reported(1165, code)) return;
    // One zero byte more than the stream's size, so the buffer stays terminated when the stream
    // fills it.
    std::vector<char> buffer(size + 1, '\0');
    uint32_t length = 0;
    code = ::ABEntryStreamGet(session, 0, kind, &id, buffer.data(), size, &length);
    if (code == 0x13209 || code == kNoComment) return;
    if (!Reported(1165, code)) return;
    out = KDR_String(buffer.data(), static_cast<uint32_t>(strnlen(buffer.data(), size)));
  };
  KDR_String first, last, name;
  entry.GetFieldText(25002, first);
  entry.GetFieldText(25001, last);
  FormatEntryName(first, last, name);
  KDR_PlainTextSink sink;
  // A failure is reported, but what had reached the sink by then is still returned as the text.
  uint32_t code = KDR_BuildABEntryText(entry, haveBook ? &book : nullptr, name, fieldText, sink);
  if (code != 0) ReportError(kFile, 1210, code);
  text = sink.GetText();
}

// Gives two lines, the name and, after a tab, the access label with public or personal. If the
// book cannot be read, text stays empty.
void KDR_Database::DescribeAddressBook(BA_PTR session, const VELAPI_xAddressBookId& id,
                                       KDR_String& text) {
  text = "";
  VELAPI_AddressBook book;
  if (!Reported(1210, ::AddressBookGetById(session, 0, &id, &book))) return;
  text = Field(book.name, sizeof book.name);
  text += "\n\t";
  text += KDR_MessageText(kMsgBookAccess);
  text += ": ";
  // Bit 0 of the book's type marks a public book.
  text += KDR_MessageText((book.type & 1u) != 0 ? kMsgPublic : kMsgPersonal);
  text += "\n";
}

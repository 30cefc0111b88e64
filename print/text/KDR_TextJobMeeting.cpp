// The printed texts of meetings, day events, holidays and daily notes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "lib/api/api_codes.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/velapi_ids.h"
#include "print/text/KDR_TextJob.h"
#include "print/text/KDR_TextJobSupport.h"

using namespace qvtext;

namespace {

// The user's view level on the entry: 3 everything, 1 the times only.
uint32_t ViewLevel(KDR_Event* event, KDR_SharedData* cache, uint32_t* level) {
  // A failed lookup gives level 0 along with the code. The callers go on only for levels they
  // know, so nothing of the entry is printed then.
  uint32_t view = 0, owner = 0;
  uint32_t rc = qvtext::Guard([&] { event->GetAccessLevel(cache, view, owner); });
  *level = rc == 0 ? view : 0;
  return rc;
}

// Indexed by priority 0 to 4. AddPriority turns larger values away and AddMeetingDetails clamps
// them to 4; a new user of the table needs such a check too.
const uint16_t kPriorityIds[5] = {20120, 20121, 20122, 20123, 20124};
// Meetings' security levels 0-4.
const uint16_t kEventSecurityIds[5] = {20127, 20126, 20125, 20128, 20129};

// The first local minute of a day id as UTC, and of the day after it.
uint32_t DayStartUtc(uint16_t dayId) {
  // Day ids count from 1, hence the subtraction: day 3 starts at local minute 2880 and ends at
  // 4320, before the conversion to UTC.
  return KDR_DateAndTime::LocalToUtc(static_cast<uint32_t>(dayId - 1) * 1440u);
}
uint32_t DayEndUtc(uint16_t dayId) {
  return KDR_DateAndTime::LocalToUtc(static_cast<uint32_t>(dayId) * 1440u);
}

}  // namespace

uint32_t KDR_TextJob::AddStartTime(KDR_Event* event, uint8_t style) {
  char text[20];
  FormatTime(KDR_DateAndTime::UtcToLocal(event->GetStartTime()), text, sizeof(text));
  return AddStyledText(style, text, 0);
}

uint32_t KDR_TextJob::AddEndTime(KDR_Event* event, uint8_t style) {
  char text[20];
  FormatTime(KDR_DateAndTime::UtcToLocal(event->GetEndTime()), text, sizeof(text));
  return AddStyledText(style, text, 0);
}

// The dash belongs to the end time, so an end without a start still begins with " - ". With both
// switches 0 nothing is added and the result is 0.
uint32_t KDR_TextJob::AddTimeRange(KDR_Event* event, uint32_t showStart, uint32_t showEnd,
                                   uint8_t style) {
  uint32_t rc = 0;
  if (showStart != 0) rc = AddStartTime(event, style);
  if (rc == 0 && showEnd != 0) {
    rc = AddStyledText(style, " - ", 0);
    if (rc == 0) rc = AddEndTime(event, style);
  }
  return rc;
}

uint32_t KDR_TextJob::AddTitle(KDR_Event* event, uint8_t style) {
  uint32_t rc = 0;
  if (event->IsTentative()) {
    rc = AddMessage(style, 20130, 0);
    if (rc == 0) rc = AddStyledText(style, " ", 0);
  }
  // A title of the instance wins over that of the event, which serves only when the instance's is
  // empty.
  const char* own = event->GetInstance().title;
  const char* title = own[0] != '\0' ? own : event->GetEvent().title;
  if (rc == 0) rc = AddStyled(style, title, kSentence);
  return rc;
}

// The leading space is added only once a location is known to exist, so callers need no separator
// of their own. The two label flags are tested separately: passing both would print both labels.
uint32_t KDR_TextJob::AddLocation(KDR_Event* event, uint16_t flags) {
  const char* location = event->GetInstance().location;
  if (location[0] == '\0') return 0;
  uint32_t rc = AddStyledText(kRegular, " ", 0);
  if (rc == 0 && (flags & 1) != 0) rc = AddLabel(21083);
  if (rc == 0 && (flags & 2) != 0) rc = AddLabel(21104);
  if (rc == 0) rc = AddStyled(kRegular, location, kSentence);
  return rc;
}

// Joins the names with commas and closes with a full stop, so three names come out as "A, B, C.".
// An empty list adds nothing, not even its label or heading, which lets callers pass all their
// lists without checking them.
uint32_t KDR_TextJob::AddNameList(uint16_t labelId, const std::vector<std::string>& names,
                                  uint16_t flags) {
  if (names.empty()) return 0;
  uint32_t rc = AddStyledText(kRegular, " ", 0);
  if (rc == 0 && (flags & 1) != 0) rc = AddLabel(labelId);
  if (rc == 0 && (flags & 4) != 0) {
    KDR_String heading;
    heading.LoadString(labelId);
    std::string text = std::string(heading.GetBuffer()) + "\n";
    rc = AddStyledText(kBold, text.c_str(), 0);
    if (rc == 0) rc = Indent();
  }
  for (size_t i = 0; i < names.size() && rc == 0; ++i) {
    std::string name = names[i] + (i + 1 < names.size() ? ", " : ".");
    rc = AddStyledText(kRegular, name.c_str(), 0);
  }
  // The line breaks come before Unindent here, while AddCommentText unindents first; the pair has
  // to match the Indent made after the heading.
  if (rc == 0 && (flags & 4) != 0) {
    rc = AddLineBreak(2);
    if (rc == 0) rc = Unindent();
  }
  return rc;
}

// Three outcomes follow from GetComment: a text is printed, an empty text whose size exceeds the
// limit becomes the too-long note, and an empty text within the limit adds nothing. For example,
// limit 100 and size 250 with an empty text print the note with 250.
uint32_t KDR_TextJob::AddDescription(KDR_Event* event, uint16_t limit, uint16_t flags) {
  if (!event->IsCommentAvailable()) return 0;
  uint32_t size = 0;
  // The buffer is handed over by the data layer and freed here on every return.
  std::unique_ptr<char[]> text(event->GetComment(m_cache, limit, size));
  if (text == nullptr) return 0;  // reported by the data layer; the text goes on
  uint32_t rc = 0;
  if (text[0] != '\0') {
    rc = AddStyledText(kRegular, " ", 0);
    if (rc == 0)
      rc = AddCommentText(text.get(), 21084, flags,
                          m_options.KeepDescriptionLines != 0 ? kSentence : kJoinedSentence);
  } else if (size > limit) {
    rc = AddStyledText(kRegular, " ", 0);
    if (rc == 0) rc = AddCommentTooLong(21085, size);
  }
  return rc;
}

// Flag 1 takes precedence over flag 2, and flag 4 also shuts out the short label of flag 2. The
// runOn flags count only without flag 4; the indented form ends as a plain sentence whatever the
// caller passes.
uint32_t KDR_TextJob::AddCommentText(const char* text, uint16_t headingId, uint16_t flags,
                                     uint16_t runOn) {
  uint32_t rc = 0;
  if ((flags & 1) != 0) rc = AddLabel(headingId);
  if (rc == 0 && (flags & 4) != 0) {
    KDR_String heading;
    heading.LoadString(headingId);
    std::string h = std::string(heading.GetBuffer()) + "\n";
    rc = AddStyledText(kBold, h.c_str(), 0);
    if (rc == 0) rc = Indent();
  } else if (rc == 0 && (flags & 1) == 0 && (flags & 2) != 0) {
    rc = AddLabel(21105);
  }
  if (rc != 0) return rc;
  if ((flags & 4) == 0) return AddStyled(kRegular, text, runOn);
  rc = AddStyled(kRegular, text, kSentence);
  if (rc == 0) rc = Unindent();
  if (rc == 0) rc = AddLineBreak(2);
  return rc;
}

uint32_t KDR_TextJob::AddCommentTooLong(uint16_t labelId, uint32_t size) {
  uint32_t rc = AddLabel(labelId);
  char number[16];
  // Ten digits, the space and the terminator take 12 of the 16 bytes, so the largest 32-bit size
  // fits.
  std::snprintf(number, sizeof(number), "%u ", size);
  if (rc == 0) rc = AddStyledText(kRegular, number, 0);
  if (rc == 0) rc = AddMessage(kRegular, 21086, kSentence);
  return rc;
}

uint32_t KDR_TextJob::AddPriority(KDR_Event* event) {
  uint16_t priority = event->GetPriority();
  // Priority 2 is left unmarked in lists; AddMeetingDetails does print it. The upper check also
  // keeps the table index within 0 to 4.
  if (priority == 2 || priority > 4) return 0;
  uint32_t rc = AddStyledText(kItalic, " (", 0);
  if (rc == 0) rc = AddMessage(kRegular, kPriorityIds[priority], 0);
  if (rc == 0) rc = AddStyledText(kItalic, ")", 0);
  return rc;
}

uint32_t KDR_TextJob::AddOwner(const VELAPI_xItemId& owner, const VELAPI_xItemId& attendee) {
  // The owner is named only when it differs from the attendee whose agenda is printed.
  if (xItemIdIsEqual(&owner, &attendee)) return 0;
  uint32_t rc = AddStyledText(kRegular, " ", 0);
  if (rc == 0) rc = AddLabel(21098);
  if (rc == 0) rc = AddItemName(owner);
  if (rc == 0) rc = AddStyledText(kRegular, ".", 0);
  return rc;
}

// Adds to the four lists without clearing them, so the caller passes empty ones. If the
// attendances cannot be read the lists stay as they are and the result is 0; other errors end the
// walk and are returned.
uint32_t KDR_TextJob::CollectAttendees(KDR_Event* event, const VELAPI_xItemId& attendee,
                                       KDR_AttendeeNames& names) {
  KDR_Database* db = Database();
  BK_LIST list = event->ReadAttendances(m_cache);
  if (list == nullptr || db == nullptr) {
    if (list != nullptr) BK_ListDestroy(&list);
    return 0;  // reported by the data layer
  }
  uint32_t rc = 0;
  VELAPI_xEvInstAttId id;
  VELAPI_EventAttendance att;
  for (uint32_t walk = BK_ListGetFirst(list, &id, &att); walk == 0 && rc == 0;
       walk = BK_ListGetNext(list, &id, &att)) {
    const VELAPI_xItemId& item = att.xEvInstAttId.xItemId;
    // Leaving the iteration this way still runs the loop's BK_ListGetNext, so skipped attendances
    // do not stall the walk.
    if (xItemIdIsEqual(&item, &attendee)) continue;
    VELAPI_Item record = {};
    uint16_t type = 0;
    uint32_t code = qvtext::Guard([&] {
      db->ItemGetById(item, record);
      db->ItemTypeGet(item, type);
    });
    // An item that no longer exists, or one of another node that this
    // session cannot read, is left out.
    if (code == 0x13205 || code == API_WRONG_NODE) continue;
    if (code != 0) {
      rc = code;
      // Leaves the loop without returning, so that the list is still destroyed below.
      break;
    }
    // The attending reply counts only once the attendance is confirmed: without confirmation a
    // person goes to the unconfirmed list whatever the other flag holds.
    const bool replied = att.reply[EVATT_REPLY_CONFIRMED] != 0;
    const bool accepted = att.reply[EVATT_REPLY_ATTENDING] != 0;
    char name[275] = "";
    // Items of type 1 share one list whatever their answer, so the answer is written into the
    // name: " (?)" without a reply, the refusal word in brackets when declined, nothing when
    // accepted.
    if (type == 1) {
      rc = qvtext::Guard([&] { db->ItemNameFormat(record, "%re", name, 200); });
      std::string text = name;
      if (!replied) {
        text += " (?)";
      } else if (!accepted) {
        KDR_String refused;
        refused.LoadString(21093);
        text += std::string("(") + refused.GetBuffer() + ")";
      }
      names.resources.push_back(text);
    } else {
      // If formatting fails an entry is still pushed, but rc ends the walk and AddAttendees then
      // prints none of the lists.
      rc = qvtext::Guard([&] { db->ItemNameFormat(record, "%gn %sn", name, 274); });
      if (!replied)
        names.unconfirmed.push_back(name);
      else if (accepted)
        names.attending.push_back(name);
      else
        names.notAttending.push_back(name);
    }
  }
  BK_ListDestroy(&list);
  for (auto* l : {&names.attending, &names.unconfirmed, &names.notAttending, &names.resources})
    std::sort(l->begin(), l->end());
  return rc;
}

namespace {

// The attendee count, or the four lists of names under their labels.
uint32_t AddAttendees(KDR_TextJob& job, KDR_Event* event, uint16_t flags) {
  const KDR_TextOptions& o = job.GetTextOptions();
  uint32_t count = event->GetInstance().attendees;
  uint32_t rc = 0;
  // Only the low 16 bits of the limit count. With a limit of 10, ten attendees are listed by name
  // and eleven give just "11."; a limit of 0 lists no names at all.
  if (count > (o.AttendeeLimit & 0xFFFF)) {
    rc = job.AddStyledText(kRegular, " ", 0);
    if (rc == 0) rc = job.AddLabel(21087);
    char number[16];
    std::snprintf(number, sizeof(number), "%u.", count);
    if (rc == 0) rc = job.AddStyledText(kRegular, number, 0);
    return rc;
  }
  KDR_AttendeeNames names;
  VELAPI_xEvInstAttId att;
  event->GetAttIdTo(att);
  rc = job.CollectAttendees(event, att.xItemId, names);
  // The heading form starts from the outermost level; AddNameList then indents and unindents
  // around each list, so the four headings line up.
  if (rc == 0 && (flags & 4) != 0) rc = job.ResetIndent();
  if (rc == 0) rc = job.AddNameList(21141, names.attending, flags);
  if (rc == 0) rc = job.AddNameList(21095, names.unconfirmed, flags);
  if (rc == 0) rc = job.AddNameList(21088, names.notAttending, flags);
  if (rc == 0) rc = job.AddNameList(21089, names.resources, flags);
  return rc;
}

}  // namespace

uint32_t KDR_TextJob::AddMeeting(KDR_Event* event) {
  uint32_t level = 0;
  uint32_t rc = ViewLevel(event, m_cache, &level);
  // Any level other than 1 and 3 returns 0 here with nothing added, so the entry leaves no blank
  // line.
  if (rc != 0 || (level != 1 && level != 3)) return rc;
  const KDR_TextOptions& o = m_options;
  const uint8_t timeStyle = o.BoldTimes != 0 ? kBold : kRegular;
  // A frame starts where the title stands: after the times, or on the
  // line below the title; level 1 (times only) is not framed.
  const bool framed = o.FrameEntries != 0 && level == 3;
  // The Indent after the start time is made even when that time is hidden, which keeps the end
  // time in its place. The one after the end time depends on its switch, so the title stands at
  // level 3 with end times and at level 2 without.
  if (o.TimeColumns != 0) {
    rc = ResetIndent();
    if (rc == 0) rc = Indent();
    if (rc == 0 && o.ShowStartTime != 0) rc = AddStartTime(event, timeStyle);
    if (rc == 0) rc = Indent();
    if (rc == 0 && o.ShowEndTime != 0) {
      rc = AddEndTime(event, timeStyle);
      if (rc == 0) rc = Indent();
    }
  } else {
    rc = AddTimeRange(event, o.ShowStartTime, o.ShowEndTime, timeStyle);
    if (rc == 0 && (o.ShowStartTime != 0 || o.ShowEndTime != 0))
      rc = AddStyledText(kRegular, " ", 0);
  }
  // Exactly one of the two places that add kFrameStart applies to a framed entry, chosen by
  // TitleAboveFrame; kFrameEnd near the end closes either.
  if (rc == 0 && framed && o.TitleAboveFrame == 0) rc = AddIcon(kFrameStart);
  if (rc != 0) return rc;
  if (level == 1) return AddLineBreak();

  // Priority 0 is also shown by a bold title, whether or not ShowPriority is set.
  rc = AddTitle(event, event->GetPriority() == 0 ? kBold : kRegular);
  if (rc == 0 && o.TitleAboveFrame != 0) rc = AddLineBreak();
  if (rc == 0 && framed && o.TitleAboveFrame != 0) rc = AddIcon(kFrameStart);
  if (rc == 0) rc = AddStyledText(kRegular, "", 0);
  if (rc == 0 && o.ShowPriority != 0) rc = AddPriority(event);
  if (rc == 0 && o.ShowLocation != 0) rc = AddLocation(event, 1);
  // The limit is cut to 16 bits, so the option has to stay at or below 65535.
  if (rc == 0 && o.ShowDescription != 0)
    rc = AddDescription(event, static_cast<uint16_t>(o.DescriptionLimit),
                        o.LabelDescription != 0 ? 1 : 0);
  VELAPI_xEvInstAttId att;
  event->GetAttIdTo(att);
  if (rc == 0 && o.ShowOwner != 0) rc = AddOwner(event->GetOwnerId(), att.xItemId);
  if (rc == 0 && o.ShowAttendees != 0) rc = AddAttendees(*this, event, 1);
  if (rc == 0 && framed) rc = AddIcon(kFrameEnd);
  if (rc == 0) rc = AddLineBreak();
  return rc;
}

uint32_t KDR_TextJob::AddNote(KDR_Event* event, uint16_t dayId) {
  uint32_t level = 0;
  uint32_t rc = ViewLevel(event, m_cache, &level);
  // Level 1 adds nothing here, unlike in AddMeeting, as a note has no times to show.
  if (rc != 0 || level != 3) return rc;
  const KDR_TextOptions& o = m_options;
  if (o.TimeColumns != 0) {
    rc = ResetIndent();
    if (rc == 0) rc = Indent();
  }
  if (rc == 0 && o.ShowKindHeading != 0) {
    // A reminder due as the day starts, or as it ends (a later entry
    // listed on this day for its reminder), makes the entry upcoming.
    uint16_t heading = 0;
    // The reminder test has to come first: a day event whose reminder is due gets the upcoming
    // heading and not its own.
    if (event->IsReminderDue(DayStartUtc(dayId)) || event->IsReminderDue(DayEndUtc(dayId)))
      heading = 21092;
    else if (event->IsDayEvent())
      heading = 21090;
    else if (event->IsHoliday())
      heading = 21091;
    else if (event->IsNote())
      heading = 21094;
    else
      ReportInternalError("KDR_TextJob", 100);
    if (heading != 0) rc = AddMessage(kItalic, heading, 0);
    if (rc == 0) rc = AddStyledText(kItalic, ":", 0);
  }
  if (rc == 0) {
    // Together with the first Indent this makes level 3 with end times and level 2 without, the
    // same as in AddMeeting, so titles of notes and meetings line up.
    if (o.TimeColumns != 0) {
      rc = Indent();
      if (rc == 0 && o.ShowEndTime != 0) rc = Indent();
    } else {
      rc = AddStyledText(kRegular, " ", 0);
    }
  }
  if (rc == 0) rc = AddStyledText(kRegular, event->GetEvent().title, 0);
  // The location is printed whenever there is one; ShowLocation has no say for notes.
  if (rc == 0 && event->GetInstance().location[0] != '\0') {
    rc = AddStyledText(kRegular, " ", 0);
    if (rc == 0) rc = AddLabel(21083);
    if (rc == 0) rc = AddStyled(kRegular, event->GetInstance().location, kSentence);
  }
  if (rc == 0 && o.ShowDescription != 0)
    rc = AddDescription(event, static_cast<uint16_t>(o.DescriptionLimit), 1);
  if (rc == 0 && o.ShowOwner != 0 && !event->IsHoliday()) {
    VELAPI_xEvInstAttId att;
    event->GetAttIdTo(att);
    rc = AddOwner(event->GetOwnerId(), att.xItemId);
  }
  if (rc == 0) rc = AddLineBreak();
  return rc;
}

// Builds the page in sections, each starting with ResetIndent so that it does not depend on the
// indent the one before left behind. The text ends still indented, so whatever is appended next
// has to set its own level.
uint32_t KDR_TextJob::AddMeetingDetails(KDR_Event* event) {
  uint32_t level = 0;
  uint32_t rc = ViewLevel(event, m_cache, &level);
  if (rc != 0 || (level != 1 && level != 3)) return rc;
  rc = ResetIndent();
  if (rc == 0) rc = AddMessage(kBold, 21117, 0);
  if (rc == 0) rc = AddLineBreak();
  if (rc == 0) rc = Indent();
  if (rc != 0) return rc;
  // Level 1 keeps only the first heading, followed by an empty line.
  if (level == 1) return AddLineBreak();

  const KDR_TextOptions& o = m_options;
  uint16_t classLabel = event->IsDayEvent() ? 21090
                        : event->IsHoliday() ? 21091
                        : event->IsNote()    ? 21094
                                             : 0;
  if (classLabel != 0) {
    KDR_String label;
    label.LoadString(classLabel);
    std::string text = std::string(label.GetBuffer()) + ": ";
    rc = AddStyledText(kItalic, text.c_str(), 0);
  }
  if (rc == 0) rc = AddStyledText(kRegular, event->GetEvent().title, 0);
  if (rc == 0) rc = AddStyledText(kRegular, " ", 0);
  if (rc == 0) rc = AddLocation(event, 1);
  if (rc == 0) rc = AddLineBreak(2);

  if (rc == 0) rc = ResetIndent();
  if (rc == 0) rc = AddMessage(kBold, 21118, 0);
  if (rc == 0) rc = AddLineBreak();
  if (rc == 0) rc = Indent();
  if (rc == 0) {
    // The inverse of the day-start calculation: local minutes 2880 to 4319 all give day 3. The
    // conversion to local time comes first, since a start near midnight can fall on another day in
    // UTC.
    uint16_t day = static_cast<uint16_t>(
        KDR_DateAndTime::UtcToLocal(event->GetStartTime()) / 1440u + 1u);
    char date[128];
    KDR_DateAndTime::FormatDayId(day, 20100, date, sizeof(date));
    rc = AddStyledText(kRegular, date, 0);
    if (rc == 0) rc = AddStyledText(kRegular, ". ", 0);
  }
  // Day events, holidays and notes get the date alone.
  if (rc == 0 && event->IsNormalEvent()) {
    rc = AddTimeRange(event, o.ShowStartTime, o.ShowEndTime, kRegular);
    if (rc == 0) rc = AddStyledText(kRegular, ".", 0);
  }
  if (rc == 0) rc = AddLineBreak(2);

  // Checked here as well as in AddDescription, so that the indent is reset only when a description
  // may follow.
  if (rc == 0 && event->IsCommentAvailable()) {
    rc = ResetIndent();
    // 65535 is the largest limit the parameter can carry; DescriptionLimit applies to the lists,
    // not to this page.
    if (rc == 0) rc = AddDescription(event, 65535, 4);
  }
  if (rc == 0 && !event->IsHoliday()) rc = AddAttendees(*this, event, 4);
  if (rc == 0 && o.ShowLinkedTasks != 0) {
    rc = ResetIndent();
    if (rc == 0) rc = AddLinkedTasks(event, 4);
  }

  if (rc == 0) rc = ResetIndent();
  if (rc == 0) rc = AddMessage(kBold, 21119, 0);
  if (rc == 0) rc = AddLineBreak();
  if (rc == 0) rc = Indent();
  if (rc == 0 && !event->IsHoliday()) {
    VELAPI_xEvInstAttId att;
    event->GetAttIdTo(att);
    rc = AddOwner(event->GetOwnerId(), att.xItemId);
    if (rc == 0) rc = AddStyledText(kRegular, " ", 0);
  }
  // Every class but notes states its priority, 2 included. Values above 4 are shown as 4, which
  // keeps the table index in range.
  if (rc == 0 && !event->IsNote()) {
    rc = AddLabel(21099);
    uint16_t p = std::min<uint16_t>(event->GetPriority(), 4);
    if (rc == 0) rc = AddMessage(kRegular, kPriorityIds[p], kSentence);
    if (rc == 0) rc = AddStyledText(kRegular, " ", 0);
  }
  if (rc == 0) rc = AddLabel(21120);
  if (rc == 0) {
    // The same clamp for the security table: a level of 7 prints the text of level 4.
    uint32_t s = std::min<uint32_t>(event->GetSecurityLevel(), 4);
    rc = AddMessage(kRegular, kEventSecurityIds[s], kSentence);
  }
  return rc;
}

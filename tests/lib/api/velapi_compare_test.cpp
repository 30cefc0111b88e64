// Record compares: one-field mutations against a base record. Every
// compared field, changed alone, makes the records differ (in the direction
// of the change); every field that is not compared, changed alone, leaves
// them equal.
//
// The base record is every byte 'A', so that no text ends early and every
// number is non-zero; a mutation raises one byte to 'B'.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "lib/api/velapi_compare.h"

namespace {

// Tests record compares by changing one byte at a time and looking at the sign of the result in
// both directions. Each table row gives a label, a byte offset (mostly worked out by AT) and
// whether the compare should notice a change there; CheckMutations builds the two records and runs
// the rows. The tables thus spell out which fields count, and a field added to or dropped from a
// compare needs its row changed too. Null pointers, key equality and text ends are checked with
// hand-made records instead.
struct Mutation {
  const char* field;
  size_t offset;
  bool compared;
};

// Runs each row against a fresh copy of the base record and compares base with copy, then copy
// with base. Since 'B' is greater than 'A' and both are below 128, raising any byte of a number
// makes it larger whatever the byte order or signedness: a u16 goes from 0x4141 to 0x4142 or
// 0x4241. The record must be plain data, as it is filled and changed bytewise.
template <typename Record>
void CheckMutations(const char* name, BK_CMPFUNC cmp,
                    const std::vector<Mutation>& mutations) {
  Record base;
  // This leaves the texts without a terminator, so a compare has to stop at the field's width by
  // itself. One that read on into the terminator place would be caught by the rows that expect no
  // difference there.
  memset(&base, 'A', sizeof base);
  // A record must equal itself first; otherwise the signs found below would say nothing about the
  // changed byte.
  EXPECT_EQ(cmp(&base, &base, sizeof base), 0) << name;
  for (const Mutation& m : mutations) {
    // Guards the write below against an offset outside the record. A failure leaves this function
    // and skips the remaining rows, but the calling test goes on with its next statement.
    ASSERT_LT(m.offset, sizeof(Record)) << name << " " << m.field;
    // Starting from the base again keeps changes from adding up, so a difference can come from
    // this row's byte alone.
    Record changed = base;
    reinterpret_cast<unsigned char*>(&changed)[m.offset] = 'B';
    // Both directions are needed: a compare that returned -1 for any difference would pass the
    // forward check alone.
    int forward = cmp(&base, &changed, sizeof base);
    int backward = cmp(&changed, &base, sizeof base);
    if (m.compared) {
      EXPECT_LT(forward, 0) << name << ": " << m.field;
      EXPECT_GT(backward, 0) << name << ": " << m.field;
    } else {
      EXPECT_EQ(forward, 0) << name << ": " << m.field;
      EXPECT_EQ(backward, 0) << name << ": " << m.field;
    }
  }
}

// The offset of a field, plus a byte within it.
#define AT(Record, field, plus) (offsetof(Record, field) + (plus))

}  // namespace

TEST(RecordCompare, Item) {
  using R = VELAPI_Item;
  // These two members are addressed by plain byte positions, so the numbers in the rows depend on
  // the layout of the packed texts. The surname takes 0 to 39 with its terminator at 40, and the
  // given name starts at 41. In the organisation part the fourth unit starts at 99 and the
  // organisation at 132, whose 64 characters end at 195 with the terminator at 196.
  const size_t name = offsetof(R, x400_name), org = offsetof(R, x400_org);
  // The resource name's offset adds up the widths of the texts before it, terminators included: 16
  // + 129 + 11 + 21 + 21 + 6 + 33 = 237. Changing one of those widths moves the texts behind it,
  // and these rows with them.
  const size_t texts = offsetof(R, texts);
  CheckMutations<R>("ItemCompare", ItemCompare, {
      {"item number", AT(R, ItemKey.number, 0), true},
      {"item node", AT(R, ItemKey.node, 1), true},
      {"member 2 ({u32, u16})", AT(R, id_pair.number, 0), false},
      {"member 2 node", AT(R, id_pair.node, 0), false},
      {"class", AT(R, item_class, 0), true},
      {"member 4", AT(R, word, 3), true},
      {"member 5, first u16", AT(R, new_entries_check.flag, 0), true},
      {"member 5, second u16", AT(R, new_entries_check.interval, 1), true},
      {"member 6 (work hours)", AT(R, work_hours.word, 0), false},
      {"member 6, a day", AT(R, work_hours.days[6].minutes[3], 0), false},
      {"member 7 (agenda settings)", AT(R, agenda.word, 0), false},
      {"member 7, last byte", AT(R, agenda.time_format, 0), false},
      {"member 8", AT(R, notification, 0), true},
      {"surname", name + 0, true},
      {"surname, 40th character", name + 39, true},
      {"surname terminator place", name + 40, false},
      {"given name", name + 41, true},
      {"initials", name + 58, true},
      {"generation", name + 64, true},
      {"generation terminator place", name + 67, false},
      {"unit 1", org + 0, true},
      {"unit 4", org + 99, true},
      {"organisation", org + 132, true},
      {"organisation, 64th character", org + 195, true},
      {"organisation terminator place", org + 196, false},
      {"country", org + 197, true},
      {"administration domain", org + 201, true},
      {"private domain", org + 218, true},
      {"private domain terminator place", org + 234, false},
      {"first reminder flag", AT(R, reminders[0].flags, 0), true},
      {"first reminder lead", AT(R, reminders[0].lead_minutes, 0), true},
      {"second reminder flag", AT(R, reminders[1].flags, 0), false},
      {"second reminder lead", AT(R, reminders[1].lead_minutes, 2), false},
      {"third reminder", AT(R, reminders[2].lead_minutes, 0), false},
      {"password required", AT(R, password_required, 0), true},
      {"member 13", AT(R, byte13, 0), true},
      {"password text", texts + 0, true},
      {"password terminator place", texts + 15, false},
      {"address", texts + 16, true},
      {"address, 128th character", texts + 16 + 127, true},
      {"resource name", texts + 16 + 129 + 11 + 21 + 21 + 6 + 33, true},
      {"last text", texts + 281, true},
      {"last text terminator place", texts + 301, false},
      {"member 15", AT(R, pair15.number, 0), false},
      {"member 16", AT(R, byte16, 0), true},
      {"time zone", AT(R, time_zone, 0), true},
      {"member 18", AT(R, id_pair18.number, 0), false},
  });
}

TEST(RecordCompare, Event) {
  using R = VELAPI_Event;
  // Byte 6 of the event id lies behind the four-byte number and two-byte node, so it is padding
  // and must not count. In the attachment, the second word, the second text and the name's 33rd
  // character are left out, while the fields around them count.
  CheckMutations<R>("EventCompare", EventCompare, {
      {"event number", AT(R, xEventId.number, 0), true},
      {"event node", AT(R, xEventId.node, 0), true},
      {"event id padding", AT(R, xEventId, 6), false},
      {"owner", AT(R, owner.number, 0), true},
      {"creator", AT(R, creator.node, 0), true},
      {"comment size", AT(R, comment_size, 0), true},
      {"member 5", AT(R, word5, 0), true},
      {"member 6", AT(R, word6, 0), true},
      {"last writer", AT(R, last_writer.number, 1), true},
      {"member 8", AT(R, word8, 0), true},
      {"security level", AT(R, security_level, 0), true},
      {"member 10, first", AT(R, pair10[0], 0), true},
      {"member 10, second", AT(R, pair10[1], 0), true},
      {"class", AT(R, event_class, 0), true},
      {"member 12", AT(R, word12, 0), true},
      {"priority", AT(R, priority, 0), true},
      {"member 14", AT(R, byte14, 0), true},
      {"member 15", AT(R, byte15, 0), true},
      {"attachment word 1", AT(R, attachment.words[0], 0), true},
      {"attachment word 2", AT(R, attachment.words[1], 0), false},
      {"attachment word 3", AT(R, attachment.words[2], 0), true},
      {"attachment byte", AT(R, attachment.flag, 0), true},
      {"attachment last word", AT(R, attachment.word4, 0), true},
      {"attachment name", AT(R, attachment.name, 0), true},
      {"attachment name, 32nd character", AT(R, attachment.name, 31), true},
      {"attachment name, 33rd character", AT(R, attachment.name, 32), false},
      {"attachment second text", AT(R, attachment.text2, 0), false},
      {"title", AT(R, title, 0), true},
      {"title, 64th character", AT(R, title, 63), true},
      {"title terminator place", AT(R, title, 64), false},
  });
}

TEST(RecordCompare, EventInstance) {
  using R = VELAPI_EventInstance;
  // The final byte of both texts counts here: location byte 32 and title byte 64. That differs
  // from EventCompare, where title byte 64 is ignored, so the two compares cannot share one rule
  // for text widths.
  CheckMutations<R>("EventInstanceCompare", EventInstanceCompare, {
      {"member 1", AT(R, word1, 0), true},
      {"event number", AT(R, xInstanceId.xEventId.number, 0), true},
      {"event node", AT(R, xInstanceId.xEventId.node, 0), true},
      {"instance number", AT(R, xInstanceId.instance, 0), true},
      {"member 3", AT(R, word3, 0), true},
      {"status flags", AT(R, status_flags, 0), true},
      {"member 5", AT(R, byte5, 0), true},
      {"start", AT(R, start, 0), true},
      {"duration", AT(R, duration, 0), true},
      {"attendees", AT(R, attendees, 0), true},
      {"member 6.4", AT(R, word6_4, 0), false},
      {"location", AT(R, location, 0), true},
      {"location, last byte", AT(R, location, 32), true},
      {"title", AT(R, title, 0), true},
      {"title, last byte", AT(R, title, 64), true},
  });
}

namespace {

// One table serves both attendance compares, which differ just in the two reminder rows;
// with_reminder sets what those rows expect. Of the eight reply bytes, the fifth, seventh and
// eighth are ignored by both, as is the second item id of member 4.
std::vector<Mutation> AttendanceMutations(bool with_reminder) {
  using R = VELAPI_EventAttendance;
  return {
      {"event number", AT(R, xEvInstAttId.xInstanceId.xEventId.number, 0), true},
      {"instance number", AT(R, xEvInstAttId.xInstanceId.instance, 0), true},
      {"attendee", AT(R, xEvInstAttId.xItemId.node, 0), true},
      {"member 2", AT(R, word2, 0), false},
      {"member 3", AT(R, word3, 0), false},
      {"first item id of member 4", AT(R, items4[0].number, 0), true},
      {"second item id of member 4", AT(R, items4[1].number, 0), false},
      {"start", AT(R, start, 0), true},
      {"duration", AT(R, duration, 0), true},
      {"reminder flag", AT(R, reminder.flags, 0), with_reminder},
      {"reminder lead", AT(R, reminder.value, 0), with_reminder},
      {"member 8", AT(R, word8, 0), false},
      {"flag word", AT(R, flags9, 0), true},
      {"reply byte 1", AT(R, reply, 0), true},
      {"reply byte 2", AT(R, reply, 1), true},
      {"reply byte 3 (confirmed)", AT(R, reply, 2), true},
      {"reply byte 4 (attending)", AT(R, reply, 3), true},
      {"reply byte 5", AT(R, reply, 4), false},
      {"reply byte 6 (time accepted)", AT(R, reply, 5), true},
      {"reply byte 7", AT(R, reply, 6), false},
      {"reply byte 8", AT(R, reply, 7), false},
  };
}

}  // namespace

TEST(RecordCompare, EventAttendance) {
  CheckMutations<VELAPI_EventAttendance>("EventAttendCompare", EventAttendCompare,
                                         AttendanceMutations(true));
  // To the brief compare, two attendances that differ in their reminder alone are equal, so it
  // cannot be used to notice a changed reminder.
  CheckMutations<VELAPI_EventAttendance>(
      "EventAttendCompareBrief", EventAttendCompareBrief, AttendanceMutations(false));
}

TEST(RecordCompare, Task) {
  using R = VELAPI_Task;
  // Member 16 is ignored although member 15, also a number with a node, counts. The attachment
  // rows expect what they do for events: the first word counts, the second word and the name's
  // 33rd character do not. The title is compared through its 128th character, at offset 127.
  CheckMutations<R>("TaskCompare", TaskCompare, {
      {"task number", AT(R, xTaskId.number, 0), true},
      {"task node", AT(R, xTaskId.node, 0), true},
      {"owner", AT(R, owner, 0), true},
      {"item 3", AT(R, items[0], 0), true},
      {"item 5", AT(R, items[2], 3), true},
      {"task id 6", AT(R, task_ids[0].number, 0), true},
      {"task id 7 node", AT(R, task_ids[1].node, 0), true},
      {"member 8", AT(R, word8, 0), true},
      {"security level", AT(R, security_level, 0), true},
      {"member 10", AT(R, word10, 0), true},
      {"member 11", AT(R, word11, 0), true},
      {"member 12", AT(R, word12, 0), true},
      {"member 13", AT(R, byte13, 0), true},
      {"member 14", AT(R, word14, 0), true},
      {"member 15 number", AT(R, id15.number, 0), true},
      {"member 15 node", AT(R, id15.node, 0), true},
      {"member 16 number", AT(R, id16.number, 0), false},
      {"member 16 node", AT(R, id16.node, 0), false},
      {"attachment word 1", AT(R, attachment.words[0], 0), true},
      {"attachment word 2", AT(R, attachment.words[1], 0), false},
      {"attachment name, 33rd character", AT(R, attachment.name, 32), false},
      {"member 18", AT(R, word18, 0), true},
      {"title", AT(R, title, 0), true},
      {"title, 128th character", AT(R, title, 127), true},
      {"member 20", AT(R, words20[0], 0), true},
      {"member 23", AT(R, words20[3], 0), true},
      {"priority", AT(R, priority, 0), true},
      {"completion time", AT(R, completion_time, 0), true},
      {"must-start time", AT(R, must_start_time, 0), true},
      {"start reminder flag", AT(R, start_reminder.flags, 0), true},
      {"start reminder lead", AT(R, start_reminder.value, 0), true},
      {"due time", AT(R, due_time, 0), true},
      {"due reminder flag", AT(R, due_reminder.flags, 0), true},
      {"due reminder lead", AT(R, due_reminder.value, 0), true},
      {"member 30", AT(R, byte30, 0), true},
      {"status", AT(R, status, 0), true},
      {"member 32", AT(R, byte32, 0), true},
      {"member 33", AT(R, word33, 0), true},
      {"linked event", AT(R, linked.xInstanceId.xEventId.number, 0), true},
      {"linked attendee", AT(R, linked.xItemId.number, 0), true},
  });
}

TEST(RecordCompare, GroupAndMember) {
  using G = VELAPI_Group;
  // The two texts end differently: the name counts up to byte 31 and its terminator place at 32 is
  // ignored, whereas the last byte of the other text, 127, still counts.
  CheckMutations<G>("GroupCompare", GroupCompare, {
      {"member 1", AT(G, word, 0), true},
      {"kind", AT(G, kind, 0), true},
      {"group number", AT(G, xGroupId.number, 0), true},
      {"group node", AT(G, xGroupId.node, 0), true},
      {"item 1", AT(G, item1, 0), true},
      {"item 2", AT(G, item2, 2), true},
      {"name", AT(G, name, 0), true},
      {"name, 32nd character", AT(G, name, 31), true},
      {"name terminator place", AT(G, name, 32), false},
      {"text", AT(G, text, 0), true},
      {"text, last byte", AT(G, text, 127), true},
  });
  using M = VELAPI_GroupMember;
  CheckMutations<M>("MemberCompare", MemberCompare, {
      {"member 1", AT(M, word1, 0), true},
      {"member 2", AT(M, word2, 0), true},
      {"item", AT(M, xItemId, 0), true},
      {"group number", AT(M, xGroupId.number, 0), true},
      {"group node", AT(M, xGroupId.node, 0), true},
  });
}

TEST(RecordCompare, AddressBook) {
  using R = VELAPI_AddressBook;
  CheckMutations<R>("AddressBookCompare", AddressBookCompare, {
      {"member 1", AT(R, word, 0), true},
      {"type", AT(R, type, 0), true},
      {"book number", AT(R, xAddressBookId.number, 0), true},
      {"book node", AT(R, xAddressBookId.node, 0), true},
      {"member 4", AT(R, item, 0), true},
      {"owner", AT(R, owner, 0), true},
      {"time", AT(R, created, 0), false},
      {"name", AT(R, name, 0), true},
      {"name terminator place", AT(R, name, 64), false},
      {"member 8", AT(R, text8, 0), false},
      {"member 9", AT(R, texts9[0], 0), true},
      {"member 12, 64th character", AT(R, texts9[3], 63), true},
  });
  // This compare looks at other fields than AddressBookCompare does. It ignores member 4 and
  // member 9, which count above, and notices member 8, which is ignored above. Two books can
  // therefore be equal to one compare and different to the other.
  CheckMutations<R>("AddressBookCompareWithNull", AddressBookCompareWithNull, {
      {"member 1", AT(R, word, 0), true},
      {"type", AT(R, type, 0), true},
      {"book node", AT(R, xAddressBookId.node, 0), true},
      {"member 4", AT(R, item, 0), false},
      {"owner", AT(R, owner, 0), true},
      {"member 8", AT(R, text8, 0), true},
      {"member 8, 128th character", AT(R, text8, 127), true},
      {"member 9", AT(R, texts9[0], 0), false},
      {"name", AT(R, name, 0), true},
  });
  VELAPI_AddressBook book;
  // An all-zero book shows that a null pointer sorts before even an empty record, rather than
  // being treated as equal to one.
  memset(&book, 0, sizeof book);
  EXPECT_EQ(AddressBookCompareWithNull(nullptr, nullptr), 0);
  EXPECT_LT(AddressBookCompareWithNull(nullptr, &book), 0);
  EXPECT_GT(AddressBookCompareWithNull(&book, nullptr), 0);
}

TEST(RecordCompare, ItemPairs) {
  using R = VELAPI_ItemPairRec;
  CheckMutations<R>("ItemPairRecCompare", ItemPairRecCompare, {
      {"first", AT(R, first, 0), true},
      {"second", AT(R, second, 3), true},
      {"word 1", AT(R, words[0], 0), true},
      {"word 5", AT(R, words[4], 3), true},
  });
  VELAPI_ItemPairKey a = {{1, 2}, {3, 4}, 5}, b = a;
  EXPECT_TRUE(xItemPairKeyIsEqual(&a, &b));
  b.word = 6;
  EXPECT_FALSE(xItemPairKeyIsEqual(&a, &b));
  // Restoring b undoes the changed word, so that the node of the second id is the sole difference
  // in the next check.
  b = a;
  b.second.node = 9;
  EXPECT_FALSE(xItemPairKeyIsEqual(&a, &b));
}

TEST(RecordCompare, TextsCompareUnsignedBytesAndStopAtTheEnd) {
  // A title with a byte above 127 sorts after a plain letter; texts equal up
  // to their terminator are equal whatever follows it.
  VELAPI_Event a, b;
  // Both records start out the same in the compared fields, which leaves the titles to decide the
  // results below.
  EventSetNull(nullptr, &a);
  EventSetNull(nullptr, &b);
  strcpy(a.title, "Review");
  strcpy(b.title, "Review");
  // "Review" ends with its terminator at index 6, so index 10 lies behind the text. A compare of
  // the whole field by bytes would see the 'x' and report a difference.
  b.title[10] = 'x';
  EXPECT_EQ(EventCompare(&a, &b), 0);
  // 0xC4 is 196 as an unsigned byte and sorts after 'R', which is 82. Read as a signed char it
  // would be -60 and sort before it, turning both results below around.
  b.title[0] = static_cast<char>(0xC4);
  EXPECT_LT(EventCompare(&a, &b), 0);
  EXPECT_GT(EventCompare(&b, &a), 0);
}

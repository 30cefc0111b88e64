// Record layouts against the transport's structure tables, the record lists
// and the event record rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/api/api_session.h"
#include "lib/api/velapi_addrbook.h"
#include "lib/api/velapi_compare.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_lists.h"
#include "lib/api/velapi_security.h"
#include "lib/api/velapi_task.h"
#include "lib/transport/tr_struct.h"
#include "lib/transport/tr_tables.h"

namespace {

// The aligned description of an application structure, or empty.
std::string Aligned(uint32_t id) {
  // AppStructsGet hands back two parallel arrays and their length: ids[i] names the structure that
  // descriptions[i] describes.
  const uint32_t* ids;
  const char* const* descriptions;
  uint32_t count;
  AppStructsGet(&ids, &descriptions, &count);
  for (uint32_t i = 0; i < count; ++i) {
    if (ids[i] != id) continue;
    char* aligned = nullptr;
    // A description that cannot be aligned gives the same empty string as an unknown id, so a
    // caller cannot tell the two apart.
    if (Aligner(descriptions[i], &aligned) != 0) return "";
    // The text is copied before the free because Aligner allocates its result and leaves the
    // caller to release it.
    std::string out = aligned;
    free(aligned);
    return out;
  }
  return "";
}

// A byte expected at a wire offset after packing.
struct WireByte {
  // A label for the failure message; nothing looks the field up by this name.
  const char* field;
  // Counts from the start of the packed record, where no alignment padding exists, so it can be
  // smaller than the member's offset in memory.
  uint32_t wire_offset;
  uint8_t value;
};

}  // namespace

// Every record packs through its wire structure: the structure's memory size
// is the record's size, and a marker placed in a named field lands at the
// field's wire offset.
TEST(RecordLayout, RecordsPackAtTheirWireOffsets) {
  // Each record is zeroed first, so members without a marker pack as zeros. Wide members get a
  // different value in each byte to expose the byte order: owner number 0x0102 must give 0x01 at
  // offset 6 and 0x02 at offset 7, high byte first. A small value such as 4 therefore shows up in
  // the last byte of its field.
  VELAPI_Event event;
  memset(&event, 0, sizeof event);
  event.owner.number = 0x0102;
  event.last_writer.node = 0x0304;
  event.security_level = 4;
  event.event_class = 3;
  event.priority = 2;
  event.byte14 = 1;
  event.byte15 = 24;
  event.attachment.words[2] = 0x77;
  event.attachment.name[0] = 'N';
  // The second text starts 129 bytes after the attachment name on the wire, so with the name at 69
  // this marker is expected at 198.
  event.attachment.text2[0] = 'M';
  event.title[0] = 'T';

  VELAPI_EventInstance inst;
  memset(&inst, 0, sizeof inst);
  inst.xInstanceId.instance = 0x0A0B;
  inst.status_flags = 1;
  inst.start = 0x01020304;
  inst.attendees = 2;
  inst.location[0] = 'L';
  inst.title[0] = 'T';

  VELAPI_EventAttendance att;
  memset(&att, 0, sizeof att);
  att.xEvInstAttId.xItemId.number = 0x1234;
  // The second element is marked rather than the first, which checks the element stride too: its
  // node ends at offset 27, directly before the start time at 28.
  att.items4[1].node = 0x55;
  att.start = 0xAABBCCDD;
  att.reminder.flags = 8;
  // On the wire the lead follows its flag byte without a gap: the flag is at 36, the four lead
  // bytes are 37 to 40, and the value 15 sits in the last of them.
  att.reminder.value = 15;
  att.flags9 = 1;
  att.reply[0] = 1;
  // The first and sixth reply bytes are expected at 49 and 54, five apart, so the reply must pack
  // as plain consecutive bytes.
  att.reply[5] = 1;

  VELAPI_Task task;
  memset(&task, 0, sizeof task);
  task.owner.number = 0x4142;
  task.id16.number = 0x99;
  // The task's attachment name lies 17 bytes further on than the event's, at 69 + 17 = 86.
  task.attachment.name[0] = 'A';
  task.title[0] = 'T';
  task.priority = 35;
  task.due_reminder.flags = 3;
  task.status = 'd';
  task.linked.xItemId.node = 0x66;

  VELAPI_Group group;
  memset(&group, 0, sizeof group);
  group.xGroupId.node = 0x31;
  group.item2.number = 0x2A;
  group.name[0] = 'G';
  // The last character of the text is marked to pin the end of the record: offset 182 is the final
  // byte of the 183 packed, which puts the start of the text at 182 - 127 = 55.
  group.text[127] = 'z';

  VELAPI_GroupMember member;
  memset(&member, 0, sizeof member);
  member.xItemId.number = 0x12;
  member.xGroupId.node = 0x13;

  VELAPI_AddressBook book;
  memset(&book, 0, sizeof book);
  book.created = 0x11223344;
  book.name[0] = 'B';
  book.text8[0] = 'C';
  book.texts9[3][0] = 'D';

  VELAPI_ItemSecurity sec;
  memset(&sec, 0, sizeof sec);
  sec.key.grantee.node = 0x21;
  sec.key.access_type = 2;
  sec.rights[3] = 0xE4;

  VELAPI_Project project;
  memset(&project, 0, sizeof project);
  project.item.node = 0x07;
  project.name[0] = 'P';

  VELAPI_Attachment attachment;
  memset(&attachment, 0, sizeof attachment);
  attachment.word4 = 0x01020304;
  // Index 128 is the last character of a 129-byte text. It must land at 274, the final byte of the
  // 275 packed, so the text starts at 146.
  attachment.text2[128] = 'E';

  VELAPI_xFHId entry_id = {0x0102, 0x03040506, 0x0708090A};
  VELAPI_xEvInstAttId att_id;
  // The setter takes the node before the event number, while the wire carries the number first:
  // 0x03 is expected at offset 0 and the node's 0x01 at offset 4. Swapping the two arguments would
  // fail here.
  xEvInstAttIdSet(&att_id, 0x0102, 0x03040506, 0x0708, {0x090A, 0x0B0C});
  // The year takes two bytes, high byte first. 2026 is 0x07EA, so 2026 >> 8 gives the 0x07
  // expected at offset 2.
  VELAPI_Date date = {31, 12, 2026};

  struct Case {
    const char* name;
    uint32_t structure;
    void* record;
    // The size in memory, alignment padding included; the packed size below counts just the bytes
    // on the wire.
    uint32_t size;
    uint32_t packed;
    std::vector<WireByte> bytes;
  } cases[] = {
      {"event", 269, &event, sizeof event, 392,
       {{"owner", 6, 0x01}, {"owner", 7, 0x02}, {"last writer", 28, 0x03},
        {"security level", 37, 4}, {"class", 43, 3}, {"priority", 49, 2},
        {"member 14", 50, 1}, {"member 15", 51, 24},
        {"attachment word 3", 63, 0x77}, {"attachment name", 69, 'N'},
        {"attachment second text", 69 + 129, 'M'}, {"title", 327, 'T'}}},
      {"instance", 274, &inst, sizeof inst, 130,
       {{"instance number", 10, 0x0A}, {"status flags", 14, 1},
        {"start", 16, 0x01}, {"start", 19, 0x04}, {"attendees", 27, 2},
        {"location", 32, 'L'}, {"title", 65, 'T'}}},
      {"attendance", 276, &att, sizeof att, 57,
       {{"attendee", 8, 0x12}, {"second item id", 27, 0x55},
        {"start", 28, 0xAA}, {"reminder flag", 36, 8}, {"reminder lead", 40, 15},
        {"flag word", 48, 1}, {"reply byte 1", 49, 1}, {"reply byte 6", 54, 1}}},
      {"task", 306, &task, sizeof task, 535,
       {{"owner", 6, 0x41}, {"member 16", 66, 0x99},
        {"attachment name", 69 + 17, 'A'}, {"title", 348, 'T'},
        {"priority", 493, 35}, {"due reminder flag", 511, 3},
        {"status", 517, 'd'}, {"linked attendee node", 534, 0x66}}},
      {"group", 290, &group, sizeof group, 183,
       {{"group node", 13, 0x31}, {"item 2", 19, 0x2A}, {"name", 22, 'G'},
        {"text", 182, 'z'}}},
      {"group member", 291, &member, sizeof member, 18,
       {{"item", 9, 0x12}, {"group node", 17, 0x13}}},
      {"address book", 318, &book, sizeof book, 480,
       {{"time", 22, 0x11}, {"name", 26, 'B'}, {"member 8", 91, 'C'},
        {"member 12", 415, 'D'}}},
      {"security record", 295, &sec, sizeof sec, 28,
       {{"grantee node", 7, 0x21}, {"access type", 11, 2}, {"rights 4", 27, 0xE4}}},
      {"project", 302, &project, sizeof project, 87,
       {{"item node", 21, 0x07}, {"name", 22, 'P'}}},
      {"attachment", 287, &attachment, sizeof attachment, 275,
       {{"last word", 13, 0x01}, {"last word", 16, 0x04}, {"second text end", 274, 'E'}}},
      {"entry id", 321, &entry_id, sizeof entry_id, 10,
       {{"node", 0, 0x01}, {"number", 2, 0x03}, {"third", 9, 0x0A}}},
      {"attendance id", 285, &att_id, sizeof att_id, 12,
       {{"event number", 0, 0x03}, {"node", 4, 0x01}, {"instance", 6, 0x07},
        {"item number", 8, 0x09}, {"item node", 11, 0x0C}}},
      {"attendance id in entries", 266, &att_id, sizeof att_id, 12,
       {{"instance", 7, 0x08}}},
      {"date", 323, &date, sizeof date, 4,
       {{"day", 0, 31}, {"month", 1, 12}, {"year", 2, 2026 >> 8}}},
  };
  for (Case& c : cases) {
    std::string aligned = Aligned(c.structure);
    // Stops the test at an unknown or unalignable structure, since the sizes and the packing below
    // all depend on this description.
    ASSERT_FALSE(aligned.empty()) << c.name;
    uint32_t alignment, packed, memory;
    ASSERT_EQ(Spaceof(aligned.c_str(), &alignment, &packed, &memory), 0u) << c.name;
    EXPECT_EQ(memory, c.size) << c.name;
    EXPECT_EQ(packed, c.packed) << c.name;
    // The buffer is sized from what Spaceof reports, not from the table, so each wire_offset in a
    // case has to stay below that packed size.
    std::vector<uint8_t> wire(packed);
    ASSERT_EQ(Packer(aligned.c_str(), c.record, wire.data(), SD_PACK), 0u) << c.name;
    // Just the listed offsets are compared; a byte without an entry can change without failing
    // here.
    for (const WireByte& b : c.bytes)
      EXPECT_EQ(wire[b.wire_offset], b.value) << c.name << ": " << b.field;
  }

  // The id records and the security key have the memory sizes of their
  // structures.
  struct Size {
    // These structures are checked for memory size alone and are not packed. A new id record
    // belongs here even when no wire offset is pinned for it.
    uint32_t structure;
    uint32_t size;
  } sizes[] = {{258, sizeof(VELAPI_xItemId)},     {268, sizeof(VELAPI_xEvendId)},
               {305, sizeof(VELAPI_xTaskId)},     {292, sizeof(VELAPI_xGroupId)},
               {301, sizeof(VELAPI_xProjectId)},  {296, sizeof(VELAPI_xAuxId)},
               {319, sizeof(VELAPI_xAddressBookId)}, {284, sizeof(VELAPI_xInstanceId)},
               {307, sizeof(VELAPI_SecurityKey)}, {316, sizeof(VELAPI_TimeAndMisc)},
               {312, VELAPI_TEXT33_SIZE},         {256, sizeof(VELAPI_Item)}};
  for (const Size& s : sizes) {
    std::string aligned = Aligned(s.structure);
    uint32_t alignment, packed, memory;
    ASSERT_EQ(Spaceof(aligned.c_str(), &alignment, &packed, &memory), 0u);
    EXPECT_EQ(memory, s.size) << s.structure;
  }
}

TEST(RecordLists, CreatorsGiveTheElementSizesAndFlags) {
  struct Case {
    const char* name;
    uint32_t (*create)(BK_LIST*);
    uint32_t id_size;
    // Zero marks a list that holds keys without records, such as the field names, whose 65-byte
    // text is the id itself.
    uint32_t data_size;
    uint32_t flags;
  } cases[] = {
      {"ItemListCreate", ItemListCreate, 4, 780, 8},
      {"EventListCreate", EventListCreate, 8, 404, 8},
      {"EventInstanceListCreate", EventInstanceListCreate, 12, 136, 8},
      {"EventAttendListCreate", EventAttendListCreate, 16, 64, 8},
      {"TaskListCreate", TaskListCreate, 8, 568, 8},
      {"GroupListCreate", GroupListCreate, 8, 188, 8},
      {"MemberListCreate", MemberListCreate, 4, 20, 8},
      {"ProjectListCreate", ProjectListCreate, 8, 92, 8},
      {"AddressBookListCreate", AddressBookListCreate, 8, 484, 8},
      {"TimeAndMiscListCreate", TimeAndMiscListCreate, 12, 0, 8},
      {"EvInstTimeAndMiscListCreate", EvInstTimeAndMiscListCreate, 12, 0, 8},
      {"FieldNameListCreate", FieldNameListCreate, 65, 0, 36},
  };
  for (const Case& c : cases) {
    BK_LIST list = nullptr;
    ASSERT_EQ(c.create(&list), 0u) << c.name;
    uint32_t id_size = 0, data_size = 0, flags = 0;
    EXPECT_EQ(BK_ListGetIdSize(list, &id_size), 0u);
    EXPECT_EQ(BK_ListGetDataSize(list, &data_size), 0u);
    EXPECT_EQ(BK_ListGetFlags(list, &flags), 0u);
    EXPECT_EQ(id_size, c.id_size) << c.name;
    EXPECT_EQ(data_size, c.data_size) << c.name;
    // BK_LIST_NODATA is masked out before the comparison, so the expected values leave it out, and
    // a list passes whether or not its creator set that bit.
    EXPECT_EQ(flags & ~BK_LIST_NODATA, c.flags) << c.name;
    EXPECT_EQ(BK_ListDestroy(&list), 0u);
  }
}

TEST(RecordLists, IdListsFindIdsByTheirFieldsNotTheirPadding) {
  // A record keyed by an id whose padding holds other bytes is still found:
  // the lists compare ids field by field.
  BK_LIST events = nullptr;
  ASSERT_EQ(EventListCreate(&events), 0u);
  VELAPI_Event event;
  EventSetNull(nullptr, &event);
  // The whole id is filled with 0xEE before its two fields are set, so padding keeps the odd
  // bytes. Setting the fields first would wipe them out.
  memset(&event.xEventId, 0xEE, sizeof event.xEventId);
  event.xEventId.number = 42;
  event.xEventId.node = 7;
  strcpy(event.title, "Budget");
  ASSERT_EQ(BK_ListAddTo(events, &event.xEventId, &event), 0u);
  VELAPI_xEvendId key;
  // The setter takes node, then number, so (7, 42) names the event stored above with number 42 and
  // node 7.
  xEventIdSet(&key, 7, 42);
  VELAPI_Event found;
  ASSERT_EQ(BK_ListGet(events, &key, &found), 0u);
  EXPECT_STREQ(found.title, "Budget");
  // The same two values in swapped roles must miss, which shows that each field is compared with
  // its own counterpart.
  xEventIdSet(&key, 42, 7);
  EXPECT_EQ(BK_ListGet(events, &key, &found), BK_LIST_NOTFOUND);
  BK_ListDestroy(&events);

  // Entry field names are texts and refused twice.
  BK_LIST names = nullptr;
  ASSERT_EQ(FieldNameListCreate(&names), 0u);
  // The list has a data size of 0, so there is no record to pass beside the text.
  EXPECT_EQ(BK_ListAddTo(names, "LASTNAME", nullptr), 0u);
  EXPECT_EQ(BK_ListAddTo(names, "FIRSTNAME", nullptr), 0u);
  EXPECT_EQ(BK_ListAddTo(names, "LASTNAME", nullptr), BK_LIST_DUPLICATE);
  BK_ListDestroy(&names);
}

TEST(RecordLists, AddressBookLists) {
  BK_LIST books = nullptr, events = nullptr;
  ASSERT_EQ(AddressBookListCreate(&books), 0u);
  ASSERT_EQ(EventListCreate(&events), 0u);
  EXPECT_EQ(AddressBookListValidate(books), 0u);
  // An event list has the same id size and flags as an address book list and differs in data size,
  // 404 against 484. It gets a different code from a null handle.
  EXPECT_EQ(AddressBookListValidate(events), 0x132E3u);
  EXPECT_EQ(AddressBookListValidate(nullptr), 0x132E2u);

  // Both ways of adding refuse a null record with the same code.
  EXPECT_EQ(AddressBookListAdd(books, nullptr), 0x13681u);
  EXPECT_EQ(AddressBookListAddLast(books, nullptr), 0x13681u);
  VELAPI_AddressBook a, b;
  memset(&a, 0, sizeof a);
  memset(&b, 0, sizeof b);
  xAddressBookIdSet(&a.xAddressBookId, 1, 10);
  strcpy(a.name, "Clients");
  xAddressBookIdSet(&b.xAddressBookId, 1, 11);
  strcpy(b.name, "Suppliers");
  ASSERT_EQ(AddressBookListAdd(books, &a), 0u);
  ASSERT_EQ(AddressBookListAddLast(books, &b), 0u);
  VELAPI_AddressBook found;
  // The add calls received just the record, so finding it by xAddressBookId shows that they take
  // the key from inside it.
  ASSERT_EQ(BK_ListGet(books, &b.xAddressBookId, &found), 0u);
  EXPECT_STREQ(found.name, "Suppliers");
  VELAPI_xAddressBookId last;
  // The null argument skips the record, as the id is enough to tell which book is last.
  ASSERT_EQ(BK_ListGetLast(books, &last, nullptr), 0u);
  EXPECT_TRUE(xAddressBookIdIsEqual(&last, &b.xAddressBookId));

  EXPECT_EQ(AddressBookListDestroy(&books), 0u);
  // Destroying the list also clears the caller's handle.
  EXPECT_EQ(books, nullptr);
  BK_ListDestroy(&events);
}

TEST(EventRecords, ClearedEventAndSmallHelpers) {
  VELAPI_Event event;
  // A nonzero fill makes any byte that EventSetNull fails to write visible in the loop below,
  // padding included.
  memset(&event, 0x5A, sizeof event);
  ASSERT_EQ(EventSetNull(nullptr, &event), 0u);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&event);
  // A cleared event is not all zeros: the byte at offset 54 must be 1. The offset is tied to the
  // memory layout, so moving members of VELAPI_Event means updating it.
  for (uint32_t i = 0; i < sizeof event; ++i)
    EXPECT_EQ(bytes[i], i == 54 ? 1 : 0) << "byte " << i;
  EXPECT_EQ(event.event_class, EVENT_CLASS_NORMAL);
  EXPECT_EQ(event.priority, 0);
  EXPECT_FALSE(AttachmentIsAvailable(&event.attachment));
  // A nonzero third word alone makes the attachment count as present, although its name and texts
  // are still empty.
  event.attachment.words[2] = 5;
  EXPECT_TRUE(AttachmentIsAvailable(&event.attachment));
  AttachmentSetNull(&event.attachment);
  EXPECT_FALSE(AttachmentIsAvailable(&event.attachment));

  VELAPI_EventInstance inst;
  memset(&inst, 0, sizeof inst);
  // The boundary is between one and two attendees; an instance with none counts as single.
  struct {
    uint32_t attendees;
    bool multi;
  } counts[] = {{0, false}, {1, false}, {2, true}, {40, true}};
  for (const auto& c : counts) {
    inst.attendees = c.attendees;
    EXPECT_EQ(EvInstIsMultiAttendee(&inst), c.multi) << c.attendees;
  }
  EXPECT_FALSE(EvInstIsTentative(&inst));
  inst.status_flags = EVINST_TENTATIVE;
  EXPECT_TRUE(EvInstIsTentative(&inst));
  // A different status bit must not read as tentative, so a plain test for nonzero flags would
  // fail here.
  inst.status_flags = 2;
  EXPECT_FALSE(EvInstIsTentative(&inst));

  VELAPI_xEvendId from, to;
  xEventIdSet(&from, 3, 99);
  EXPECT_EQ(xEventIdCopy(&to, &from), 0u);
  EXPECT_TRUE(xEventIdIsEqual(&to, &from));
  VELAPI_xInstanceId ifrom, ito;
  xInstanceIdSet(&ifrom, 3, 99, 4);
  EXPECT_EQ(xInstanceIdCopy(&ito, &ifrom), 0u);
  EXPECT_TRUE(xInstanceIdIsEqual(&ito, &ifrom));
  EXPECT_EQ(EventApiConstantGet(), 14u);

  BA_PTR session = nullptr;
  ASSERT_EQ(BaseAccessAlloc(&session), 0u);
  session->node_id = 3;
  // Both results start at 9, which is neither answer, so a helper that returns 0 without writing
  // its result is caught.
  uint32_t other = 9, same = 9;
  EXPECT_EQ(IdIsOnOtherNode(session, &from, &other), 0u);
  EXPECT_EQ(IdIsOnSessionNode(session, &from, &same), 0u);
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(same, 1u);
  // The id keeps node 3 while the session moves to node 4, so both answers must flip.
  session->node_id = 4;
  IdIsOnOtherNode(session, &from, &other);
  IdIsOnSessionNode(session, &from, &same);
  EXPECT_EQ(other, 1u);
  EXPECT_EQ(same, 0u);
  BaseAccessFree(&session);
}

TEST(EventRecords, ReminderWindow) {
  // Due at t when the flag has mask 8 and start - lead < t <= start.
  struct Case {
    uint8_t flags;
    // The lead may exceed the start. With lead 30 and start 10, an unsigned start - lead wraps to
    // 4294967276, and the reminder due at minute 0 would be missed. Rewriting the test as start <
    // t + lead in 32 bits fails too: for t = 1 and a lead of 0xFFFFFFFF the sum wraps to 0. The
    // last two rows and the "longer than the start" rows guard against both.
    uint32_t lead;
    uint32_t start;
    uint32_t t;
    bool due;
  } cases[] = {
      {8, 15, 1000, 985, false},   // the window opens after start - lead
      {8, 15, 1000, 986, true},
      {8, 15, 1000, 993, true},
      {8, 15, 1000, 1000, true},   // and closes at the start
      {8, 15, 1000, 1001, false},
      {9, 15, 1000, 990, true},    // other bits beside mask 8
      {0xFF, 15, 1000, 990, true},
      {1, 15, 1000, 990, false},   // a reminder without mask 8 is never due
      {7, 15, 1000, 1000, false},
      {0, 15, 1000, 1000, false},
      {8, 0, 1000, 1000, false},   // no lead: an empty window
      {8, 0, 1000, 999, false},
      {8, 30, 10, 0, true},        // a lead longer than the start
      {8, 30, 10, 10, true},
      {8, 30, 10, 11, false},
      {8, 0xFFFFFFFF, 0xFFFFFFFF, 0, false},  // opens exactly at minute 0
      {8, 0xFFFFFFFF, 0xFFFFFFFF, 1, true},
  };
  // One record serves all the cases, since each case overwrites the three members it varies: flag,
  // lead and start.
  VELAPI_EventAttendance att;
  memset(&att, 0, sizeof att);
  for (const Case& c : cases) {
    att.reminder.flags = c.flags;
    att.reminder.value = c.lead;
    att.start = c.start;
    // The flags are cast to int in the message because a uint8_t would be printed as a character.
    EXPECT_EQ(EvInstAttReminderIsDue(&att, c.t), c.due)
        << "flags " << int(c.flags) << " lead " << c.lead << " start " << c.start
        << " t " << c.t;
  }
}

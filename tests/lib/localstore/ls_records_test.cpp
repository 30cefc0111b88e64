// Record writes by type, items and groups, streams, new ids, time stamps.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

#include "lib/api/lst_twins.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_sets.h"
#include "lib/localstore/ndx_file.h"
#include "tests/lib/localstore/ls_fixture.h"

namespace {

using Records = StoreTest;

// Write modes of every type: 0 add or rewrite, 1 rewrite only, 2 add only.
TEST_F(Records, WriteModeCodeTable) {
  // `missing` is the code for rewriting an absent record (mode 1) and `present` the code for
  // adding a stored one (mode 2). Items, groups and tasks, among others, use one code for both.
  // The queue rows share 0x1324B for a missing entry but have a code per queue for a present one.
  struct Case {
    const char* name;
    std::function<uint32_t(uint32_t mode)> write;
    uint32_t missing, present;
  };
  VELAPI_Item item = MakeItem(600, "Table");
  VELAPI_Group group = MakeGroup(60, "Group");
  VELAPI_ItemSecurity sec;
  memset(&sec, 0, sizeof sec);
  sec.key.grantor = {600, 1};
  VELAPI_Event ev = MakeEvent(60, 600);
  VELAPI_EventInstance in = MakeInstance(60, 1);
  VELAPI_EventAttendance at = MakeAttend(60, 1, 600, 100, 10);
  VELAPI_Task tk = MakeTask(60, 600);
  VELAPI_AddressBookEntry en = MakeEntry(60, 2, "Entry");
  LS_QEVENT qe = {ev.xEventId, 4, 0};
  LS_QEVINST qi = {in.xInstanceId, 256, 0};
  LS_QEVINSTATT qa;
  memset(&qa, 0, sizeof qa);
  // The attendance record starts with its 16-byte id, so this copies just the key into the queue
  // entry. The change word stays 0, which the plain write accepts because it stores the entry as
  // given instead of merging a change.
  memcpy(&qa, &at, 16);
  LS_QTASK qt = {tk.xTaskId, 0x40000, 0};
  LS_QABENTRY qn;
  memset(&qn, 0, sizeof qn);
  memcpy(&qn, &en, 12);
  LS_QADDBOOK qb;
  memset(&qb, 0, sizeof qb);
  qb.xAddressBookId = {2, 1};
  // The lambdas capture by reference, so the records above must outlive the loop that calls them.
  std::vector<Case> cases = {
      {"item", [&](uint32_t m) { return LST_ItemAddOrUpdate(session, m, &item); }, 0x13205, 0x13205},
      {"group", [&](uint32_t m) { return LST_GroupAddOrUpdate(session, m, &group); }, 0x1323C, 0x1323C},
      {"security", [&](uint32_t m) { return LST_SecurityAddOrUpdate(session, m, &sec); }, 0x1324B, 0x1324B},
      {"event", [&](uint32_t m) { return LST_EventAddOrUpdate(session, m, &ev); }, 0x1321A, 0x1321A},
      {"instance", [&](uint32_t m) { return LST_InstanceAddOrUpdate(session, m, &in); }, 0x1321A, 0x1321A},
      {"attendance", [&](uint32_t m) { return LST_AttendAddOrUpdate(session, m, &at); }, 0x1321C, 0x13205},
      {"task", [&](uint32_t m) { return LST_TaskAddOrUpdate(session, m, &tk); }, 0x1325D, 0x1325D},
      {"entry", [&](uint32_t m) { return LST_ABEntryAddOrUpdate(session, m, &en); }, 0x132D2, 0x132D2},
      {"qevent", [&](uint32_t m) { return LST_QAPI_EventAddOrUpdate(session, m, &qe); }, 0x1324B, 0x16339},
      {"qinst", [&](uint32_t m) { return LST_QAPI_EvInstAddOrUpdate(session, m, &qi); }, 0x1324B, 0x1633A},
      {"qatt", [&](uint32_t m) { return LST_QAPI_EvInstAttAddOrUpdate(session, m, &qa); }, 0x1324B, 0x1633B},
      {"qtask", [&](uint32_t m) { return LST_QAPI_TaskAddOrUpdate(session, m, &qt); }, 0x1324B, 0x1633C},
      {"qentry", [&](uint32_t m) { return LST_QAPI_ABEntryAddOrUpdate(session, m, &qn); }, 0x1324B, 0x1633F},
      {"qbook", [&](uint32_t m) { return LST_QAPI_ABookAddOrUpdate(session, m, &qb); }, 0x1324B, 0x16340},
  };
  for (const Case& c : cases) {
    // The order of the six calls matters. Mode 3 and the failed rewrite must store nothing, or the
    // first add in mode 2 would be refused. That add then provides the record for the refused
    // second add and for the two rewrites that succeed.
    EXPECT_EQ(0x13204u, c.write(3)) << c.name;
    EXPECT_EQ(c.missing, c.write(1)) << c.name << ": rewrite of a missing record";
    EXPECT_EQ(0u, c.write(2)) << c.name;
    EXPECT_EQ(c.present, c.write(2)) << c.name << ": add of a stored record";
    EXPECT_EQ(0u, c.write(1)) << c.name;
    EXPECT_EQ(0u, c.write(0)) << c.name;
  }
  // A session that is not local is refused.
  session->local = 0;
  // The event was stored by the table above, so only the cleared local flag can cause this
  // refusal.
  EXPECT_EQ(0x13667u, LST_EventAddOrUpdate(session, 0, &ev));
  EXPECT_EQ(0x13667u, LST_StreamAddOrUpdate(session, 0, 5, "x"));
  session->local = 1;
}

TEST_F(Records, IdenticalWriteChangesNothingAndKeysFollowChanges) {
  VELAPI_Item a = MakeItem(700, "Smith");
  ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &a));
  // ReadAll takes the files by path, so both writes are flushed before reading; otherwise the
  // comparison could pass on bytes that had not reached the files.
  ASSERT_EQ(0u, LST_FlushDatabaseFiles(session));
  auto data_before = ReadAll(data_path);
  auto index_before = ReadAll(index_path);
  ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &a));
  ASSERT_EQ(0u, LST_FlushDatabaseFiles(session));
  EXPECT_EQ(data_before, ReadAll(data_path));
  EXPECT_EQ(index_before, ReadAll(index_path));

  LS_CELLHDR before, after;
  ASSERT_TRUE(Lookup(NDX_ITEM_KEY, &a.ItemKey, &before));
  uint32_t free_before = KeyCount(LSFREECELL);
  // The name is part of a secondary key, so this rewrite has to move an index entry as well as the
  // record.
  strcpy(a.x400_name, "Jones");
  ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &a));
  ASSERT_TRUE(Lookup(NDX_ITEM_KEY, &a.ItemKey, &after));
  // The new version has a cell of its own (a failed write cannot take the
  // old one with it); the old cell is freed for the next record.
  EXPECT_NE(before.offset, after.offset);
  EXPECT_EQ(free_before + 1, KeyCount(LSFREECELL));
  // The stored names are "Smith" and "Jones". Looking them up in other letter case shows that the
  // name key ignores case, so the missing "smith" really means the old key is gone. The
  // initialisers zero the rest of the 41 bytes.
  char smith[41] = "smith", jones[41] = "JONES";
  EXPECT_FALSE(Lookup(NDX_NAME_KEY, smith, nullptr));
  EXPECT_TRUE(Lookup(NDX_NAME_KEY, jones, nullptr));
  // The record was replaced under its own key, not added a second time.
  EXPECT_EQ(1u, KeyCount(NDX_ITEM_KEY));
}

// A record's padding holds whatever memory held where the record was made.
// The store writes it as zeros, so that the same record gives the same
// bytes: written again with other bytes there it is the same record (the
// files do not change), and it reads back with zeros there.
TEST_F(Records, PaddingIsWrittenAsZeros) {
  // Each case names the gap by the end of one member and the offset of the next, and `record`
  // points at the same object that `write` stores, so filling the gap changes what is written.
  VELAPI_Item item = MakeItem(710, "Padded");
  VELAPI_Event event = MakeEvent(71, 710);
  struct Case {
    const char* name;
    unsigned char* record;
    size_t from, to;  // a gap between two members
    std::function<uint32_t()> write;
    std::function<uint32_t(unsigned char* out)> read;
  } cases[] = {
      {"item", reinterpret_cast<unsigned char*>(&item),
       offsetof(VELAPI_Item, item_class) + sizeof item.item_class, offsetof(VELAPI_Item, word),
       [&] { return LST_ItemAddOrUpdate(session, 0, &item); },
       [&](unsigned char* out) {
         return LST_ItemGetById(session, &item.ItemKey, reinterpret_cast<VELAPI_Item*>(out));
       }},
      {"event", reinterpret_cast<unsigned char*>(&event),
       offsetof(VELAPI_Event, event_class) + sizeof event.event_class,
       offsetof(VELAPI_Event, word12), [&] { return LST_EventAddOrUpdate(session, 0, &event); },
       [&](unsigned char* out) {
         return LST_EventGetById(session, &event.xEventId, reinterpret_cast<VELAPI_Event*>(out),
                                 nullptr, nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a real gap the fills and the byte loop below would cover nothing and the test would
    // pass without checking anything.
    ASSERT_LT(c.from, c.to);
    memset(c.record + c.from, 0xA5, c.to - c.from);
    ASSERT_EQ(0u, c.write());
    ASSERT_EQ(0u, LST_FlushDatabaseFiles(session));
    auto data_before = ReadAll(data_path);
    auto index_before = ReadAll(index_path);
    // 0x5A is the bitwise complement of 0xA5, so every padding bit differs from the first write.
    // Unchanged files therefore show that none of those bits were stored.
    memset(c.record + c.from, 0x5A, c.to - c.from);
    ASSERT_EQ(0u, c.write());
    ASSERT_EQ(0u, LST_FlushDatabaseFiles(session));
    EXPECT_EQ(data_before, ReadAll(data_path));
    EXPECT_EQ(index_before, ReadAll(index_path));
    // Large enough for either record type. It is filled with 0xFF first, so zeros found in the gap
    // must come from the read.
    unsigned char out[sizeof(VELAPI_Item) > sizeof(VELAPI_Event) ? sizeof(VELAPI_Item)
                                                                  : sizeof(VELAPI_Event)];
    memset(out, 0xFF, sizeof out);
    ASSERT_EQ(0u, c.read(out));
    for (size_t i = c.from; i < c.to; ++i) EXPECT_EQ(out[i], 0) << "byte " << i;
  }
  VELAPI_Item back;
  ASSERT_EQ(0u, LST_ItemGetById(session, &item.ItemKey, &back));
  EXPECT_STREQ(back.x400_name, item.x400_name);
  // The members on both sides of the gap must survive, which shows that the zeroing does not reach
  // beyond the padding.
  EXPECT_EQ(back.item_class, item.item_class);
  EXPECT_EQ(back.word, item.word);
}

TEST_F(Records, DeleteFreesCellForReuse) {
  VELAPI_Item a = MakeItem(701, "Gone"), b = MakeItem(702, "Next");
  ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &a));
  LS_CELLHDR h;
  ASSERT_TRUE(Lookup(NDX_ITEM_KEY, &a.ItemKey, &h));
  // The refused mode must leave the record in place, since the delete on the next line still has
  // to find it.
  EXPECT_EQ(0x13204u, LST_ItemRecDel(session, 1, &a.ItemKey));
  ASSERT_EQ(0u, LST_ItemRecDel(session, 0, &a.ItemKey));
  EXPECT_EQ(0x13205u, LST_ItemRecDel(session, 0, &a.ItemKey));
  // With a null output the call serves as a plain existence check.
  EXPECT_EQ(0x13205u, LST_ItemGetById(session, &a.ItemKey, nullptr));
  char gone[41] = "gone";
  EXPECT_FALSE(Lookup(NDX_NAME_KEY, gone, nullptr));
  uint64_t size = FileSize(data_path);
  // The second item is the same kind of record as the deleted one, so it fits the freed cell: it
  // gets the same offset and the data file does not grow.
  ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &b));
  LS_CELLHDR hb;
  ASSERT_TRUE(Lookup(NDX_ITEM_KEY, &b.ItemKey, &hb));
  EXPECT_EQ(h.offset, hb.offset);
  EXPECT_EQ(size, FileSize(data_path));

  // Only item 702 is stored at this point, so each id below is absent. A queue delete reports the
  // code of its own queue, for example 0x16339 for events, where a rewrite of the same missing
  // entry gives 0x1324B.
  struct Del {
    const char* name;
    std::function<uint32_t()> del;
    uint32_t missing;
  } dels[] = {
      {"event", [&] { VELAPI_xEvendId id{1, 1}; return LST_EventRecDel(session, 0, &id); }, 0x1321A},
      {"instance", [&] { VELAPI_xInstanceId id{{1, 1}, 1}; return LST_EvInstRecDel(session, 0, &id); }, LS_NO_INSTANCE},
      {"attendance", [&] { VELAPI_xEvInstAttId id{{{1, 1}, 1}, {2, 1}}; return LST_EvInstAttRecDel(session, 0, &id); }, 0x1321C},
      {"task", [&] { VELAPI_xTaskId id{1, 1}; return LST_TaskRecDel(session, 0, &id); }, 0x1325D},
      {"entry", [&] { VELAPI_xFHId id{1, 1, 0}; return LST_ABEntryDel(session, 0, &id); }, 0x132D2},
      {"qevent", [&] { VELAPI_xEvendId id{1, 1}; return LST_QapiEventRecDel(session, 0, &id); }, 0x16339},
      {"qtask", [&] { VELAPI_xTaskId id{1, 1}; return LST_QapiTaskRecDel(session, 0, &id); }, 0x1633C},
      {"qbook", [&] { VELAPI_xAddressBookId id{1, 1}; return LST_QapiABDel(session, 0, &id); }, 0x16340},
  };
  for (const Del& d : dels) EXPECT_EQ(d.missing, d.del()) << d.name;
  // A null id is answered with the same code as an event that does not exist.
  EXPECT_EQ(0x1321Au, LST_EventRecDel(session, 0, nullptr));
  // Event {1, 1} is absent too and would give 0x1321A, so 0x13203 shows that the open flag is
  // checked before the lookup. The flag is set back for the tear-down.
  session->base_open = 0;
  VELAPI_xEvendId id{1, 1};
  EXPECT_EQ(0x13203u, LST_EventRecDel(session, 0, &id));
  session->base_open = 1;
}

TEST_F(Records, GroupsAndMembers) {
  VELAPI_Group g1 = MakeGroup(1, "One"), g2 = MakeGroup(2, "Two");
  ASSERT_EQ(0u, LST_GroupAddOrUpdate(session, 0, &g1));
  ASSERT_EQ(0u, LST_GroupAddOrUpdate(session, 0, &g2));
  EXPECT_EQ(0x13204u, LST_GroupGetById(session, 1, &g1.xGroupId, nullptr));
  VELAPI_Group back;
  ASSERT_EQ(0u, LST_GroupGetById(session, 0, &g1.xGroupId, &back));
  EXPECT_STREQ("One", back.name);
  VELAPI_xGroupId none{99, 1};
  EXPECT_EQ(0x1323Cu, LST_GroupGetById(session, 0, &none, nullptr));

  BK_LIST members = nullptr;
  ASSERT_EQ(0u, BK_ListCreate(&members, 4, sizeof(VELAPI_GroupMember), BK_LIST_PLAIN, nullptr,
                              nullptr));
  for (uint16_t item : {11, 12, 13}) {
    VELAPI_GroupMember m = MakeMember(1, item);
    // The key is the member's item id and the data is the whole member record.
    ASSERT_EQ(0u, BK_ListAddLast(members, &m.xItemId, &m));
  }
  VELAPI_GroupMember other = MakeMember(2, 11);
  // Item 11 is also in the list for group 1. The same item may belong to both groups, and
  // replacing the members of one must not touch the other.
  ASSERT_EQ(0u, LST_GroupAddOneTo(session, 1, &g2.xGroupId, &other));
  VELAPI_GroupMember old = MakeMember(1, 10);
  ASSERT_EQ(0u, LST_GroupAddOneTo(session, 1, &g1.xGroupId, &old));
  // Mode 2 replaces the members where mode 1 adds to them. Two members are stored before the call;
  // item 10 goes and three come in, which makes 1 + 3 = 4 with group 2's.
  ASSERT_EQ(0u, LST_GroupAddTo(session, 2, &g1.xGroupId, members));
  EXPECT_EQ(4u, KeyCount(NDX_MEMBER_KEY)) << "10 replaced by 11, 12, 13; group 2 kept";
  EXPECT_EQ(0x1323Fu, LST_GroupAddTo(session, 1, &g1.xGroupId, members)) << "duplicate";
  EXPECT_EQ(0x1323Cu, LST_GroupAddTo(session, 1, &none, members));
  EXPECT_EQ(0x13204u, LST_GroupAddTo(session, 3, &g1.xGroupId, members));
  BK_LIST empty = nullptr;
  ASSERT_EQ(0u, BK_ListCreate(&empty, 4, sizeof(VELAPI_GroupMember), BK_LIST_PLAIN, nullptr, nullptr));
  // A caller cannot clear a group by replacing its members with an empty list.
  ASSERT_EQ(0u, LST_GroupAddTo(session, 2, &g1.xGroupId, empty));
  EXPECT_EQ(4u, KeyCount(NDX_MEMBER_KEY)) << "an empty list changes nothing";

  // Deleting the group also removes its three members and its name key, so 4 - 3 = 1 member key is
  // left.
  ASSERT_EQ(0u, LST_GroupDeleteById(session, 0, &g1.xGroupId));
  EXPECT_EQ(1u, KeyCount(NDX_MEMBER_KEY)) << "group 2's member stays";
  EXPECT_EQ(1u, KeyCount(NDX_GROUP_KEY));
  EXPECT_EQ(1u, KeyCount(NDX_GROUPNAME_KEY));
  EXPECT_EQ(0x1323Cu, LST_GroupDeleteById(session, 0, &g1.xGroupId));
  BK_ListDestroy(&members);
  BK_ListDestroy(&empty);
}

TEST_F(Records, StreamsLimitReplaceCopyDelete) {
  // The limit counts the terminator: 32767 characters make 32768 stored bytes, the length read
  // back below, and one character more is refused.
  std::string max(32767, 'x'), over(32768, 'y');
  ASSERT_EQ(0u, LST_StreamAddOrUpdate(session, 0, 7, max.c_str()));
  EXPECT_EQ(0x16338u, LST_StreamAddOrUpdate(session, 0, 8, over.c_str()));
  uint32_t length = 0;
  std::string back(40000, '\0');
  ASSERT_EQ(0u, LsStreamRead(session, 7, &back[0], 40000, &length));
  EXPECT_EQ(32768u, length);
  EXPECT_EQ(max, std::string(back.c_str()));
  // 0x13226 means that the id is already taken when adding, but that the stream is missing when
  // copying, deleting or reading. Rewriting a missing stream gives 0x1321C instead.
  EXPECT_EQ(0x13226u, LST_StreamAddOrUpdate(session, 2, 7, "again"));
  EXPECT_EQ(0x1321Cu, LST_StreamAddOrUpdate(session, 1, 9, "missing"));

  // A replacement writes a new cell under the same id; the old one is freed
  // afterwards.
  LS_CELLHDR old_cell, new_cell;
  uint32_t id = 7;
  ASSERT_TRUE(Lookup(NDX_STREAM_KEY, &id, &old_cell));
  uint32_t free_before = KeyCount(LSFREECELL);
  ASSERT_EQ(0u, LST_StreamAddOrUpdate(session, 0, 7, "short now"));
  ASSERT_TRUE(Lookup(NDX_STREAM_KEY, &id, &new_cell));
  EXPECT_NE(old_cell.offset, new_cell.offset);
  EXPECT_EQ(free_before + 1, KeyCount(LSFREECELL));
  char text[64];
  ASSERT_EQ(0u, LsStreamRead(session, 7, text, sizeof text, nullptr));
  EXPECT_STREQ("short now", text);
  // The replacement kept a single key, and the refused writes to ids 8 and 9 left none behind.
  EXPECT_EQ(1u, KeyCount(NDX_STREAM_KEY));

  uint32_t copy = 0;
  EXPECT_EQ(0x13226u, LST_StreamCopy(session, 0, 4444, &copy));
  EXPECT_EQ(0u, copy) << "no id drawn for a missing source";
  ASSERT_EQ(0u, LST_StreamCopy(session, 0, 7, &copy));
  EXPECT_NE(0u, copy);
  ASSERT_EQ(0u, LsStreamRead(session, copy, text, sizeof text, nullptr));
  EXPECT_STREQ("short now", text);
  ASSERT_EQ(0u, LST_StreamDel(session, 0, 7));
  EXPECT_EQ(0x13226u, LST_StreamDel(session, 0, 7));
  EXPECT_EQ(0x13226u, LsStreamRead(session, 7, text, sizeof text, nullptr));
}

TEST_F(Records, NewIds) {
  for (int i = 0; i < 50; i++) {
    uint16_t n = 0;
    ASSERT_EQ(0u, ItemIdxGetNext(session, &n, 1));
    // Numbers up to 254 are never expected from the draw. Storing each item in add-only mode makes
    // a number that is already in use fail the test.
    EXPECT_GT(n, 254);
    VELAPI_Item it = MakeItem(n, "Drawn");
    ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 2, &it)) << "the drawn number is free";
  }
  // The generator is never seeded from the clock: the same seed draws the
  // same candidates, and a candidate already stored is drawn past.
  srand(12345);
  uint32_t first = 0, second = 0;
  ASSERT_EQ(0u, EventIdxGetNext(session, &first, 1));
  VELAPI_Event e = MakeEvent(first, 300);
  ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 2, &e));
  // Seeding again repeats the first candidate, which is now a stored event, so the draw has to
  // move on and return another number.
  srand(12345);
  ASSERT_EQ(0u, EventIdxGetNext(session, &second, 1));
  EXPECT_NE(first, second);
  uint32_t task = 0, entry = 0, stream = 0;
  EXPECT_EQ(0u, TaskIdGetNext(session, &task, 1));
  EXPECT_EQ(0u, ABEntryIdGetNext(session, &entry, 1));
  EXPECT_EQ(0u, StreamIdFreeGet(session, &stream));
  EXPECT_NE(0u, stream);
  session->local = 0;
  // A refused draw also writes 0 to the output, so the earlier number in `first` does not survive.
  EXPECT_EQ(0x13667u, EventIdxGetNext(session, &first, 1));
  EXPECT_EQ(0u, first);
  session->local = 1;
}

// Counts from the start of 1991, yet times within 1991 itself give 0, as does 2100. Ten seconds
// into 1992 is 365 * 86400 + 10 = 31536010. The 2060 case, 2871763199 - 662688000 = 2209075199, is
// above the signed 32-bit maximum, so the stamp must stay unsigned.
TEST(TimeStamp, SecondsSince1991) {
  const int64_t y1992 = 694224000;  // 1 January 1992 00:00:00 UTC
  struct Case {
    int64_t unix_seconds;
    uint32_t expect;
  } cases[] = {
      {y1992 + 10, 365u * 86400 + 10},
      {y1992 + 86400 * 59 + 3600, 365u * 86400 + 59 * 86400 + 3600},  // 29 February 1992
      {y1992 - 1, 0},                                                  // 1991
      {4102444800LL, 0},                                               // 2100
      {2871763199LL, 2209075199u},  // 31 December 2060 23:59:59
  };
  for (const Case& c : cases) EXPECT_EQ(c.expect, LocalTimeSecondsFrom(c.unix_seconds)) << c.unix_seconds;
  uint32_t stamp = 0;
  // The time stamp needs no session. The bound of 900000000 seconds falls in mid-2019, so the
  // check relies on the machine's clock being set later than that.
  EXPECT_EQ(0u, LST_TimeStampGetCurrent(nullptr, 0, &stamp));
  EXPECT_GT(stamp, 900000000u);
}

}  // namespace

// Store files: index definitions, keys per record type, owner and password,
// result sets, rebuild of the index file.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <unistd.h>

#include "lib/api/api_connect.h"
#include "lib/api/api_signon.h"
#include "lib/base/bk_text.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_sets.h"
#include "lib/localstore/ls_text.h"
#include "lib/localstore/ndx_file.h"
#include "tests/lib/localstore/ls_fixture.h"

namespace {

using StoreFiles = StoreTest;

// The table LS_INDEXES names 41 indexes and the master index is the forty-second. The numbers 0 to
// 199 are tried one by one: those in the table must resolve to an internal number, and the rest
// must give 0x16332. A store index numbered 200 or above would not be reached by this loop.
TEST_F(StoreFiles, FortyTwoIndexesAndNoOther) {
  std::set<uint32_t> listed;
  for (uint32_t i = 0; i < LS_INDEX_COUNT; i++) listed.insert(LS_INDEXES[i].number);
  // Collecting the numbers in a set drops repeats, so 41 here also shows that no number is used
  // twice in the table.
  ASSERT_EQ(41u, listed.size());
  uint32_t internal = 0;
  for (uint32_t n = 0; n < 200; n++) {
    uint32_t rc = IndexGet(Index(), n, &internal);
    if (listed.count(n)) {
      ASSERT_EQ(0u, rc) << n;
      uint32_t kl = 0, kc = 0, o1 = 0, dl = 0, dc = 0, o2 = 0;
      ASSERT_EQ(0u, KDR_NdxInfoGet(Index(), internal, &kl, &kc, &o1, &dl, &dc, &o2));
      EXPECT_EQ(LsIndexDef(n)->key_length, kl);
      EXPECT_EQ(LsIndexDef(n)->compare, kc);
      EXPECT_EQ(32u, dl);
      EXPECT_EQ(2u, o1);
      EXPECT_EQ(1u, o2);
    } else {
      EXPECT_EQ(0x16332u, rc) << n;
    }
  }
  // The master index is internal number 1 and the store indexes follow in
  // creation order.
  ASSERT_EQ(0u, IndexGet(Index(), LSFREECELL, &internal));
  EXPECT_EQ(2u, internal);
  ASSERT_EQ(0u, IndexGet(Index(), NDX_AB_FIELD_KEY, &internal));
  // The 41 store indexes take the internal numbers 2 to 42, so the one created last gets 2 + 41 -
  // 1 = 42. Adding or reordering indexes moves these numbers.
  EXPECT_EQ(42u, internal);
  // The bytes are read from disk while the session is still open, so the index file's header must
  // already have been written out by then.
  auto f = ReadAll(index_path);
  EXPECT_EQ(91u, Le32(f, 68));
  EXPECT_EQ(42u, Le16(f, 72));
}

TEST_F(StoreFiles, OwnerHostAndMiscData) {
  VELAPI_xItemId owner{0, 0};
  char host[65];
  ASSERT_EQ(0u, LST_OwnerGet(session, &owner, host, sizeof host));
  EXPECT_EQ(300u, owner.number);
  EXPECT_EQ(1u, owner.node);
  EXPECT_STREQ("calhost", host);
  // The size of the host buffer is checked against a fixed need of 65 bytes, not against the text
  // it gets: "calhost" would fit in 64, yet 64 is refused. A null buffer with size 0 skips the
  // host and still returns the owner.
  EXPECT_EQ(0x1367Du, LST_OwnerGet(session, &owner, host, 64));
  EXPECT_EQ(0u, LST_OwnerGet(session, &owner, nullptr, 0));
  Disconnect();
  VELAPI_xItemId scanned{0, 0};
  char scanned_host[65] = {0};
  // This call takes a path instead of a session, so the store is closed first and the owner is
  // found in the data file alone.
  ASSERT_EQ(0u, LST_OwnerGetA256(data_path.c_str(), &scanned, scanned_host, 65));
  EXPECT_EQ(300u, scanned.number);
  EXPECT_STREQ("calhost", scanned_host);
  // A file without misc data leaves the buffers alone.
  ASSERT_EQ(0u, LsDataFileCreate(dir.File("Empty").c_str(), 0));
  // The values 7, 7 are markers. The call returns 0 even when there is no owner to report, so a
  // caller must preset the id to tell the two outcomes apart.
  VELAPI_xItemId untouched{7, 7};
  ASSERT_EQ(0u, LST_OwnerGetA256(dir.File("Empty").c_str(), &untouched, nullptr, 0));
  EXPECT_EQ(7u, untouched.number);
  Connect();
}

// The item's password never reaches the file as text; the sign-on check
// compares against a salted hash, ignoring case.
TEST_F(StoreFiles, OwnerCheckWithHashedPassword) {
  // Item 300 is the owner of the fixture's store. The password travels as the first string in the
  // item's texts.
  VELAPI_Item me = MakeItem(300, "Owner");
  me.password_required = 1;
  strcpy(me.texts, "Secret77");
  ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &me));
  EXPECT_STREQ("Secret77", me.texts) << "the caller's record is left as it was";
  // The flush comes before the read, so the search below runs over a file that holds the record
  // just written.
  ASSERT_EQ(0u, LST_FlushDatabaseFiles(session));
  auto f = ReadAll(data_path);
  std::string bytes(f.begin(), f.end());
  // Both spellings are searched: the check ignores case, so a copy folded to upper case would give
  // the password away just as the typed one would.
  EXPECT_EQ(std::string::npos, bytes.find("Secret77"));
  EXPECT_EQ(std::string::npos, bytes.find("SECRET77"));
  VELAPI_Item back;
  ASSERT_EQ(0u, LST_ItemGetById(session, &me.ItemKey, &back));
  // The flag survives the round trip but the password comes back empty. A reader learns that a
  // password is required, not what it is.
  EXPECT_EQ(1u, back.password_required);
  EXPECT_EQ('\0', back.texts[0]);

  // A wrong or empty password for the owner gives 0x1320A. Item 301 is not the owner and gets
  // 0x13668 even with the right password, so the two refusals can be told apart.
  struct Case {
    uint16_t item;
    const char* password;
    uint32_t code;
  } cases[] = {{300, "Secret77", 0}, {300, "sEcReT77", 0}, {300, "Secret78", 0x1320A},
               {300, "", 0x1320A},    {301, "Secret77", 0x13668}};
  for (const Case& c : cases) {
    VELAPI_xItemId id{c.item, 1};
    EXPECT_EQ(c.code, LST_OwnerCheck(session, &id, c.password)) << c.password;
  }
  // The client library's sign-on of a local session runs the same check.
  VELAPI_xItemId me_id{300, 1};
  // The refused sign-on comes first; the accepted one then sets the session's item number to 300.
  EXPECT_EQ(0x1320Au, SchedBaseOpenForItem(session, &me_id, "wrong", 0));
  ASSERT_EQ(0u, SchedBaseOpenForItem(session, &me_id, "SECRET77", 0));
  EXPECT_EQ(300u, session->item_number);
  // Writing the same password again keeps the stored hash; a new one
  // replaces it.
  auto before = ReadAll(data_path);
  // The caller's record still holds "Secret77" in plain text, so this is a real second write of
  // the same password. Comparing the whole file would expose a new salt, or a record that moved to
  // another cell.
  ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &me));
  EXPECT_EQ(before, ReadAll(data_path));
  strcpy(me.texts, "other");
  ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &me));
  VELAPI_xItemId id{300, 1};
  EXPECT_EQ(0u, LST_OwnerCheck(session, &id, "OTHER"));
  EXPECT_EQ(0x1320Au, LST_OwnerCheck(session, &id, "Secret77"));
  // Without the flag no password is asked.
  me.password_required = 0;
  me.texts[0] = '\0';
  ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &me));
  EXPECT_EQ(0u, LST_OwnerCheck(session, &id, "anything"));
  EXPECT_EQ(0, TextCompareNoCase("abc", "ABC"));
  EXPECT_LT(TextCompareNoCase("abc", "abd"), 0);
}

TEST_F(StoreFiles, AttendanceByDayKey) {
  struct Case {
    uint32_t start, duration;
    uint16_t day;
  } cases[] = {
      {1440 * 10 + 23 * 60, 59, 11},  // 23:00 to 23:59: that day
      {1440 * 10 + 23 * 60, 60, 0},   // 23:00 to 00:00: ends on the next day
      {0, 0, 1},                      // the first day of the count
      {1440 * 300, 1439, 301},
  };
  // The day is counted from 1 and is set only when start and end fall on the same day. Start
  // 15,780 plus 59 is 15,839, still in day index 10, so the key holds 11. Plus 60 is 15,840 = 11 *
  // 1440, the next day, so the key holds 0. As the first day is 1, the 0 cannot be mistaken for a
  // day.
  for (const Case& c : cases) {
    VELAPI_EventAttendance a = MakeAttend(5, 1, 42, c.start, c.duration);
    uint8_t key[18];
    LsAttendByDayKey(&a, key);
    EXPECT_EQ(42, key[0]);
    // The day is stored high byte first, so that the bytes sort in day order: 301 is 1 * 256 + 45,
    // giving key[4] = 1 and key[5] = 45. The item number before it has its low byte first.
    EXPECT_EQ(c.day, (key[4] << 8) | key[5]) << c.start << "+" << c.duration;
    EXPECT_EQ(5, key[6]);
    EXPECT_EQ(1, key[14]);
  }
}

TEST_F(StoreFiles, SameSurnameKeptAndCaseBlindSearch) {
  VELAPI_Item a = MakeItem(400, "Meyer"), b = MakeItem(401, "MEYER"), c = MakeItem(402, "Adams");
  ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &a));
  ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &b));
  ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &c));
  // Names that differ only in case do not replace each other: both Meyers and Adams have their own
  // key.
  EXPECT_EQ(3u, KeyCount(NDX_NAME_KEY));
  uint32_t internal = 0, more = 0;
  ASSERT_EQ(0u, IndexGet(Index(), NDX_NAME_KEY, &internal));
  // The initializer fills the rest of the 41 bytes with zeros, so the whole search key is defined.
  char key[41] = "meyer";
  LS_CELLHDR h;
  ASSERT_EQ(0u, ls_KeyPositionFirst(Index(), internal, key, &more, &h, NDX_NAME_KEY));
  std::set<uint16_t> found;
  while (more) {
    VELAPI_Item got;
    ASSERT_EQ(0u, LsEleReadByAddr(Data(), &h, 0, sizeof got, &got));
    // Positioning only finds where to start. The walk itself does not stop at the last match, so
    // each record is read and its name compared to end the loop.
    if (StrCmpNoCase(got.x400_name, "meyer") != 0) break;
    found.insert(got.ItemKey.number);
    ASSERT_EQ(0u, ls_KeyPositionNext(Index(), internal, &more, &h));
  }
  // The result is a set because the two matching names give no order between items 400 and 401
  // that the test could rely on.
  EXPECT_EQ((std::set<uint16_t>{400, 401}), found);
}

// Group names are keyed folded to lower case, so the byte order of the
// index and a case-blind match agree: one walk finds every spelling.
TEST_F(StoreFiles, GroupNameKeyIsCaseBlind) {
  // The names go in unsorted and in mixed case. Folded, they sort as alpha, alpha2, alpha3,
  // alphabet, beta, zed, since digits come before letters.
  const char* names[] = {"beta", "Alpha", "ALPHA2", "alpha3", "Alphabet", "zed"};
  uint32_t n = 1;
  for (const char* name : names) {
    VELAPI_Group g = MakeGroup(n++, name);
    ASSERT_EQ(0u, LST_GroupAddOrUpdate(session, 0, &g));
  }
  uint8_t key[32];
  LsGroupNameKey("ALPHA", key);
  // Seven bytes are compared: the five folded letters and two zeros after them. The zero fill
  // makes the bare prefix sort before every longer name that begins with it, so the walk starts at
  // the first match.
  EXPECT_EQ(0, memcmp(key, "alpha\0\0", 7));
  uint32_t internal = 0, more = 0;
  ASSERT_EQ(0u, IndexGet(Index(), NDX_GROUPNAME_KEY, &internal));
  LS_CELLHDR h;
  ASSERT_EQ(0u, ls_KeyPositionFirst(Index(), internal, key, &more, &h, NDX_GROUPNAME_KEY));
  std::vector<std::string> walked;
  while (more) {
    VELAPI_Group g;
    ASSERT_EQ(0u, LsEleReadByAddr(Data(), &h, 0, sizeof g, &g));
    // Only the five letters of the prefix are compared, so "Alphabet" still matches and "beta"
    // ends the walk.
    if (StrNCmpNoCase(g.name, "alpha", 5) != 0) break;
    walked.push_back(g.name);
    ASSERT_EQ(0u, ls_KeyPositionNext(Index(), internal, &more, &h));
  }
  EXPECT_EQ((std::vector<std::string>{"Alpha", "ALPHA2", "alpha3", "Alphabet"}), walked);
}

TEST_F(StoreFiles, KeyReplaceWithWrongOldHeader) {
  VELAPI_Event e = MakeEvent(77, 300);
  ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 0, &e));
  LS_CELLHDR h;
  ASSERT_TRUE(Lookup(NDX_EVENT_KEY, &e, &h));
  LS_CELLHDR wrong = h;
  // One flipped bit is enough: the key is right, but the header given as the old one no longer
  // equals the stored one.
  wrong.crc ^= 1;
  uint8_t old_key[8], new_key[8];
  memcpy(old_key, &e, 8);
  memcpy(new_key, &e, 8);
  // The first eight bytes of an event are its key, and byte 0 is the low byte of the number, so
  // this turns event 77 into 78.
  new_key[0] = 78;
  // The old entry must match in key and header before anything is replaced. On a mismatch the old
  // key has to stay and the new one must not be added, which the count and the lookup below check
  // together.
  EXPECT_EQ(0x16332u, KeysUpdate(Index(), NDX_EVENT_KEY, old_key, &wrong, new_key, &h));
  EXPECT_EQ(1u, KeyCount(NDX_EVENT_KEY)) << "unchanged";
  EXPECT_TRUE(Lookup(NDX_EVENT_KEY, &e, nullptr));
}

TEST_F(StoreFiles, ResultSetIds) {
  BK_LIST sets = session->lst_sets;
  uint32_t a = 0, b = 0, c = 0;
  ASSERT_EQ(0u, ls_SetCreate(sets, &a, nullptr));
  ASSERT_EQ(0u, ls_SetCreate(sets, &b, nullptr));
  // Ids start at 1024, and a new set gets the lowest one not in use.
  EXPECT_EQ(1024u, a);
  EXPECT_EQ(1025u, b);
  LS_CELLHDR e;
  // 0x15020 means that the set exists but has no further element; it is returned both for an empty
  // set and at the end of a walk. An id with no set behind it gives 0x1322D instead.
  EXPECT_EQ(0x15020u, SetEleGetFirst(sets, a, &e)) << "empty set";
  LS_CELLHDR x;
  memset(&x, 0, sizeof x);
  x.offset = 5;
  ASSERT_EQ(0u, SetAddTo(sets, a, &x));
  ASSERT_EQ(0u, SetAddTo(sets, a, &x));  // the same header twice is kept twice
  ASSERT_EQ(0u, SetEleGetFirst(sets, a, &e));
  ASSERT_EQ(0u, SetEleGetNext(sets, a, &e));
  EXPECT_EQ(5u, e.offset);
  EXPECT_EQ(0x15020u, SetEleGetNext(sets, a, &e));
  ASSERT_EQ(0u, LST_SetDeleteById(session, 0, a));
  EXPECT_EQ(0x1322Du, SetEleGetFirst(sets, a, &e));
  EXPECT_EQ(0x1322Du, LST_SetDeleteById(session, 0, a));
  EXPECT_EQ(0x1322Du, SetAddTo(sets, 999, &x));
  // Set 1025 still exists, yet the new set gets 1024. An id kept after its set was deleted can
  // therefore come to name a different set.
  ASSERT_EQ(0u, ls_SetCreate(sets, &c, nullptr));
  EXPECT_EQ(1024u, c) << "a freed id is taken again";

  uint32_t internal = 0, more = 9;
  ASSERT_EQ(0u, IndexGet(Index(), NDX_EVENT_KEY, &internal));
  uint8_t high[8];
  memset(high, 0xFE, sizeof high);
  // No key lies at or after this one. That is not an error: the call returns 0 and only the
  // cleared "more" tells. It is preset to 9 to prove that it gets written, and the null header
  // shows that a caller may ask for the position alone.
  ASSERT_EQ(0u, ls_KeyPositionFirst(Index(), internal, high, &more, nullptr, NDX_EVENT_KEY));
  EXPECT_EQ(0u, more);
  BK_LIST nodes = nullptr;
  // Node 0 gives an empty list rather than none, so the list must be destroyed in this case too.
  ASSERT_EQ(0u, NodeIdListCreate(&nodes, 0));
  uint32_t count = 9;
  BK_ListGetElemNum(nodes, &count);
  EXPECT_EQ(0u, count);
  BK_ListDestroy(&nodes);
  ASSERT_EQ(0u, NodeIdListCreate(&nodes, 12));
  BK_ListGetElemNum(nodes, &count);
  EXPECT_EQ(1u, count);
  BK_ListDestroy(&nodes);
}

// A non-zero return stops the rebuild. Waiting for phase 3 lets it get under way first, so the
// cancel hits a rebuild in progress.
int CancelAtOnce(uint32_t, uint32_t phase, uint32_t, uint32_t) { return phase == 3 ? 1 : 0; }

// After the index file is lost, the rebuild restores every key of every
// record type, the free-cell list and the misc data.
TEST_F(StoreFiles, RebuildRestoresEveryKey) {
  VELAPI_Item item = MakeItem(500, "Rebuild");
  VELAPI_Event ev = MakeEvent(9, 500);
  VELAPI_EventInstance in = MakeInstance(9, 1);
  VELAPI_EventAttendance at = MakeAttend(9, 1, 500, 1440 * 20, 30);
  VELAPI_Task tk = MakeTask(11, 500);
  VELAPI_Group gr = MakeGroup(3, "Team");
  VELAPI_GroupMember mb = MakeMember(3, 500);
  VELAPI_ItemSecurity sec;
  memset(&sec, 0, sizeof sec);
  sec.key.grantor = {500, 1};
  sec.key.grantee = {501, 1};
  VELAPI_AddressBookEntry en = MakeEntry(21, 4, "Lastname");
  LS_QEVENT qe = {ev.xEventId, 4, 0};
  LS_QTASK qt = {tk.xTaskId, 0x40000, 0};
  LS_QABENTRY qa;
  memset(&qa, 0, sizeof qa);
  // The queue record takes its id from the first 12 bytes of the entry, so that it refers to the
  // entry stored below. The attendance queue record does the same with 16 bytes.
  memcpy(&qa.xFHId, &en, 12);
  qa.changes = 0x400000;
  LS_QADDBOOK qb;
  memset(&qb, 0, sizeof qb);
  qb.xAddressBookId = {4, 1};
  qb.changes = 0x20000000;
  LS_QEVINSTATT qx;
  memset(&qx, 0, sizeof qx);
  memcpy(&qx.xEvInstAttId, &at, 16);
  qx.changes = 0x2000;
  ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &item));
  ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 0, &ev));
  ASSERT_EQ(0u, LST_InstanceAddOrUpdate(session, 0, &in));
  ASSERT_EQ(0u, LST_AttendAddOrUpdate(session, 0, &at));
  ASSERT_EQ(0u, LST_TaskAddOrUpdate(session, 0, &tk));
  ASSERT_EQ(0u, LST_GroupAddOrUpdate(session, 0, &gr));
  ASSERT_EQ(0u, LST_GroupAddOneTo(session, 1, &gr.xGroupId, &mb));
  ASSERT_EQ(0u, LST_SecurityAddOrUpdate(session, 0, &sec));
  ASSERT_EQ(0u, LST_ABEntryAddOrUpdate(session, 0, &en));
  ASSERT_EQ(0u, LST_StreamAddOrUpdate(session, 0, 1234, "a comment"));
  ASSERT_EQ(0u, LST_QAPI_EventModified(session, 0, &qe));
  ASSERT_EQ(0u, LST_QAPI_EvInstAttModified(session, 0, &qx));
  ASSERT_EQ(0u, LST_QAPI_TaskModified(session, 0, &qt));
  ASSERT_EQ(0u, LST_QAPI_ABEntryModified(session, 0, &qa));
  ASSERT_EQ(0u, LST_QAPI_ABModified(session, 0, &qb));
  // Adding an event and deleting it leaves one free cell in the data file, which gives the rebuild
  // a free-cell list to restore.
  VELAPI_Event gone = MakeEvent(10, 500);
  ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 0, &gone));
  ASSERT_EQ(0u, LST_EventRecDel(session, 0, &gone.xEventId));

  std::vector<uint32_t> numbers;
  std::vector<uint32_t> counts;
  // The counts are taken while the original index is in place and are compared index by index
  // after the rebuild. They show that no key is missing or extra, not that each points to the
  // right record; the reads after the rebuild sample that.
  for (uint32_t i = 0; i < LS_INDEX_COUNT; i++) {
    numbers.push_back(LS_INDEXES[i].number);
    counts.push_back(KeyCount(LS_INDEXES[i].number));
  }
  EXPECT_EQ(1u, KeyCount(LSFREECELL));
  // Only the sum is checked, so this does not tell how the two keys are spread over the two
  // indexes.
  EXPECT_EQ(2u, KeyCount(NDX_QAPI_EVINST_KEY) + KeyCount(NDX_QAPI_EVINSTATT_KEY));
  // The stamp has to come before the disconnect: a data file without it is refused by
  // IndexFileRebuild with 0x16327.
  ASSERT_EQ(0u, LST_FileStampValid(session));
  Disconnect();

  unlink(index_path.c_str());
  EXPECT_EQ(0x13273u, IndexFileRebuild(data_path.c_str(), index_path.c_str(), 0, 0,
                                       CancelAtOnce));
  // The second run uses the same paths, so whatever the cancelled one left behind must not get in
  // its way.
  ASSERT_EQ(0u, IndexFileRebuild(data_path.c_str(), index_path.c_str(), 0, 0, nullptr));
  Connect();
  for (size_t i = 0; i < numbers.size(); i++)
    EXPECT_EQ(counts[i], KeyCount(numbers[i])) << "index " << numbers[i];
  VELAPI_Event back;
  EXPECT_EQ(0u, LST_EventRecGetById(session, &ev.xEventId, &back));
  VELAPI_xItemId owner;
  EXPECT_EQ(0u, LST_OwnerGet(session, &owner, nullptr, 0));
  EXPECT_EQ(300u, owner.number);
  // The rebuild through the session swaps the session's index file.
  ASSERT_EQ(0u, LST_IndexFileRebuild(session, 0, data_path.c_str(), index_path.c_str(), nullptr));
  // The counts follow the order of LS_INDEXES, so this relies on entry 1 of that table being
  // NDX_ITEM_KEY.
  EXPECT_EQ(counts[1], KeyCount(NDX_ITEM_KEY));
  char text[32];
  EXPECT_EQ(0u, LsStreamRead(session, 1234, text, sizeof text, nullptr));
  EXPECT_STREQ("a comment", text);
  EXPECT_EQ(0x16341u,
            LST_IndexFileRebuild(session, 0x40000000, data_path.c_str(), index_path.c_str(),
                                 nullptr));
}

// A session opened with its index file written back keeps that and its
// cache bound through a rebuild: index blocks stay in memory until the
// stamp, and the cache may still grow to the session's bound. No profile
// key sets that bound: one named like it is not read, and a value that no
// number could be does not fail the connect.
TEST_F(StoreFiles, RebuildKeepsTheSessionsWriteBackAndBound) {
  // The fixture's own session is closed first, as this test opens the files with other connect
  // options.
  Disconnect();
  const std::string profile = dir.File("profile");
  for (const char* text : {"[LOCAL]\nindex_cache_mb = 3\n", "[LOCAL]\nindex_cache_mb = many\n"}) {
    SCOPED_TRACE(text);
    WriteAll(profile, std::vector<uint8_t>(text, text + strlen(text)));
    ASSERT_EQ(0u, ConnectToLst(&session, static_cast<int32_t>(0x81000001u), profile.c_str(),
                               "LOCAL", data_path.c_str(), index_path.c_str()));
    uint32_t mode = 9, limit = 0;
    ASSERT_EQ(0u, KDR_NdxSettingsGet(Index(), &mode, &limit));
    // The limit is counted in blocks, 512 to the megabyte. Had the profile's 3 been read, it would
    // be 1,536.
    EXPECT_EQ(BA_DEFAULT_INDEX_CACHE_MB * 512u, limit);
    Disconnect();
  }
  ASSERT_EQ(0u, ConnectToLst(&session, static_cast<int32_t>(0x81000001u), profile.c_str(),
                             "LOCAL", data_path.c_str(), index_path.c_str()));
  for (uint32_t k = 1; k <= 20; k++) {
    VELAPI_Event ev = MakeEvent(k, 300);
    ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 0, &ev));
  }
  ASSERT_EQ(0u, LST_FileStampValid(session));
  ASSERT_EQ(0u, LST_IndexFileRebuild(session, 0, data_path.c_str(), index_path.c_str(),
                                     nullptr));
  uint32_t mode = 9, limit = 0;
  ASSERT_EQ(0u, KDR_NdxSettingsGet(Index(), &mode, &limit));
  // The rebuild puts a new index file under the session, so mode and limit must be carried over to
  // it.
  EXPECT_EQ(1u, mode);
  EXPECT_EQ(BA_DEFAULT_INDEX_CACHE_MB * 512u, limit);
  // Written back: a new event changes the index file only at the stamp.
  const std::vector<uint8_t> rebuilt = ReadAll(index_path);
  VELAPI_Event late = MakeEvent(99, 300);
  ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 0, &late));
  EXPECT_EQ(rebuilt, ReadAll(index_path));
  ASSERT_EQ(0u, LST_FileStampValid(session));
  EXPECT_NE(rebuilt, ReadAll(index_path));
  VELAPI_Event back;
  EXPECT_EQ(0u, LST_EventRecGetById(session, &late.xEventId, &back));
  // These are the 20 events from before the rebuild and the late one.
  EXPECT_EQ(21u, KeyCount(NDX_EVENT_KEY));
}

TEST_F(StoreFiles, StampThroughTheSession) {
  // The store is in use and not yet stamped, so validating it by path fails until the session
  // stamps it.
  EXPECT_EQ(0x16327u, LST_Validate(data_path.c_str(), index_path.c_str(), 0));
  ASSERT_EQ(0u, LST_FileStampValid(session));
  EXPECT_EQ(0u, LST_Validate(data_path.c_str(), index_path.c_str(), 0));
  // A null session counts as nothing to stamp and succeeds, whereas a session that is not local is
  // refused.
  EXPECT_EQ(0u, LST_FileStampValid(nullptr));
  session->local = 0;
  EXPECT_EQ(0x13667u, LST_FileStampValid(session));
  // The flag is set back so that the fixture gets its session as it was.
  session->local = 1;
}

// A store whose filling was never completed is not rebuilt from: its state
// word is not the valid stamp.
TEST_F(StoreFiles, RebuildRefusesUnstampedStore) {
  Disconnect();
  // Closing the session did not stamp the store, and the refusal has the same code that
  // LST_Validate gives for an unstamped one.
  EXPECT_EQ(0x16327u, IndexFileRebuild(data_path.c_str(), index_path.c_str(), 0, 0, nullptr));
  ASSERT_EQ(0u, LST_Create(data_path.c_str(), index_path.c_str()));
  Connect();
}

}  // namespace

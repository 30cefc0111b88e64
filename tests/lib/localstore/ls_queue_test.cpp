// Change queues: merge rules, cascades, carrier entries, checksums and the
// queue reads.
#include <gtest/gtest.h>

#include <cstring>

#include "lib/base/bk_crc.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_records.h"
#include "tests/lib/localstore/ls_fixture.h"

namespace {

using Queues = StoreTest;

VELAPI_xEvendId Ev(uint32_t n) { return VELAPI_xEvendId{n, 1}; }
VELAPI_xInstanceId In(uint32_t n, uint16_t i) { return VELAPI_xInstanceId{{n, 1}, i}; }
VELAPI_xEvInstAttId At(uint32_t n, uint16_t i, uint16_t who) {
  return VELAPI_xEvInstAttId{{{n, 1}, i}, {who, 1}};
}

uint32_t RecordEvent(BA_PTR s, uint32_t n, uint32_t bit, uint32_t checksum = 0) {
  LS_QEVENT q;
  memset(&q, 0, sizeof q);
  q.xEventId = Ev(n);
  q.changes = bit;
  q.checksum = checksum;
  return LST_QAPI_EventModified(s, 0, &q);
}
uint32_t RecordInst(BA_PTR s, uint32_t n, uint16_t i, uint32_t bit) {
  LS_QEVINST q;
  memset(&q, 0, sizeof q);
  q.xInstanceId = In(n, i);
  q.changes = bit;
  q.checksum = 0x1111;
  return LST_QAPI_EvInstModified(s, 0, &q);
}
uint32_t RecordAtt(BA_PTR s, uint32_t n, uint16_t i, uint16_t who, uint32_t bit) {
  LS_QEVINSTATT q;
  memset(&q, 0, sizeof q);
  q.xEvInstAttId = At(n, i, who);
  q.changes = bit;
  q.checksum = 0x2222;
  return LST_QAPI_EvInstAttModified(s, 0, &q);
}

// The merge table, on the task queue (created 0x10000, deleted 0x20000).
TEST_F(Queues, MergeTable) {
  struct Case {
    const char* what;
    std::vector<uint32_t> bits;
    bool queued;
    uint32_t word;
  } cases[] = {
      {"first change adds", {0x40000}, true, 0x40000},
      {"created then deleted cancels", {0x10000, 0x20000}, false, 0},
      {"created keeps only created", {0x10000, 0x40000, 0x80000}, true, 0x10000},
      {"same bit twice", {0x40000, 0x40000}, true, 0x40000},
      {"changed then deleted accumulates", {0x40000, 0x20000}, true, 0x60000},
      {"changes accumulate", {0x40000, 0x80000}, true, 0xC0000},
  };
  uint32_t n = 1;
  for (const Case& c : cases) {
    LS_QTASK q;
    for (size_t i = 0; i < c.bits.size(); i++) {
      memset(&q, 0, sizeof q);
      q.xTaskId = {n, 1};
      q.changes = c.bits[i];
      q.checksum = 100;
      ASSERT_EQ(0u, LST_QAPI_TaskModified(session, 0, &q)) << c.what;
    }
    LS_QTASK got;
    VELAPI_xTaskId id{n, 1};
    uint32_t rc = LST_QAPI_TaskGet(session, 0, &id, &got);
    EXPECT_EQ(c.queued ? 0u : 0x1325Du, rc) << c.what;
    if (c.queued) {
      EXPECT_EQ(c.word, got.changes) << c.what;
      EXPECT_EQ(100u, got.checksum) << c.what;
    }
    n++;
  }
  // Operation codes directly.
  LS_QTASK probe = {{1, 1}, 0x80000, 0};
  uint32_t word = 0, op = 9;
  ASSERT_EQ(0u, LST_QAPI_TaskOpCodeCompute(session, &probe, &word, &op));
  EXPECT_EQ(1u, op);
  EXPECT_EQ(0xC0000u, word);
  struct Bad {
    uint32_t bit;
  } bads[] = {{3}, {0}, {0x40000000}};
  for (const Bad& b : bads) EXPECT_EQ(0x1320Fu, RecordEvent(session, 9, b.bit)) << b.bit;
  LS_QEVENT q = {Ev(9), 4, 0};
  EXPECT_EQ(0x13204u, LST_QAPI_EventModified(session, 1, &q));
  LS_QABENTRY qa;
  memset(&qa, 0, sizeof qa);
  qa.changes = 0x40000000;
  EXPECT_EQ(0x1320Fu, LST_QAPI_ABEntryModified(session, 0, &qa));
}

TEST_F(Queues, EventChangesAndCascades) {
  // Record change then comment change, each with the checksum taken before
  // it as the callers do: one entry, word 12, the checksum of the record as
  // it was before the first change.
  VELAPI_Event ev = MakeEvent(1, 300);
  ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 0, &ev));
  VELAPI_xEvendId e1 = Ev(1);
  uint32_t first = 0, second = 0;
  ASSERT_EQ(0u, LST_QAPI_EventCheckSumGet(session, 0, &e1, &first));
  reinterpret_cast<uint8_t*>(&ev)[336] = 'X';
  ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 1, &ev));
  ASSERT_EQ(0u, RecordEvent(session, 1, 4, first));
  ASSERT_EQ(0u, LST_QAPI_EventCheckSumGet(session, 0, &e1, &second));
  EXPECT_EQ(first, second);
  EXPECT_NE(first, LsRecordCheckSum(LSTKEY_EVENT, &ev));
  ASSERT_EQ(0u, RecordEvent(session, 1, 8, second));
  LS_QEVENT got;
  ASSERT_EQ(0u, LST_QAPI_EventGet(session, 0, &e1, &got));
  EXPECT_EQ(12u, got.changes);
  EXPECT_EQ(first, got.checksum);

  // Instances and attendances of event 1, then the event deleted: one
  // entry with word 2 remains, nothing below it.
  ASSERT_EQ(0u, RecordInst(session, 1, 1, 256));
  ASSERT_EQ(0u, RecordAtt(session, 1, 1, 50, 0x2000));
  ASSERT_EQ(0u, RecordAtt(session, 1, 2, 51, 0x2000));  // adds a carrier for instance 2
  ASSERT_EQ(0u, RecordInst(session, 2, 1, 256));         // another event's instance
  EXPECT_EQ(3u, KeyCount(NDX_QAPI_EVINST_KEY));
  EXPECT_EQ(2u, KeyCount(NDX_QAPI_EVINSTATT_KEY));
  ASSERT_EQ(0u, RecordEvent(session, 1, 2));
  ASSERT_EQ(0u, LST_QAPI_EventGet(session, 0, &e1, &got));
  EXPECT_EQ(2u, got.changes);
  EXPECT_EQ(1u, KeyCount(NDX_QAPI_EVINST_KEY)) << "only event 2's instance";
  EXPECT_EQ(0u, KeyCount(NDX_QAPI_EVINSTATT_KEY));

  // Created off-line and deleted before the upload: nothing left.
  ASSERT_EQ(0u, RecordEvent(session, 3, 1));
  ASSERT_EQ(0u, RecordInst(session, 3, 1, 64));  // writes nothing: the event is new
  ASSERT_EQ(0u, RecordAtt(session, 3, 1, 52, 0x4000));
  EXPECT_EQ(1u, KeyCount(NDX_QAPI_EVINST_KEY));
  ASSERT_EQ(0u, RecordEvent(session, 3, 2));
  VELAPI_xEvendId e3 = Ev(3);
  EXPECT_EQ(0x1321Au, LST_QAPI_EventGet(session, 0, &e3, &got));
  uint32_t size = 9;
  ASSERT_EQ(0u, LST_QAPI_EventQueueSizeGet(session, &size));
  EXPECT_EQ(1u, size);
}

TEST_F(Queues, CarrierEntries) {
  VELAPI_xInstanceId i1 = In(5, 1);
  LS_QEVINST inst;
  // The first attendance change of an unqueued instance adds a carrier.
  ASSERT_EQ(0u, RecordAtt(session, 5, 1, 60, 0x2000));
  ASSERT_EQ(0u, LST_QAPI_EvInstGet(session, 0, &i1, &inst));
  EXPECT_EQ(0u, inst.changes);
  EXPECT_EQ(0u, inst.checksum);
  // A later instance change turns it into a normal entry.
  ASSERT_EQ(0u, RecordInst(session, 5, 1, 512));
  ASSERT_EQ(0u, LST_QAPI_EvInstGet(session, 0, &i1, &inst));
  EXPECT_EQ(512u, inst.changes);

  // Adding and removing an attendee of an instance with only a carrier
  // removes both entries.
  VELAPI_xInstanceId i2 = In(5, 2);
  ASSERT_EQ(0u, RecordAtt(session, 5, 2, 61, 0x4000));
  ASSERT_EQ(0u, LST_QAPI_EvInstGet(session, 0, &i2, &inst));
  ASSERT_EQ(0u, RecordAtt(session, 5, 2, 61, 0x1000));
  EXPECT_EQ(LS_NO_INSTANCE, LST_QAPI_EvInstGet(session, 0, &i2, &inst));
  // With another attendance change still queued, the carrier stays.
  VELAPI_xInstanceId i3 = In(5, 3);
  ASSERT_EQ(0u, RecordAtt(session, 5, 3, 62, 0x2000));
  ASSERT_EQ(0u, RecordAtt(session, 5, 3, 63, 0x4000));
  ASSERT_EQ(0u, RecordAtt(session, 5, 3, 63, 0x1000));
  ASSERT_EQ(0u, LST_QAPI_EvInstGet(session, 0, &i3, &inst));
  LS_QEVINSTATT att;
  VELAPI_xEvInstAttId a62 = At(5, 3, 62);
  EXPECT_EQ(0u, LST_QAPI_EvInstAttGet(session, 0, &a62, &att));

  // Enumerating instances hands over their queued attendances.
  uint8_t end = 0;
  LS_QEVINST q;
  BK_LIST atts = nullptr;
  std::vector<uint16_t> seen;
  uint32_t att_total = 0;
  for (uint32_t mode = 1;; mode = 2) {
    ASSERT_EQ(0u, LST_QAPI_EvInstEnum(session, 0, mode, &q, nullptr, &atts, &end));
    if (end) break;
    seen.push_back(q.xInstanceId.instance);
  }
  BK_ListGetElemNum(atts, &att_total);
  EXPECT_EQ((std::vector<uint16_t>{1, 3}), seen);
  EXPECT_EQ(2u, att_total);
  BK_ListDestroy(&atts);
  // Removing a processed instance entry takes its attendances with it.
  LS_QEVINST done = {i1, 0, 0};
  ASSERT_EQ(0u, LST_QAPI_EvInstDeleteFrom(session, 0, &done));
  EXPECT_EQ(1u, KeyCount(NDX_QAPI_EVINSTATT_KEY));
  EXPECT_EQ(LS_NO_INSTANCE, LST_QAPI_EvInstDeleteFrom(session, 0, &done));
}

TEST_F(Queues, EnumerationsAndChecksums) {
  uint8_t end = 0;
  LS_QEVENT q;
  VELAPI_Event rec;
  ASSERT_EQ(0u, LST_QAPI_EventEnum(session, 0, 1, &q, &rec, &end));
  EXPECT_EQ(1u, end) << "empty queue";
  EXPECT_EQ(1u, LST_QAPI_EventEnum(session, 0, 1, nullptr, &rec, &end));
  EXPECT_EQ(0x1320Fu, LST_QAPI_EventEnum(session, 0, 3, &q, &rec, &end));
  EXPECT_EQ(0x13204u, LST_QAPI_EventEnum(session, 1, 1, &q, &rec, &end));

  VELAPI_Event e = MakeEvent(20, 300);
  ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 0, &e));
  uint32_t sum = 0;
  VELAPI_xEvendId id = Ev(20);
  ASSERT_EQ(0u, LST_QAPI_EventCheckSumGet(session, 0, &id, &sum));
  EXPECT_EQ(LsRecordCheckSum(LSTKEY_EVENT, &e), sum);
  // Bytes outside the checksum's ranges do not count; the title does.
  VELAPI_Event f = e;
  reinterpret_cast<uint8_t*>(&f)[100] = 0x77;
  EXPECT_EQ(sum, LsRecordCheckSum(LSTKEY_EVENT, &f));
  reinterpret_cast<uint8_t*>(&f)[340] = 0x77;
  EXPECT_NE(sum, LsRecordCheckSum(LSTKEY_EVENT, &f));
  // Once queued, the queued checksum is returned, not the record's.
  ASSERT_EQ(0u, RecordEvent(session, 20, 4, 0x5151));
  ASSERT_EQ(0u, LST_QAPI_EventCheckSumGet(session, 0, &id, &sum));
  EXPECT_EQ(0x5151u, sum);
  VELAPI_xEvendId missing = Ev(21);
  EXPECT_EQ(0x1321Au, LST_QAPI_EventCheckSumGet(session, 0, &missing, &sum));
  ASSERT_EQ(0u, RecordEvent(session, 21, 2));

  std::vector<uint32_t> order;
  for (uint32_t mode = 1;; mode = 2) {
    memset(&rec, 0xEE, sizeof rec);
    ASSERT_EQ(0u, LST_QAPI_EventEnum(session, 0, mode, &q, &rec, &end));
    if (end) break;
    order.push_back(q.xEventId.number);
    if (q.changes & 2) {
      VELAPI_Event zero;
      memset(&zero, 0, sizeof zero);
      EXPECT_EQ(0, memcmp(&zero, &rec, sizeof rec)) << "a queued deletion comes zeroed";
    } else {
      EXPECT_EQ(0, memcmp(&e, &rec, sizeof rec));
    }
  }
  EXPECT_EQ((std::vector<uint32_t>{20, 21}), order);
  // Removing a processed event entry leaves its instance entries.
  ASSERT_EQ(0u, RecordInst(session, 20, 1, 256));
  LS_QEVENT done = {id, 4, 0};
  ASSERT_EQ(0u, LST_QAPI_EventDeleteFrom(session, 0, &done));
  EXPECT_EQ(1u, KeyCount(NDX_QAPI_EVINST_KEY));
  uint32_t n = 0;
  ASSERT_EQ(0u, LST_QAPI_EvInstQueueSizeGet(session, &n));
  EXPECT_EQ(1u, n);

  // Checksums of the whole-record kinds and the golden value of a chain.
  VELAPI_AddressBookEntry en = MakeEntry(1, 1, "x");
  EXPECT_EQ(BK_CheckSum32(0xFFFFFFFF, &en, sizeof en), LsRecordCheckSum(LSTKEY_ADDBOOKENTRY, &en));
  uint8_t digits[65] = "123456789";
  VELAPI_Event only;
  memset(&only, 0, sizeof only);
  uint32_t chain = 0xFFFFFFFF;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&only);
  const uint16_t ranges[][2] = {{0, 4},  {4, 2},  {8, 2},  {10, 2}, {12, 2}, {14, 2}, {16, 4},
                                {20, 4}, {24, 4}, {28, 2}, {30, 2}, {32, 4}, {36, 4}, {40, 2},
                                {42, 2}, {44, 2}, {48, 4}, {52, 2}, {54, 1}, {55, 1}};
  for (const auto& r : ranges) chain = BK_CheckSum32(chain, b + r[0], r[1]);
  memcpy(reinterpret_cast<uint8_t*>(&only) + 336, digits, 65);
  chain = BK_CheckSum32(chain, digits, 65);
  EXPECT_EQ(chain, LsRecordCheckSum(LSTKEY_EVENT, &only));
}

TEST_F(Queues, AddressBookEntriesDeleteAll) {
  for (uint32_t i = 1; i <= 5; i++) {
    VELAPI_AddressBookEntry en = MakeEntry(i, i <= 3 ? 7 : 8, i % 2 ? "Odd" : "Even");
    ASSERT_EQ(0u, LST_ABEntryAddOrUpdate(session, 0, &en));
  }
  EXPECT_EQ(5u, KeyCount(NDX_AB_RECID_KEY));
  VELAPI_xAddressBookId book{7, 1};
  ASSERT_EQ(0u, AddressBookEntriesDeleteAll(session, &book));
  EXPECT_EQ(2u, KeyCount(NDX_AB_RECID_KEY));
  // Field keys of the remaining entries only: book id, owner, last name and
  // relationship (bytes fields are always keyed).
  EXPECT_EQ(2u * 4, KeyCount(NDX_AB_FIELD_KEY));
}

}  // namespace

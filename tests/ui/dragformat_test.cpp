// Drag objects and the internal drag format against a real session: the
// exact bytes of a mixed list, reading back into the same cached objects,
// and what a foreign, short or stale value reads back as.
#include <cstring>
#include <vector>

#include "foundation/KDR_Stream.h"
#include "tests/ui/transfer_fixture.h"
#include "data/KDR_DragObject.h"

namespace {

using namespace transfer;

std::vector<uint8_t> Bytes(const KDR_OutStrStream& out) {
  return std::vector<uint8_t>(out.GetBuffer(), out.GetBuffer() + out.GetSize());
}

// Low byte first whatever the machine: 300 goes in as 0x2C, 0x01.
void Le16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(x & 0xFF);
  v.push_back(x >> 8);
}

void Le32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back((x >> (8 * i)) & 0xFF);
}

// The callback gets a reference, so each object is copied into the result and can be inspected
// after the read has ended.
std::vector<KDR_DragObject> ReadAll(const std::vector<uint8_t>& data) {
  std::vector<KDR_DragObject> got;
  DragData_Read(data.data(), static_cast<uint32_t>(data.size()),
                [&](const KDR_DragObject& o) { got.push_back(o); });
  return got;
}

class DragFormatTest : public TransferTest {};

TEST_F(DragFormatTest, AMeetingATaskAndACardAreWrittenInListOrder) {
  KDR_Event* meeting = Entry(1);
  ASSERT_NE(meeting, nullptr);
  std::vector<KDR_Task*> tasks = Tasks();
  ASSERT_FALSE(tasks.empty());
  KDR_Task* task = tasks[0];

  DragObjectList* list = DragObjectList_Create();
  ASSERT_NE(list, nullptr);
  // The 3 is the kind. It is written as the type in the object's header and comes back from
  // GetType.
  ASSERT_TRUE(DragObjectList_Append(list, new KDR_DragObject(meeting, 3)));
  ASSERT_TRUE(DragObjectList_Append(list, new KDR_DragObject(task)));
  ASSERT_TRUE(DragObjectList_Append(list, new KDR_DragObject(7, 0x01020304u, 0xA0B0C0D0u)));
  EXPECT_EQ(meeting->GetHolderCount(KDR_HOLDER_DRAG), 1);
  KDR_OutStrStream out(KDR_BYTEORDER_HOST);
  DragObjectList_Serialize(list, out);
  std::vector<uint8_t> data = Bytes(out);
  // One count byte, then three objects that each open with an 8-byte header: the entry adds 12
  // bytes, the task 6 and the card 10, which makes 53 in all.
  ASSERT_EQ(data.size(), 1u + 20u + 14u + 18u);

  const uint32_t check = KDR_DragObject::HostCheck("127.0.0.1", 9);
  std::vector<uint8_t> want = {3};
  // The header is the host check, the node and the type. The same three fields open the task, with
  // type 8, and the card, with type 10.
  Le32(want, check), Le16(want, 1), Le16(want, 3);
  VELAPI_xEvInstAttId att = meeting->GetAttId();
  Le32(want, att.xInstanceId.xEventId.number), Le16(want, att.xInstanceId.xEventId.node);
  Le16(want, att.xInstanceId.instance), Le16(want, 300), Le16(want, 1);
  Le32(want, check), Le16(want, 1), Le16(want, 8);
  Le32(want, task->GetTaskId().number), Le16(want, task->GetTaskId().node);
  Le32(want, check), Le16(want, 1), Le16(want, 10);
  // A card stores its node before its two numbers, while the entry and the task put the number
  // before the node.
  Le16(want, 7), Le32(want, 0x01020304u), Le32(want, 0xA0B0C0D0u);
  EXPECT_EQ(data, want);

  // Read back in the same session: the same cached objects.
  std::vector<KDR_DragObject> got = ReadAll(data);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].GetType(), 3u);
  // Pointer equality is meant: the ids in the bytes are resolved to the cached object itself, not
  // to an equal copy of it.
  EXPECT_EQ(got[0].GetEntry(), meeting);
  EXPECT_EQ(got[0].GetEntryKind3(), meeting);
  // The kind accessors answer for their own type, so an entry dragged as type 3 is null when asked
  // for as kind 1.
  EXPECT_EQ(got[0].GetEntryKind1(), nullptr);
  EXPECT_EQ(got[1].GetTask(), task);
  VELAPI_xFHId card;
  got[2].GetCardId(card);
  EXPECT_EQ(card.node, 7);
  EXPECT_EQ(card.number, 0x01020304u);
  EXPECT_EQ(card.third, 0xA0B0C0D0u);
  // The objects read back go first, so that the zero count expected below speaks for the list
  // alone.
  got.clear();

  // The list owns its objects: freeing it drops every reference.
  DragObjectList_Free(list);
  EXPECT_EQ(meeting->GetHolderCount(KDR_HOLDER_DRAG), 0);
}

TEST_F(DragFormatTest, ForeignShortAndStaleValuesYieldNoUsableObjects) {
  KDR_Event* meeting = Entry(1);
  ASSERT_NE(meeting, nullptr);
  const uint32_t check = KDR_DragObject::HostCheck("127.0.0.1", 9);
  VELAPI_xEvInstAttId att = meeting->GetAttId();
  // Builds the 20-byte entry object of the first test with the host check, node and event number
  // left open, so that a case can spoil one field and keep the others valid.
  auto object = [&](uint32_t host, uint16_t node, uint32_t event) {
    std::vector<uint8_t> v;
    Le32(v, host), Le16(v, node), Le16(v, 3);
    Le32(v, event), Le16(v, 1), Le16(v, att.xInstanceId.instance), Le16(v, 300), Le16(v, 1);
    return v;
  };
  // The count byte is given apart from the objects so that the two can disagree.
  auto drag = [](std::initializer_list<std::vector<uint8_t>> objects, uint8_t count) {
    std::vector<uint8_t> v = {count};
    for (const auto& o : objects) v.insert(v.end(), o.begin(), o.end());
    return v;
  };
  const uint32_t event = att.xInstanceId.xEventId.number;
  std::vector<uint8_t> whole = object(check, 1, event);
  // 19 of the 20 bytes, so just the last field is incomplete.
  std::vector<uint8_t> cut(whole.begin(), whole.end() - 1);
  // The count acts as an upper limit: 3 with one object yields one, and 1 with two objects also
  // yields one. A refused header ends the read, so the valid object behind it is not handed over
  // either.
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    size_t handed;     // objects handed to the site
    bool firstIsEntry; // the first one holds the entry
  } const cases[] = {
      {"same session", drag({whole}, 1), 1, true},
      {"another host", drag({object(KDR_DragObject::HostCheck("calhost", 7), 1, event)}, 1), 0,
       false},
      {"another node", drag({object(check, 2, event)}, 1), 0, false},
      {"foreign header stops the rest", drag({object(check, 2, event), whole}, 2), 0, false},
      {"not in the cache", drag({object(check, 1, 999)}, 1), 1, false},
      {"short object", drag({cut}, 1), 0, false},
      {"count above the objects", drag({whole}, 3), 1, true},
      {"count below the objects", drag({whole, whole}, 1), 1, true},
      {"count only", {2}, 0, false},
      {"nothing", {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<KDR_DragObject> got = ReadAll(c.data);
    ASSERT_EQ(got.size(), c.handed);
    if (!got.empty()) {
      EXPECT_EQ(got[0].GetEntry() == meeting, c.firstIsEntry);
      if (!c.firstIsEntry) {
        // An entry that the cache does not know is still handed over, but as an empty object of
        // type 0. A receiver has to look at the type or the entry and cannot take the call itself
        // as proof of a usable object.
        EXPECT_EQ(got[0].GetType(), 0u);
      }
    }
  }
  // Each case's objects went with its loop pass, so a count left here would come from the reading
  // itself.
  EXPECT_EQ(meeting->GetHolderCount(KDR_HOLDER_DRAG), 0);
}

TEST_F(DragFormatTest, CopiesEqualityAndReferences) {
  KDR_Event* meeting = Entry(1);
  ASSERT_NE(meeting, nullptr);
  KDR_Task* task = Tasks().at(0);
  {
    KDR_DragObject asNote(meeting, 3);
    KDR_DragObject asOther(meeting, 1);
    EXPECT_EQ(meeting->GetHolderCount(KDR_HOLDER_DRAG), 2);
    EXPECT_TRUE(asNote == asOther);  // the same entry, whatever the kind
    EXPECT_TRUE(KDR_DragObject() == KDR_DragObject());
    EXPECT_TRUE(KDR_DragObject(task) == KDR_DragObject(task));
    EXPECT_TRUE(asNote != KDR_DragObject(task));
    EXPECT_TRUE(asNote != KDR_DragObject());

    KDR_DragObject card(3, 44, 55);
    KDR_DragObject copied(card);
    // This object's entry takes the drag count from 2 to 3, until the assignment below replaces it
    // with the card.
    KDR_DragObject assigned(meeting, 2);
    assigned = card;
    EXPECT_EQ(meeting->GetHolderCount(KDR_HOLDER_DRAG), 2);  // the assignment dropped one
    for (const KDR_DragObject* o : {&copied, &assigned}) {
      VELAPI_xFHId id;
      o->GetCardId(id);
      EXPECT_EQ(id.node, 3);
      EXPECT_EQ(id.number, 44u);
      EXPECT_EQ(id.third, 55u);
      EXPECT_EQ(o->GetEntry(), nullptr);
    }
    EXPECT_FALSE(copied == assigned);  // address-book entries equal nothing
    // A card differs even from itself, so a search that compares with == will not find one.
    EXPECT_FALSE(card == card);

    // Releasing twice drops the reference once.
    asNote.Release();
    asNote.Release();
    // Of the two references taken at the start, the one of asOther is left.
    EXPECT_EQ(meeting->GetHolderCount(KDR_HOLDER_DRAG), 1);
  }
  // The destructor of asNote runs after its two releases and must not drop a further reference.
  EXPECT_EQ(meeting->GetHolderCount(KDR_HOLDER_DRAG), 0);
}

TEST_F(DragFormatTest, AListTakesOnlyWhatItCanHold) {
  DragObjectList* list = DragObjectList_Create();
  ASSERT_NE(list, nullptr);
  // Appending null counts as success and leaves the list as it was, so a false return does not
  // tell a caller that the object was null.
  EXPECT_TRUE(DragObjectList_Append(list, nullptr));  // nothing appended
  EXPECT_TRUE(DragObjectList_Append(nullptr, nullptr));
  EXPECT_EQ(list->count, 0u);
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(DragObjectList_Append(list, new KDR_DragObject()));
  KDR_OutStrStream out(KDR_BYTEORDER_HOST);
  DragObjectList_Serialize(list, out);
  // The count takes one byte, so 300 objects are written with a count of 44.
  EXPECT_EQ(out.GetBuffer()[0], 300 % 256);
  DragObjectList_Free(list);
  DragObjectList_Free(nullptr);
}

}  // namespace

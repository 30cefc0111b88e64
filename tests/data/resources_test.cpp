// The resource search over the nodes the server serves as local, and the
// transfer-area size, against calserver.
#include "data/KDR_AutoSet.h"
#include "tests/data/sample_data.h"

namespace {

constexpr VELAPI_xItemId kProjectorId = {311, 1};
// The second number is the node: the crane lives on node 2, the room and the projector on node 1.
constexpr VELAPI_xItemId kCraneId = {320, 2};

TEST_F(SampleDataTest, ResourcesOfTheLocalNodes) {
  struct Case {
    const char* name;
    const char* localNodes;  // of node 1's section
    const char* pattern;
    std::vector<VELAPI_xItemId> found;
  };
  // Node 1's own resources are found even when the list names only node 77, while the crane
  // appears only when the list contains 2.
  const Case cases[] = {
      {"own node", "1", "*", {kRoomId, kProjectorId}},
      {"own node by name", "1", "Room*", {kRoomId}},
      {"node 2 served as local", "2, 1", "*", {kRoomId, kProjectorId, kCraneId}},
      {"node 2 by name", "2", "Quay*", {kCraneId}},
      {"node 2 not local", "", "Quay*", {}},
      {"unknown node listed", "77", "*", {kRoomId, kProjectorId}},
  };
  const std::string crane =
      "item\tid=320:2\tclass=1\tresource_name=Quay Crane\tresource_number=Q-1\t"
      "zone=MET-1METDST\tzone_index=0\n";
  for (const Case& c : cases) {
    // The sample's own localnodes line for section 1 is dropped first, so the added line is the
    // only value the server reads.
    SCOPED_TRACE(c.name);
    StartWith(SampleWithout({"section=1\tkey=localnodes"},
                            crane + ServerProfileLine("1", "localnodes", c.localNodes)));
    SignOn();
    {
      KDR_AutoSet set(db_.get());  // freed while the session lives
      uint32_t count = 99;
      // Neither start value is an expected result, so both outputs must really be written.
      uint8_t more = 9;
      db_->ResourceSelectExt(set, c.pattern, "*", 0, 0, count, more);
      EXPECT_EQ(count, c.found.size());
      EXPECT_EQ(more, 0);
      if (count != 0) {
        KDR_ItemMap map;
        uint32_t end = 0;
        db_->ItemEnum(set.Get(), true, map, end, 100);
        EXPECT_EQ(map.GetSize(), c.found.size());
        for (const VELAPI_xItemId& id : c.found) EXPECT_TRUE(map.Contains(id)) << id.number;
      }
    }
    // Each row needs its own server, so the fixture is taken down by hand. The framework calls
    // TearDown once more after the test, so it must bear a second call.
    TearDown();
  }
}

TEST_F(DataTest, ResourceSelectExtRaisesAtItsLocations) {
  Start();
  KDR_AutoSet set(db_.get());
  uint32_t count = 0;
  uint8_t more = 0;
  // Receives the location label carried by the raised error, which is how the two failures below
  // are told apart.
  int line = 0;
  // No session: the node list cannot be read.
  EXPECT_EQ(ServiceCode([&] { db_->ResourceSelectExt(set, "*", "*", 0, 0, count, more); }, &line),
            0x13203u);
  EXPECT_EQ(line, 370);
  SignOn();
  // The 33-character name is tried only after signing on, because without a session the call
  // already ends at label 370 and never gets to the check at 380.
  const std::string longName(33, 'R');
  EXPECT_EQ(ServiceCode([&] { db_->ResourceSelectExt(set, longName.c_str(), "*", 0, 0, count,
                                                     more); },
                        &line),
            0x13671u);
  EXPECT_EQ(line, 380);
}

TEST_F(DataTest, TransferAreaSize) {
  struct Case {
    const char* profileLines;
    uint32_t size;
  };
  // Without a profile line the size is 32767; a FileIoAreaSize line replaces it.
  const Case cases[] = {{"", 32767}, {"FileIoAreaSize = 4096\n", 4096}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profileLines);
    Start({}, c.profileLines);
    int line = 0;
    // The size cannot be had before signing on, even when the client profile names one.
    EXPECT_EQ(ServiceCode([&] { db_->IoAreaSizeGet(); }, &line), 0x13203u);
    EXPECT_EQ(line, 599);
    SignOn();
    EXPECT_EQ(db_->IoAreaSizeGet(), c.size);
    TearDown();
  }
}

}  // namespace

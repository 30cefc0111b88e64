// Available resources against calserver: only resources the user may
// invite and that are free at every planned time, sorted by name with the
// first selected; the selection handed out in row order into a list that
// is emptied, not replaced; the search limit.
#include <string>
#include <vector>

#include "people/KDR_UnableToInviteDialog.h"
#include "scheduling/core/KDR_AvailableRoomsDialog.h"
#include "tests/scheduling/core/scheduling_fixture.h"

namespace {

constexpr VELAPI_xItemId kStudioId = {312, 1};

class TestRooms : public KDR_AvailableRoomsDialog {
 public:
  using KDR_AvailableRoomsDialog::KDR_AvailableRoomsDialog;
  RowList<VELAPI_xItemId> list{true, true};
  std::vector<int> notices;

 protected:
  void ShowNotice(int code) override { notices.push_back(code); }
  KDR_TListBox<VELAPI_xItemId>& GetResourceList() override { return list; }
  void UpdateControls() override {}
  void UpdateOkButton() override {}
  bool CannotInvite(const VELAPI_xItemId& item) override {
    return KDR_UnableToInviteDialog::CannotInvite(m_database, item) != 0;
  }
};

class RoomsTest : public SchedulingTest {
 protected:
  // A third resource that refuses Maren's invitations.
  void SetUp() override {
    StartWithData(
        "item\tid=312:1\tclass=1\tresource_name=Studio\tresource_number=S-1\t"
        "zone=MET-1METDST\tzone_index=1\n"
        "right\tgrantor=312:1\tgrantee=300:1\ttype=6\tbits=1\n");
  }
  // Planned instances of a new entry at local times.
  BK_LIST Planned(std::vector<std::pair<uint32_t, uint32_t>> times) {
    BK_LIST list = nullptr;
    BK_ListCreate(&list, sizeof(VELAPI_xInstanceId), 8, 0, xInstanceIdCompare, nullptr);
    uint16_t n = 0;
    for (const auto& t : times) {
      const VELAPI_xInstanceId id{{9999, 1}, ++n};
      uint32_t span[2] = {Utc(t.first), t.second};
      BK_ListAddLast(list, &id, span);
    }
    return list;
  }
  static std::vector<uint16_t> Ids(BK_LIST list) {
    std::vector<uint16_t> out;
    VELAPI_xItemId id{};
    for (uint32_t c = BK_ListGetFirst(list, &id, nullptr); c == 0;
         c = BK_ListGetNext(list, &id, nullptr))
      out.push_back(id.number);
    return out;
  }
};

TEST_F(RoomsTest, OnlyInvitableResourcesFreeAtEveryPlannedTime) {
  // Saturday is free; Monday 10:00 the room is booked with the planning.
  BK_LIST free = Planned({{Day(5) + 600, 60}});
  TestRooms rooms(db_.get());
  rooms.SetPlannedInstances(free);
  ASSERT_TRUE(rooms.LoadAvailableResources());
  EXPECT_EQ(rooms.list.Lines(),
            (std::vector<std::string>{"*" + Name(kProjectorId), Name(kRoomId)}));
  BK_LIST chosen = nullptr;
  rooms.GetSelectedResources(&chosen);
  EXPECT_EQ(Ids(chosen), std::vector<uint16_t>{311});
  // Both selected: in row order, into the same list.
  rooms.list.SetRowSelected(true, 1);
  BK_LIST same = chosen;
  rooms.GetSelectedResources(&chosen);
  EXPECT_EQ(chosen, same);
  EXPECT_EQ(Ids(chosen), (std::vector<uint16_t>{311, 310}));
  BK_ListDestroy(&chosen);
  BK_ListDestroy(&free);

  // One of two dates meets the planning: the room is not offered, also
  // not for a day event's whole day.
  const std::vector<std::vector<std::pair<uint32_t, uint32_t>>> cases = {
      {{Day(5) + 600, 60}, {Day(0) + 630, 60}}, {{Day(0), 1440}}};
  for (const auto& times : cases) {
    BK_LIST planned = Planned(times);
    TestRooms busy(db_.get());
    busy.SetPlannedInstances(planned);
    ASSERT_TRUE(busy.LoadAvailableResources());
    EXPECT_EQ(busy.list.Texts(), std::vector<std::string>{Name(kProjectorId)});
    BK_ListDestroy(&planned);
  }
}

// Tobin books Room Birch on Saturday, granting nobody a right of his own:
// at that time the sample's room, which lets every user see its booked
// times, is not offered to Maren.
TEST_F(RoomsTest, ARoomBookedByAnotherUserIsNotOffered) {
  EntryOf(kTobinId, "tobin-sample", "Room plan", {{Day(5) + 600, 60, false}},
          {kTobinId, kRoomId});
  BK_LIST planned = Planned({{Day(5) + 630, 30}});
  TestRooms rooms(db_.get());
  rooms.SetPlannedInstances(planned);
  ASSERT_TRUE(rooms.LoadAvailableResources());
  EXPECT_EQ(rooms.list.Texts(), std::vector<std::string>{Name(kProjectorId)});
  BK_ListDestroy(&planned);
}

TEST_F(RoomsTest, TheSearchLimitIsTold) {
  Limits("maxsearchresult = 1\n");
  BK_LIST free = Planned({{Day(5) + 600, 60}});
  TestRooms rooms(db_.get());
  rooms.SetPlannedInstances(free);
  rooms.LoadAvailableResources();
  EXPECT_EQ(rooms.notices, std::vector<int>{1});
  EXPECT_LE(rooms.list.GetRowCount(), 1);
  BK_ListDestroy(&free);
}

}  // namespace

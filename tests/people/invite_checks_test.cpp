// Who may be invited: the scheduling rights of the invitee decide, its
// record for the inviter first, else its default record; nobody is refused
// to himself; the splits take the refused people out of maps, sets and
// lists.
#include "people/KDR_UnableToInviteDialog.h"
#include "lib/api/velapi_lists.h"
#include "tests/data/data_fixture.h"

namespace {

constexpr uint32_t kScheduling = 6;

class InviteTest : public DataTest {
 protected:
  // Rights written by `who` as the grantor for `grantee` (null: everybody).
  void Grant(const VELAPI_xItemId& who, const char* password, const VELAPI_xItemId& grantee,
             uint32_t rights) {
    SignOn(who, password);
    VELAPI_ItemSecurity record = {{who, grantee, kScheduling}, {rights, 0, 0, 0}};
    db_->SecurityCreate(record);
    db_->Disconnect();
  }
};

TEST_F(InviteTest, TheInviteesRecordForTheInviterComesBeforeItsDefault) {
  Start();
  // Tobin refuses everybody but Maren; Ilse refuses everybody, herself too.
  Grant(kTobinId, "tobin-sample", VELAPI_xItemId{0, 0}, 1);
  Grant(kTobinId, "tobin-sample", kMarenId, 0);
  Grant(kIlseId, "ilse-sample", VELAPI_xItemId{0, 0}, 1);
  SignOn();
  KDR_Database* db = db_.get();
  const struct {
    VELAPI_xItemId invitee, inviter;
    int refused;
  } cases[] = {
      {kTobinId, kMarenId, 0},  // his own record for Maren
      {kIlseId, kMarenId, 1},   // her default alone
      {kIlseId, kIlseId, 0},    // herself
      {kRubenId, kMarenId, 0},  // no record at all
  };
  for (const auto& c : cases)
    EXPECT_EQ(KDR_UnableToInviteDialog::CannotInviteBy(db, c.invitee, c.inviter), c.refused)
        << c.invitee.number << " by " << c.inviter.number;
  EXPECT_EQ(KDR_UnableToInviteDialog::CannotInvite(db, kIlseId), 1);
  EXPECT_EQ(KDR_UnableToInviteDialog::CannotInvite(db, kTobinId), 0);

  // Splits: the refused move, the others stay in their order.
  KDR_ItemMap people, refused;
  for (const VELAPI_xItemId& id : {kTobinId, kIlseId, kRubenId}) {
    VELAPI_Item record = {};
    record.ItemKey = id;
    people.AddTail(id, record);
  }
  EXPECT_EQ(KDR_UnableToInviteDialog::SplitMap(db, people, refused), 1);
  EXPECT_EQ(people.GetSize(), 2u);
  EXPECT_TRUE(refused.Contains(kIlseId));
  EXPECT_EQ(KDR_UnableToInviteDialog::SplitMap(db, people, refused), 0);
  EXPECT_EQ(refused.GetSize(), 0u);

  KDR_ItemSet ids, refusedIds;
  ids.AddTail(kIlseId);
  EXPECT_EQ(KDR_UnableToInviteDialog::SplitSet(db, ids, refusedIds), 1);
  EXPECT_EQ(ids.GetSize(), 0u);

  BK_LIST list = Items({kIlseId, kTobinId});
  EXPECT_EQ(KDR_UnableToInviteDialog::SplitList(db, list, refused), 1);
  EXPECT_EQ(Count(list), 1u);
  EXPECT_TRUE(refused.Contains(kIlseId));
  BK_ListDestroy(&list);

  KDR_ItemMap empty, none;
  EXPECT_EQ(KDR_UnableToInviteDialog::SplitMap(db, empty, none), 0);
}

TEST_F(InviteTest, AFailedReadRefusesAndIsReported) {
  Start();
  SignOn();
  KDR_Database* db = db_.get();
  // Maren may not read what Tobin granted Ilse: the read fails, which is
  // no "no record".
  EXPECT_EQ(KDR_UnableToInviteDialog::CannotInviteBy(db, kTobinId, kIlseId), 1);
  EXPECT_TRUE(recorder_.HasError("KDR_UnableToInviteDialog", 100));
  // Oneself is never read, so never refused.
  EXPECT_EQ(KDR_UnableToInviteDialog::CannotInviteBy(db, kIlseId, kIlseId), 0);
  KDR_ItemMap people, refused;
  for (const VELAPI_xItemId& id : {kTobinId, kRubenId}) {
    VELAPI_Item record = {};
    record.ItemKey = id;
    people.AddTail(id, record);
  }
  EXPECT_EQ(KDR_UnableToInviteDialog::SplitMapBy(db, people, refused, kIlseId), 1);
  EXPECT_EQ(refused.GetSize(), 2u);
  EXPECT_EQ(people.GetSize(), 0u);
}

}  // namespace

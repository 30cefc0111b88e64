// Designate grantors over a server with granted rights: the masks of the
// three kinds of designate work and the selection flags as a table, the
// request's words on the wire, the grantee's own item and an empty
// selection.
#include "tests/app/session/session_fixture.h"

#include <fstream>
#include <set>
#include <string>

#include "app/CDesignate.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "tests/lib/api/api_request_log.h"

namespace {

std::set<std::string> Ids(KDR_ItemMap& map) {
  std::set<std::string> out;
  VELAPI_xItemId id;
  VELAPI_Item item;
  for (bool more = map.IterStart(id, item); more; more = map.IterContinue(id, item))
    out.insert(std::to_string(id.number) + ":" + std::to_string(id.node));
  return out;
}

uint32_t Word(const std::string& data, size_t offset) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data()) + offset;
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

class DesignateTest : public SessionTest {
 protected:
  void Start() {
    std::string record;
    ASSERT_NO_FATAL_FAILURE(MakeRecordingServer({}, &record, &server_));
    record_ = record;
    server_.reset(new CalServer({"--clock", std::to_string(kSampleClock), "--record", record}));
    {
      std::ifstream in(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
      std::ofstream out(server_->DataFile());
      out << in.rdbuf();
      // Tobin's grantors: Maren grants the entry rights (0xF00), Ilse both
      // groups, the administrator nothing of them, Tobin himself all.
      out << "right\tgrantor=300:1\tgrantee=301:1\ttype=2\tbits=3840\n"
          << "right\tgrantor=302:1\tgrantee=301:1\ttype=2\tbits=3936000\n"
          << "right\tgrantor=1:1\tgrantee=301:1\ttype=2\tbits=0\n"
          << "right\tgrantor=301:1\tgrantee=301:1\ttype=2\tbits=4294967295\n";
    }
    ASSERT_TRUE(server_->Start());
    profile_.reset(new CMotifProfile(KDR_String(server_->Profile().c_str())));
    db_ = CDatabase::Create("Quorvane Calendar test", "Linux x86_64", profile_.get());
    SignOn(kTobin, "tobin-sample");
  }
  void TearDown() override {
    SessionTest::TearDown();
    if (!record_.empty()) {
      int ignored = std::system(("rm -rf '" + record_ + "'").c_str());
      (void)ignored;
    }
  }
  std::string record_;
};

TEST_F(DesignateTest, MasksAndSelectionFlagsOverGrantedRights) {
  Start();
  uint32_t kind = db_->IsServerA0253OrLater() ? 0x20 : 2;
  struct Case {
    int selection, rights;
    uint32_t flag;
    std::set<std::string> kept;
  } cases[] = {
      {0, 0, 4, {"1:1", "301:1"}},
      {1, 1, 8, {"1:1", "300:1", "301:1"}},
      {2, 2, 0, {"1:1", "300:1", "301:1"}},
      {7, 3, 0, {}},  // no mask: every grantor goes, the grantee too
  };
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("rights " + std::to_string(c.rights));
    KDR_ItemMap map;
    GetDesignateGrantors(kTobin, db_, map, c.selection, c.rights);
    EXPECT_EQ(Ids(map), c.kept);
    std::vector<std::string> sent = RecordedRequests(record_, 426);
    ASSERT_EQ(sent.size(), seen + 1);
    const std::string& data = sent.back();
    ASSERT_GE(data.size(), 24u);
    EXPECT_EQ(Word(data, 8), kind);
    EXPECT_EQ(Word(data, 12), c.flag);
    EXPECT_EQ(Word(data, 16), 1u);
    EXPECT_EQ(Word(data, 20), 0u);
    ++seen;
  }

  // A caller that passes no words sends zeros.
  KDR_AutoSet set(db_);
  uint32_t count = 0;
  db_->ItemSelectForGrantee(kTobin, set, count);
  EXPECT_EQ(count, 4u);
  std::string plain = RecordedRequests(record_, 426).back();
  EXPECT_EQ(Word(plain, 8), 0u);
  EXPECT_EQ(Word(plain, 12), 0u);
  EXPECT_EQ(Word(plain, 16), 0u);
}

// Nobody granted Ilse anything: the map keeps what it held.
TEST_F(DesignateTest, NoGrantorsLeavesTheMapAsItWas) {
  Start();
  KDR_ItemMap map;
  VELAPI_Item kept = {};
  kept.ItemKey = kMaren;
  map.Add(kMaren, kept);
  GetDesignateGrantors(kIlse, db_, map, 0, 0);
  EXPECT_EQ(Ids(map), std::set<std::string>{"300:1"});
}

}  // namespace

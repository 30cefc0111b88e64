// The node flow of the sign-on with an empty node text on a server of
// several nodes that opens no node by itself: the client's default login
// node, else the error box and the node choice.
#include "data/KDR_ErrorCodes.h"
#include "tests/data/sample_data.h"

namespace {

TEST_F(SampleDataTest, EmptyNodeTextWithoutServerDefault) {
  struct Case {
    const char* name;
    const char* clientDefault;  // CLIENTLOGIN "defaultloginnodeid"; null: none
    std::deque<uint16_t> choices;
    std::vector<int> errors;
    size_t chooses;
    uint32_t code;
    int line;
    uint16_t node;
  };
  const Case cases[] = {
      {"choice", nullptr, {2}, {0}, 1, 0, 0, 2},
      {"choice cancelled", nullptr, {0}, {0}, 1, KDR_CODE_CANCELLED, 480, 0},
      {"client default", "2", {}, {}, 0, 0, 0, 2},
      {"client default of an unknown node", "99", {1}, {0}, 1, 0, 0, 1},
      {"client default not a number", "main", {2}, {0}, 1, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string extra;
    if (c.clientDefault != nullptr)
      extra = ServerProfileLine("CLIENTLOGIN", "defaultloginnodeid", c.clientDefault);
    StartWith(SampleWithout({"key=DefaultLoginNodeId", "section=CLIENTLOGIN"}, extra));
    db_->nodeChoices = c.choices;
    int line = 0;
    uint32_t code = ServiceCode(
        [&] { db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String(""), true); }, &line);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(db_->dataErrors, c.errors);
    EXPECT_EQ(db_->chooseTexts.size(), c.chooses);
    if (code != 0) {
      EXPECT_EQ(line, c.line);
      // The base stays closed; the connection and its profiles remain.
      EXPECT_EQ(db_->GetSessionState(), KDR_STATE_CONNECTED);
      EXPECT_NE(db_->GetServerProfile(), nullptr);
    } else {
      EXPECT_EQ(db_->GetSessionState(), KDR_STATE_BASE_OPEN);
      EXPECT_EQ(db_->GetNodeId(), c.node);
    }
    TearDown();
  }
}

// The chosen node is the one signed on to.
TEST_F(SampleDataTest, SignOnOnTheChosenNode) {
  StartWith(SampleWithout({"key=DefaultLoginNodeId", "section=CLIENTLOGIN"}));
  db_->nodeChoices = {2};
  db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String(""), true);
  ASSERT_EQ(db_->chooseTexts, std::vector<std::string>{""});
  db_->SchedBaseOpenForItem(kRubenId, KDR_String("ruben-sample"));
  EXPECT_TRUE(db_->IsSignedOn());
  EXPECT_EQ(db_->SessionNodeIdGet(), 2u);
}

// A failure of the node-less open other than "several nodes" or "bad node
// id" that is not final either (here a failed host look-up) ends the
// sign-on at 101: no default node, no choice.
TEST_F(SampleDataTest, OtherFailuresOfTheNodelessOpenEndTheSignOn) {
  StartWith(SampleWithout({"key=DefaultLoginNodeId"}), "", {"--fault", "256=answer:0x11302"});
  db_->nodeChoices = {2};
  int line = 0;
  uint32_t code = ServiceCode(
      [&] { db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String(""), true); }, &line);
  EXPECT_EQ(code, 0x11302u);
  EXPECT_EQ(line, 101);
  EXPECT_TRUE(db_->dataErrors.empty());
  EXPECT_TRUE(db_->chooseTexts.empty());
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_CONNECTED);
}

// The sample as shipped names node 1 as the client's default login node.
TEST_F(SampleDataTest, SampleClientDefaultOpensWithoutAChoice) {
  StartWith(SampleWithout({"key=DefaultLoginNodeId"}));
  db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String(""), true);
  EXPECT_EQ(db_->GetNodeId(), 1u);
  EXPECT_TRUE(db_->dataErrors.empty());
  EXPECT_TRUE(db_->chooseTexts.empty());
}

}  // namespace

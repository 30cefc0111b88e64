// The stand-in calendar server itself: its data survives a restart, bad
// requests get error answers without harming the connection or the server,
// passwords are kept as hashes, and a stalled client does not stall others.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "lib/api/api_frame.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_synckey.h"
#include "lib/api/api_tz.h"
#include "server/srv_data.h"
#include "server/srv_password.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/server/raw_request.h"

namespace {

// Gives each test a calserver of its own, since the test framework builds a new fixture object for
// every test, so keys and mail written by one test are not there for the next. A failed start ends
// the set-up and skips the test body.
class CalServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Start()); }
  // The exit result is checked here too, so a test whose own checks pass still fails if the server
  // ended badly. A test that stops the server itself has to start it again before it ends.
  void TearDown() override { EXPECT_EQ(server_.Stop(), 0) << "calserver did not end cleanly"; }
  // Returns 0 on success and leaves the session in s, which the caller must disconnect. The
  // profile is asked for at each call, so a sign-on after a restart uses what the launcher gives
  // then.
  uint32_t SignOn(BA_PTR* s, VELAPI_xItemId item = kMaren,
                  const char* password = kMarenPassword) {
    return ConnectAndSignOn(s, server_.Profile(), item, password);
  }
  CalServer server_;
};

TEST_F(CalServerTest, RestartKeepsTheData) {
  BA_PTR s = nullptr;
  ASSERT_EQ(SignOn(&s), 0u);
  const char* key = "EXT-300-1";
  ASSERT_EQ(SynchKeyForxItemIdMod(s, 0, &kMaren, key), 0u);
  uint32_t request_id = 0;
  VELAPI_xItemId tobin = {301, 1};
  ASSERT_EQ(MailMessagePostOne(s, 0, "velden", "velden", &tobin, "Room moved to Birch.",
                               &request_id),
            0u);
  EXPECT_NE(request_id, 0u);
  // The session is ended before the server stops, and s is used again for the new sign-on below.
  EXPECT_EQ(SessionDisconnect(&s), 0u);

  ASSERT_EQ(server_.Stop(), 0);
  struct stat st;
  ASSERT_EQ(stat(server_.DataFile().c_str(), &st), 0);
  // The mode also carries the file type, so it is masked to the permission bits: 0600 lets the
  // owner read and write, and no one else.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(server_.Start());

  ASSERT_EQ(SignOn(&s), 0u);
  // Starts at zero, so the 300 and 1 expected below can come only from the answer.
  VELAPI_xItemId id = {0, 0};
  EXPECT_EQ(XItemIdForSynchKeyGet(s, 0, key, &id), 0u);
  EXPECT_EQ(id.number, 300u);
  EXPECT_EQ(id.node, 1u);
  char text1[16], text2[16];
  int fds[2];
  // The message text is written to a descriptor. The pipe's buffer holds these 20 bytes, so the
  // call can finish before anyone reads; a text larger than the buffer would block it.
  ASSERT_EQ(pipe(fds), 0);
  BK_LIST recipients = nullptr;
  EXPECT_EQ(MailMessageByRequestIdGet(s, 0, request_id, &recipients, text1, sizeof text1,
                                      text2, sizeof text2, fds[1]),
            0u);
  // With the write end closed, the read below returns end of file if nothing was written, where it
  // would otherwise wait for good.
  close(fds[1]);
  char body[64] = {0};
  // The text is 20 bytes without a NUL. Reading at most 63 into the zeroed buffer keeps a NUL at
  // the end for the comparison.
  EXPECT_EQ(read(fds[0], body, sizeof body - 1), 20);
  close(fds[0]);
  EXPECT_STREQ(body, "Room moved to Birch.");
  EXPECT_STREQ(text1, "velden");
  uint32_t count = 0;
  BK_ListGetElemNum(recipients, &count);
  EXPECT_EQ(count, 1u);
  BK_ListDestroy(&recipients);
  EXPECT_EQ(SessionDisconnect(&s), 0u);
}

TEST_F(CalServerTest, PasswordsAreHashesAndNeverSent) {
  std::string data = ReadWholeFile(server_.DataFile());
  EXPECT_EQ(data.find(kMarenPassword), std::string::npos);
  // The mark that opens a yescrypt hash. Finding it shows that the file does hold hashes, so the
  // search above did not pass merely because the file was empty.
  EXPECT_NE(data.find("$y$"), std::string::npos);

  std::string hash = calserver::HashPassword("s3cret");
  ASSERT_FALSE(hash.empty());
  EXPECT_EQ(hash[0], '$');
  using calserver::PasswordCheck;
  EXPECT_EQ(calserver::CheckPassword("s3cret", hash), PasswordCheck::kMatch);
  EXPECT_EQ(calserver::CheckPassword("s3creT", hash), PasswordCheck::kNoMatch);
  // An empty stored hash matches no password given; it does not stand for "no password needed".
  EXPECT_EQ(calserver::CheckPassword("s3cret", ""), PasswordCheck::kNoMatch);
  EXPECT_NE(calserver::HashPassword("s3cret"), hash);  // salted

  BA_PTR s = nullptr;
  ASSERT_EQ(SignOn(&s), 0u);
  VELAPI_Item item;
  // Filled with a pattern that is not zero, so the zero bytes checked below must have been written
  // by the call.
  memset(&item, 0xAA, sizeof item);
  ASSERT_EQ(ItemGetById(s, &kMaren, &item), 0u);
  EXPECT_EQ(item.password_required, 1u);
  for (uint32_t i = 0; i < ITEM_T_PASSWORD; ++i) EXPECT_EQ(item.texts[i], 0) << i;
  // The name does arrive, so the zeros in the password text are not just a blank record.
  EXPECT_STREQ(item.x400_name, "Lindqvist");
  EXPECT_EQ(SessionDisconnect(&s), 0u);
}

TEST(CalServerUnit, ScrambledPasswordIsUndone) {
  for (uint32_t id : {1u, 0xDEADBEEFu, 42u, 0u}) {
    // The samples cover a plain text, a single character, 64 bytes that are each the escape byte
    // 0x1B, and bytes above 0x7F.
    for (std::string pw : {std::string("maren-sample"), std::string("x"), std::string(64, '\x1B'),
                           std::string("\xE4\xF6\xFC pw")}) {
      char* scrambled = nullptr;
      ASSERT_EQ(PassWordEnCrypt(&scrambled, pw.c_str(), id), 0u);
      std::string clear;
      EXPECT_TRUE(calserver::Unscramble(scrambled, id, &clear));
      EXPECT_EQ(clear, pw);
      // With the wrong id either outcome is allowed, a failure or a different text. The result has
      // to be tested along with the text, as clear may still hold the password from the call
      // before.
      EXPECT_FALSE(calserver::Unscramble(scrambled, id + 1, &clear) && clear == pw);
      free(scrambled);
    }
  }
  std::string clear;
  EXPECT_FALSE(calserver::Unscramble("\x1B", 1, &clear));      // escape cut off
  EXPECT_FALSE(calserver::Unscramble("\x1B\x07", 1, &clear));  // unknown escape
}

TEST(CalServerUnit, DataFileRefusesClearPasswords) {
  // A writable array, because mkdtemp puts the name it made in place of the X's.
  char dir[] = "/tmp/qvdataXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/d";
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("item\tid=300:1\tclass=2\tpassword=plain\n", f);
  fclose(f);
  calserver::Data data;
  std::string error;
  EXPECT_FALSE(data.Load(path, &error));
  // The message must name the field, so a load that failed for another reason, such as an
  // unreadable file, does not pass.
  EXPECT_NE(error.find("password"), std::string::npos);
  // The file goes first, as rmdir removes only an empty directory.
  unlink(path.c_str());
  rmdir(dir);
}


// A profile key given twice in the data file is held once, with its later
// value: a client reads a section into a list that takes each key once.
TEST(CalServerUnit, AProfileKeyGivenAgainTakesItsLaterValue) {
  char dir[] = "/tmp/qvdataXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/d";
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  for (const char* value : {"TRUE", "FALSE"})
    fprintf(f, "profile\tfile=/p.ini\tsection=LIMITS\tkey=resourceconflicts\tvalue=%s\n", value);
  fputs("profile\tfile=/p.ini\tsection=LIMITS\tkey=allowattachments\tvalue=TRUE\n", f);
  fclose(f);
  calserver::Data data;
  std::string error;
  ASSERT_TRUE(data.Load(path, &error)) << error;
  const calserver::ProfileSection* limits = data.profiles["/p.ini"].Find("LIMITS");
  ASSERT_NE(limits, nullptr);
  // Two pairs from three lines. The comparison covers order and length, so a second
  // resourceconflicts entry, or TRUE kept from the first line, would fail.
  const std::vector<std::pair<std::string, std::string>> want = {
      {"resourceconflicts", "FALSE"}, {"allowattachments", "TRUE"}};
  EXPECT_EQ(limits->keys, want);
  unlink(path.c_str());
  rmdir(dir);
}


TEST_F(CalServerTest, BadRequestsGetErrorAnswersAndTheConnectionLives) {
  BA_PTR s = nullptr;
  ASSERT_EQ(SignOn(&s), 0u);
  // The length is given because a string built from the literal alone would end at its first NUL
  // and be empty.
  const std::string mode("\0\0\0\0", 4);
  // Strings are sent after a two-byte length: 00 40 announces 64 bytes where two follow, and 00 02
  // fits "ab" but leaves no NUL at its end. That literal is split because a and b are hex digits
  // and would otherwise be read as part of the escape.
  struct Case {
    const char* what;
    uint32_t code;
    std::string data;
    uint32_t result;
    std::string rest;  // the complete reply shape
  } cases[] = {
      {"version request cut short", 326, mode, 0x13204, std::string("\x00\x01\x00", 3)},
      {"string running past the end", 330, mode + std::string("\x00\x40" "/x", 4), 0x13204,
       std::string("\x00\x01\x00", 3)},
      {"string without its NUL", 330, mode + std::string("\x00\x02" "ab", 4), 0x13204,
       std::string("\x00\x01\x00", 3)},
      {"extra bytes after the runs", 257, std::string("junk"), 0x13204, ""},
      {"unknown request code", 4242, mode, 0x13271, ""},
      {"base open without its node", 256, mode, 0x13204, std::string("\x00\x00", 2)},
  };
  // The cases share one session, so each request after the first also shows that the connection
  // outlived the bad one before it.
  for (const Case& c : cases) {
    std::string rest;
    EXPECT_EQ(RawRequest(s, c.code, c.data, &rest), c.result) << c.what;
    EXPECT_EQ(rest, c.rest) << c.what;
  }
  // The connection, and the sign-on on it, still work.
  VELAPI_Item item;
  EXPECT_EQ(ItemGetById(s, &kMaren, &item), 0u);
  EXPECT_EQ(SessionDisconnect(&s), 0u);
  // So does the server for a new connection.
  ASSERT_EQ(SignOn(&s), 0u);
  EXPECT_EQ(SessionDisconnect(&s), 0u);
}

TEST_F(CalServerTest, StalledClientDoesNotStallOthers) {
  // A raw client that sends half a header and then nothing.
  int raw = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(raw, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(server_.port()));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(raw, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // The socket stays open until the end of the test, so the server holds this unfinished request
  // during every call below. One that waited for the rest of it would never answer the sign-ons.
  ASSERT_EQ(write(raw, "\x00\x00\x40\x00\x00\x00", 6), 6);

  // Two people signed on at once, one of them acting for the other.
  BA_PTR maren = nullptr, ilse = nullptr;
  ASSERT_EQ(SignOn(&maren), 0u);
  VELAPI_xItemId ilse_id = {302, 1};
  ASSERT_EQ(SignOn(&ilse, ilse_id, "ilse-sample"), 0u);
  // A change made on one connection is seen by the next request of the
  // other; a designate may change the key of the person she acts for.
  EXPECT_EQ(SynchKeyForxItemIdMod(ilse, 0, &kMaren, "SET-BY-ILSE"), 0u);
  char key[SYNC_KEY_SIZE];
  EXPECT_EQ(SyncKeyForxItemIdGet(maren, 0, &kMaren, key), 0u);
  EXPECT_STREQ(key, "SET-BY-ILSE");
  // Nobody else may.
  BA_PTR tobin = nullptr;
  VELAPI_xItemId tobin_id = {301, 1};
  ASSERT_EQ(SignOn(&tobin, tobin_id, "tobin-sample"), 0u);
  // Tobin's sign-on succeeded, so this is a refusal of the change itself and not of his session.
  EXPECT_EQ(SynchKeyForxItemIdMod(tobin, 0, &kMaren, "SET-BY-TOBIN"), 0x13209u);
  EXPECT_EQ(SessionDisconnect(&tobin), 0u);
  EXPECT_EQ(SessionDisconnect(&ilse), 0u);
  EXPECT_EQ(SessionDisconnect(&maren), 0u);
  close(raw);
}

TEST_F(CalServerTest, MailIsReadOnlyBySenderAndRecipients) {
  BA_PTR maren = nullptr;
  ASSERT_EQ(SignOn(&maren), 0u);
  BK_LIST ids = nullptr;
  ASSERT_EQ(BK_ListCreate(&ids, sizeof(VELAPI_xItemId), 0, BK_LIST_PLAIN, nullptr, nullptr), 0u);
  VELAPI_xItemId ilse = {302, 1};
  BK_ListAddLast(ids, &ilse, nullptr);
  uint32_t request_id = 0;
  ASSERT_EQ(MailMessagePost(maren, 0, "velden", "velden", ids, "For Ilse only.", &request_id),
            0u);
  BK_ListDestroy(&ids);
  EXPECT_EQ(SessionDisconnect(&maren), 0u);

  // Tobin is neither the sender nor a recipient, and he has the right request id, so knowing the
  // number is not enough to read the mail.
  BA_PTR tobin = nullptr;
  VELAPI_xItemId tobin_id = {301, 1};
  ASSERT_EQ(SignOn(&tobin, tobin_id, "tobin-sample"), 0u);
  char t1[8] = "x", t2[8] = "x";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  BK_LIST list = nullptr;
  EXPECT_EQ(MailMessageByRequestIdGet(tobin, 0, request_id, &list, t1, sizeof t1, t2,
                                      sizeof t2, fds[1]),
            0x13209u);
  EXPECT_EQ(list, nullptr);
  // Closed before the read, so that an empty pipe gives 0 at once and does not block.
  close(fds[1]);
  char buf[8];
  EXPECT_EQ(read(fds[0], buf, sizeof buf), 0);  // nothing of the message
  close(fds[0]);
  EXPECT_EQ(SessionDisconnect(&tobin), 0u);
}

}  // namespace

namespace {

TEST(CalServerKnobs, BlockSizeIsTheSmallerOfBothEnds) {
  // Started with an option of its own, so the fixture is not used and the test has to stop the
  // server itself.
  CalServer server({"--block-size", "1024"});
  ASSERT_TRUE(server.Start());
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&s, server.Profile(), kMaren, kMarenPassword), 0u);
  EXPECT_EQ(GetTrBlockSize(s->trh), 1024u);  // the client proposed 16384
  // Requests and answers of many blocks go through.
  std::string message(5000, 'b');
  uint32_t request_id = 0;
  VELAPI_xItemId tobin = {301, 1};
  ASSERT_EQ(MailMessagePostOne(s, 0, "velden", "velden", &tobin, message.c_str(), &request_id),
            0u);
  // The echo buffer begins as NULs, so it can equal the data only if the answer filled it.
  std::string data(3000, 'e'), echo(3000, '\0');
  EXPECT_EQ(ServiceEcho(s, data.data(), &echo[0], 3000), 0u);
  EXPECT_EQ(echo, data);
  EXPECT_EQ(SessionDisconnect(&s), 0u);
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace

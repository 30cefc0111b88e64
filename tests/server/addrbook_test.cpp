// calserver's address books, field holders and directory: malformed
// requests get the whole reply shape, and damaged data-file lines are
// refused.
#include <gtest/gtest.h>

#include <string>

#include "lib/api/api_abook.h"
#include "lib/api/api_frame.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/server/reply_checks.h"

namespace {


// Sends the bad requests one after another over a single signed-on connection, then makes a valid
// call on it. A reply of the wrong length would put the later ones out of step.
TEST(AddrBookServer, MalformedRequestsGetTheirWholeReplyShape) {
  CalServer server;
  ASSERT_TRUE(server.Start());
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&s, server.Profile(), kMaren, kMarenPassword), 0u);
  // Pieces shared by many requests. A case that is to fail on one field is built from valid ones
  // around it.
  const std::string mode = U32(0), book = U32(1) + U16(1), none = U32(0);
  const std::string fh = U16(1) + U32(1) + U32(0);
  // Each case holds a label, the request code, the request data, the expected result and the
  // number of bytes that follow the result. That size belongs to the request code, not to the
  // error: 501 gives 9 bytes with both of its results, and 506 gives 48. In the unterminated name,
  // 26 + 65 + 389 bytes make a full 480, so the data is not short and only the missing terminator
  // is left to refuse.
  const std::vector<ReplyCase> cases = {
      {"book create cut short", 493, mode + std::string(100, '\0'), 0x13204, 18},
      {"book without a terminated name", 493, mode + std::string(26, '\0') +
                                                   std::string(65, 'x') + std::string(389, '\0'),
       0x13204, 18},
      {"book select with a long pattern", 501,
       mode + U16(1) + U32(0) + U32(0) + U32(0) + Str(std::string(65, 'a')), 0x13204, 9},
      {"book select with an empty pattern", 501, mode + U16(1) + U32(0) + U32(0) + U32(0) + Str(""),
       0x13208, 9},
      {"book enum of an unknown set", 502, U32(1) + mode + U32(99) + U32(10), 0x13210, 5},
      {"book read of an unknown book", 503, mode + U32(99) + U16(1), 0x132E6, 480},
      {"holder of record type 2", 504, mode + U16(2) + book + U16(1), 0x132E4, 10},
      {"holder read cut short", 506, mode + U32(0) + U16(1) + U16(1), 0x13204, 48},
      {"holder read of an unknown holder", 506, mode + U32(0) + U16(1) + U16(1) + U32(99) + U32(0),
       0x132E7, 48},
      {"holder enum of an unknown set", 507, U32(1) + mode + U32(99) + U32(0) + U32(10), 0x13210, 5},
      {"holder select with values beyond the data", 505,
       mode + U32(0) + U32(0) + U16(1) + book + U16(1) + Str("") + U32(0) + U32(0xFFFFFFFF),
       0x13204, 9},
      {"holder update with an unknown structure", 509,
       mode + U16(1) + fh + Str("BOOKMARK=$b ") + U32(1) + U32(7777) + U16(1), 0x13204, 0},
      {"holder update with more values than placeholders", 509,
       mode + U16(1) + fh + Str("") + U32(1) + U32(325) + U16(1), 0x13204, 0},
      {"view of an unknown name", 513, mode + U32(0) + U32(0) + Str("LASTNAME NOSUCH"), 0x13204, 4},
      {"directory search cut short", 491, mode + U16(0), 0x13204, 9},
      {"directory entry of an unknown item", 492,
       mode + none + U32(0) + U16(999) + U16(1) + Str(""), 0x13205, 14},
      {"directory write with a block beyond the data", 490, mode + U32(0) + none +
                                                                U32(0x7FFFFFFF),
       0x13204, 4},
      {"directory enum of an unknown set", 497, U32(1) + mode + U32(99) + U32(10), 0x13210, 9},
      {"directory select cut short", 498, mode + U16(1), 0x13204, 13},
      {"unknown user id", 530, mode + Str("nobody"), 0x13205, 4},
  };
  ExpectWholeReplies(s, cases);
  VELAPI_AddressBook b;
  const VELAPI_xAddressBookId planning = {1, 1};
  // An ordinary read after all the refusals, which works only if the server kept the connection
  // open and left no stray bytes on it.
  EXPECT_EQ(AddressBookGetById(s, 0, &planning, &b), 0u) << "the connection lives";
  SessionDisconnect(&s);
  EXPECT_EQ(server.Stop(), 0);
}

TEST(AddrBookServer, NothingBeforeSignOn) {
  CalServer server;
  ASSERT_TRUE(server.Start());
  BA_PTR s = nullptr;
  // Connects without signing on, so the requests below are refused for that reason alone.
  ASSERT_EQ(ConnectToService(&s, 1, server.Profile().c_str(), "BKSCHED", nullptr), 0u);
  std::string rest;
  EXPECT_EQ(RawRequest(s, 503, U32(0) + U32(1) + U16(1), &rest), 0x1321Eu);
  // The same 480 bytes that a signed-on client gets for an unknown book, so a client can read the
  // reply in one way whatever the result.
  EXPECT_EQ(rest.size(), 480u);
  EXPECT_EQ(RawRequest(s, 491, U32(0) + U32(0) + U32(0) + Str("") + U32(0) + Str("") + U32(0) + U32(0) +
                            U32(0) + U32(0) + Str(""),
                &rest),
            0x1321Eu);
  // 4 + 1 + 4 zero bytes, the 9 that the table above expects for request 491. Comparing the
  // content and not just the size shows that no entry data is in them.
  EXPECT_EQ(rest, U32(0) + std::string(1, '\0') + U32(0)) << "no entry leaks out";
  SessionDisconnect(&s);
  EXPECT_EQ(server.Stop(), 0);
}

TEST(AddrBookServer, DataFileRefusesDamagedLines) {
  // The damage differs from line to line: an empty name, a holder id of two parts where the next
  // lines have three, "4g" among the values, an item without its second half, a single digit as
  // dirid and a counter that is not a number.
  const std::vector<const char*> lines = {
      "addrbook\tid=1:1\ttype=4\tword=0\titem=1:1\towner=1:1\tcreated=0\tname=x\n",
      "addrbook\tid=1:1\ttype=0\tword=0\titem=1:1\towner=1:1\tcreated=0\tname=\n",
      "fholder\tid=1:1\tbook=1:1\tword=1\ttime=0\tvalues=\n",
      "fholder\tid=1:1:0\tbook=1:1\tword=1\ttime=0\tvalues=LASTNAME,1,4g;\n",
      "fholder\tid=1:1:0\tbook=1:1\tword=1\ttime=0\tvalues=LASTNAME;\n",
      "direntry\titem=1\tclass=2\tdirid=00\n",
      "direntry\titem=1:1\tclass=2\tdirid=0\n",
      "abcounter\tnext_book=x\tnext_holder=1\n",
  };
  ExpectEachLineRefused(lines);
}

}  // namespace

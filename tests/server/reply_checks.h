// Checks several calserver tests make: requests that fail still get their
// whole reply, and data files with one damaged line are refused.
#ifndef QV_TESTS_SERVER_REPLY_CHECKS_H
#define QV_TESTS_SERVER_REPLY_CHECKS_H

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "server/srv_data.h"
#include "tests/server/raw_request.h"

// A request that fails, and the reply it gets all the same.
struct ReplyCase {
  const char* what;
  uint32_t code;
  std::string data;
  uint32_t result;
  size_t rest;  // bytes of the reply after the result code
};

// Sends each case on the signed-on session s and checks its result code
// and the size of the rest of its reply.
inline void ExpectWholeReplies(BA_PTR s, const std::vector<ReplyCase>& cases) {
  for (const ReplyCase& c : cases) {
    std::string rest;
    EXPECT_EQ(RawRequest(s, c.code, c.data, &rest), c.result) << c.what;
    EXPECT_EQ(rest.size(), c.rest) << c.what;
  }
}

// Loads a data file of each line alone: each must be refused, with an error
// text.
inline void ExpectEachLineRefused(const std::vector<const char*>& lines) {
  for (const char* line : lines) {
    char path[] = "/tmp/qvdataXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, line, strlen(line)), static_cast<ssize_t>(strlen(line)));
    close(fd);
    calserver::Data data;
    std::string error;
    EXPECT_FALSE(data.Load(path, &error)) << line;
    EXPECT_FALSE(error.empty()) << line;
    unlink(path);
  }
}

#endif

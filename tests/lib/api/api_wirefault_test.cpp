// Faults on the wire, made by the stand-in server: a response of code 4, an
// abort in place of the response, a connection closed in the middle of a
// block, an answer later than the receive time-out, an echo of another
// length and a response whose record is cut short. The client returns the
// transport's code, logs the failing steps, and a new connection works.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "lib/api/api_item_read.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

struct Case {
  const char* fault;       // request code = kind, for the server
  const char* call;        // the call that meets it
  uint32_t code;           // what the call returns
  const char* first;       // the first step the log holds (the transport's)
  const char* last;        // the last: the call's own
};

// The call under test on a signed-on session.
uint32_t Call(BA_PTR s, const std::string& name) {
  if (name == "HostNameServerGet") {
    char host[32] = "x";
    uint32_t rc = HostNameServerGet(s, host, sizeof host);
    if (rc != 0) {
      EXPECT_STREQ(host, "") << "a failed call leaves no host name";
    }
    return rc;
  }
  if (name == "ServiceEcho") {
    const char data[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    char* echo = static_cast<char*>(malloc(sizeof data));  // exact size: ASan sees overruns
    uint32_t rc = ServiceEcho(s, data, echo, sizeof data);
    free(echo);
    return rc;
  }
  VELAPI_Item* item = static_cast<VELAPI_Item*>(malloc(sizeof(VELAPI_Item)));
  uint32_t rc = ItemGetById(s, &kMaren, item);
  free(item);
  return rc;
}

TEST(WireFaults, CodesLogTrailAndANewConnection) {
  const Case cases[] = {
      {"324=error", "HostNameServerGet", 0x11608, "GetTrResponse: TRCODE_ERROR response",
       "HostNameServerGet: GetTrResponseVarg"},
      // The peer's abort is not logged.
      {"324=abort", "HostNameServerGet", 0x11603, nullptr, nullptr},
      {"324=close", "HostNameServerGet", 0x11910, "ReadTrDatbuf: EOF returned by TrnDescRead",
       "HostNameServerGet: GetTrResponseVarg"},
      {"261=close", "ItemGetById", 0x11910, "ReadTrDatbuf: EOF returned by TrnDescRead",
       "do_ItemGetById: GetTrResponse"},
      {"324=delay", "HostNameServerGet", 0x11913, "GetTrResponse: ReadTrHeader",
       "HostNameServerGet: GetTrResponseVarg"},
      {"325=echo-length", "ServiceEcho", 0x13640, "echo size differs", "echo size differs"},
      {"261=truncate", "ItemGetById", 0x11615, "GetTrDataF: record runs past the message",
       "do_ItemGetById: GetTrDataF(item)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    CalServer server({"--fault", c.fault, "--delay", "8"});
    ASSERT_TRUE(server.Start());
    const std::string log = server.dir() + "/client.log";
    const std::string profile = server.dir() + "/wire.ini";
    FILE* f = fopen(profile.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // A four-second receive time-out, so that the delay passes it while a
    // loaded machine still signs on within it.
    fprintf(f,
            "[BKSCHED]\nhost = 127.0.0.1\nservice = %d\nso_force_af_inet = TRUE\n"
            "errlog = TRUE\nmasterlog = %s\ntr_timeout = 4\n",
            server.port(), log.c_str());
    fclose(f);

    BA_PTR s = nullptr;
    ASSERT_EQ(ConnectAndSignOn(&s, profile, kMaren, kMarenPassword), 0u);
    EXPECT_EQ(Call(s, c.call), c.code);
    SessionDisconnect(&s);
    const std::string trail = ReadWholeFile(log);
    if (c.first != nullptr) {
      size_t first = trail.find(c.first), last = trail.rfind(c.last);
      EXPECT_NE(first, std::string::npos) << "log:\n" << trail;
      EXPECT_NE(last, std::string::npos) << "log:\n" << trail;
      EXPECT_LE(first, last) << "the steps are logged from the inside out";
    }

    // A new connection answers; the faulty request meets its fault again.
    BA_PTR again = nullptr;
    ASSERT_EQ(ConnectAndSignOn(&again, profile, kMaren, kMarenPassword), 0u);
    uint32_t l = 0, a = 0, b = 0;
    EXPECT_EQ(VelVersionGet(again, 0, PRODUCT_SERVER, &l, &a, &b, nullptr, nullptr), 0u);
    if (strncmp(c.fault, "324=", 4) != 0) {
      char host[32];
      EXPECT_EQ(HostNameServerGet(again, host, sizeof host), 0u);
    }
    EXPECT_EQ(Call(again, c.call), c.code);
    SessionDisconnect(&again);
    EXPECT_EQ(server.Stop(), 0) << "the server ended cleanly";
  }
}

}  // namespace

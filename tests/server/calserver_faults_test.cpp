// The server's scripted faults, as a client sees them.
#include <gtest/gtest.h>

#include <string>

#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

TEST(CalServerFaults, EachFaultReachesTheClientAsItsTransportCode) {
  struct Case {
    const char* fault;
    uint32_t code;
    bool connection_lives;
  } cases[] = {
      {"324=error", 0x11608, true},   // response header of code 4
      {"324=abort", 0x11603, false},  // abort header, then the server closes
      {"324=close", 0x11910, false},  // half a response, then end of file
      {"324=delay", 0x11913, false},  // past the client's receive time-out
  };
  for (const Case& c : cases) {
    CalServer server({"--fault", c.fault, "--delay", "8"});
    ASSERT_TRUE(server.Start());
    BA_PTR s = nullptr;
    // A four-second receive time-out, so that the delay passes it while a
    // loaded machine still connects within it.
    std::string path = server.dir() + "/fault2.ini";
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "[BKSCHED]\nhost = 127.0.0.1\nservice = %d\nso_force_af_inet = TRUE\n"
               "errlog = FALSE\ntr_timeout = 4\n",
            server.port());
    fclose(f);
    ASSERT_EQ(ConnectToService(&s, 1, path.c_str(), "BKSCHED", nullptr), 0u) << c.fault;
    char host[32] = "x";
    EXPECT_EQ(HostNameServerGet(s, host, sizeof host), c.code) << c.fault;
    EXPECT_STREQ(host, "") << c.fault;
    if (c.connection_lives) {
      uint32_t l, a, b;
      EXPECT_EQ(VelVersionGet(s, 0, PRODUCT_SERVER, &l, &a, &b, nullptr, nullptr), 0u);
    }
    SessionDisconnect(&s);
    EXPECT_EQ(server.Stop(), 0) << c.fault;
  }
}

}  // namespace

// A vCard pasted into an address book on a running calserver becomes an
// entry that reads back through the client API, and back into a card.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/api/api_abentry.h"
#include "lib/vobject/vcimpexp.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

// Takes one contact through a live server and back: it signs on, turns a vCard text into stored
// entries, fetches the first new entry by its id, checks its fields and exports it as a card
// again. The steps build on each other, since the id for the fetch comes from the list the import
// returns, and the fetched entry is the input of the export. The session is closed before the
// server stops.
TEST(VCardOnCalServer, PastedCardBecomesAnEntry) {
  CalServer server;
  ASSERT_TRUE(server.Start());
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&s, server.Profile(), kMaren, kMarenPassword), 0u);
  VCARD_Context* context = nullptr;
  ASSERT_EQ(VCARD_createContext(&context), 0u);

  const VELAPI_xAddressBookId book = {1, 1};  // Maren's sample book
  const std::string card =
      "BEGIN:VCARD\r\nVERSION:2.1\r\n"
      "N:Achterberg;Wim\r\n"
      "ORG:Harbour Freight Works\r\n"
      "TITLE:Night dispatcher\r\n"
      "EMAIL;INTERNET:wim@example.org\r\n"
      "END:VCARD\r\n";
  BK_LIST ids = nullptr;
  // The starting 9 cannot pass for a result: the check for 0 below holds only if the import wrote
  // the number.
  uint16_t failed = 9;
  uint32_t count = 10;
  ASSERT_EQ(ABEntriesFromVCardText(s, context, card.c_str(), &book,
                                   static_cast<uint32_t>(card.size()), &ids, &failed, &count),
            0u);
  EXPECT_EQ(failed, 0);
  VELAPI_xFHId id;
  ASSERT_EQ(BK_ListGetFirst(ids, &id, nullptr), 0u);
  // The id already sits in a local variable, so the list can go before the fetch.
  BK_ListDestroy(&ids);

  VELAPI_AddressBookEntry entry;
  memset(&entry, 0, sizeof entry);
  entry.xABEntryId = id;
  entry.xAddressBookId = book;
  ASSERT_EQ(ABEntryGetById(s, 0, 0, &id, &entry), 0u);
  EXPECT_STREQ(entry.last_name, "Achterberg");
  EXPECT_STREQ(entry.first_name, "Wim");
  EXPECT_STREQ(entry.company.company, "Harbour Freight Works");
  EXPECT_STREQ(entry.company.job_title, "Night dispatcher");
  EXPECT_STREQ(entry.email_addr[0], "wim@example.org");

  char* text = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(ABEntryToVCardText(s, context, &entry, &text, &length), 0u);
  std::string out(text, length);
  free(text);
  EXPECT_NE(out.find(":Achterberg;Wim\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("TITLE:Night dispatcher\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("wim@example.org"), std::string::npos) << out;

  VCARD_destroyContext(&context);
  EXPECT_EQ(SessionDisconnect(&s), 0u);
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace

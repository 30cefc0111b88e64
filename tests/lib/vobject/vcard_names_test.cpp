// The address-book vCard operations under the names the data layer uses:
// cards imported into a book on a running calserver and the entries
// exported back, in list order, as one text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/api/api_abentry.h"
#include "lib/api/velapi_lists.h"
#include "lib/vobject/vcimpexp.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

// Runs one session from sign-on to disconnect. The import yields a list of ids, each id is used to
// fetch its entry into a second list, and that list is what the export takes, so the text can be
// compared with the list it came from.
TEST(VCardNames, ImportAndExportSeveralEntries) {
  CalServer server;
  ASSERT_TRUE(server.Start());
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&s, server.Profile(), kMaren, kMarenPassword), 0u);
  VCARD_Context* context = nullptr;
  ASSERT_EQ(VCARD_createContext(&context), 0u);
  ASSERT_EQ(VCARD_registerExtensions(context), 0u);
  ASSERT_EQ(VCARD_registerExtensions(context), 0u) << "registered once, asked twice";

  const VELAPI_xAddressBookId book = {1, 1};
  const std::string cards =
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Achterberg;Wim\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Brandt;Jonas\r\nEND:VCARD\r\n";
  BK_LIST ids = nullptr;
  // Starts at 9 so that the 0 expected below must have been written by the import.
  uint16_t failed = 9;
  uint32_t count = 10;
  ASSERT_EQ(VCARD_importABEntries(s, context, static_cast<uint32_t>(cards.size()), &book,
                                  cards.c_str(), &ids, &failed, &count),
            0u);
  EXPECT_EQ(failed, 0);

  // The entries read back, in the order of the import.
  BK_LIST entries = nullptr;
  // The element sizes must match what the loop below adds: an id as the key and a whole entry as
  // the data.
  ASSERT_EQ(BK_ListCreate(&entries, sizeof(VELAPI_xFHId), sizeof(VELAPI_AddressBookEntry),
                          BK_LIST_PLAIN, nullptr, nullptr),
            0u);
  VELAPI_xFHId id;
  // The walk ends at the first nonzero answer, which is also how an empty list would end it.
  for (uint32_t w = BK_ListGetFirst(ids, &id, nullptr); w == 0; w = BK_ListGetNext(ids, &id, nullptr)) {
    VELAPI_AddressBookEntry entry;
    memset(&entry, 0, sizeof entry);
    entry.xABEntryId = id;
    entry.xAddressBookId = book;
    ASSERT_EQ(ABEntryGetById(s, 0, 0, &id, &entry), 0u);
    ASSERT_EQ(BK_ListAddLast(entries, &id, &entry), 0u);
  }
  BK_ListDestroy(&ids);

  char* text = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(VCARD_exportABEntries(s, context, entries, &text, &length), 0u);
  // Copied by length before the buffer is freed; the searches below work on the copy.
  std::string out(text, length);
  free(text);
  text = nullptr;
  // Searching from the colon to the line end pins the whole value but lets the property name carry
  // parameters.
  size_t wim = out.find(":Achterberg;Wim\r\n"), jonas = out.find(":Brandt;Jonas\r\n");
  ASSERT_NE(wim, std::string::npos) << out;
  ASSERT_NE(jonas, std::string::npos) << out;
  EXPECT_EQ(out.find("BEGIN:VCARD"), 0u);
  size_t begins = 0;
  for (size_t at = out.find("BEGIN:VCARD"); at != std::string::npos;
       at = out.find("BEGIN:VCARD", at + 1))
    ++begins;
  EXPECT_EQ(begins, 2u);
  VELAPI_xFHId first;
  VELAPI_AddressBookEntry firstEntry;
  ASSERT_EQ(BK_ListGetFirst(entries, &first, &firstEntry), 0u);
  // The test does not fix which card comes first. It requires both sides to agree: if the first
  // entry is Brandt, Jonas must also come first in the text.
  EXPECT_EQ(wim < jonas, std::string(firstEntry.last_name) == "Achterberg") << "list order";

  // Nothing to export: an empty text.
  BK_LIST none = nullptr;
  BK_ListCreate(&none, sizeof(VELAPI_xFHId), sizeof(VELAPI_AddressBookEntry), BK_LIST_PLAIN,
                nullptr, nullptr);
  // The pointer was set to null after the first free, so the free below cannot release the old
  // buffer twice.
  ASSERT_EQ(VCARD_exportABEntries(s, context, none, &text, &length), 0u);
  EXPECT_EQ(length, 0u);
  free(text);
  BK_ListDestroy(&none);
  BK_ListDestroy(&entries);
  VCARD_destroyContext(&context);
  EXPECT_EQ(SessionDisconnect(&s), 0u);
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace

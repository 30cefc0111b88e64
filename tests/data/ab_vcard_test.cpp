// Address-book entries as vCard text and back, through the data-access
// object on a real store made off-line: counting the cards of a text,
// importing them as entries of a book (their notes as streams), and the
// exact text an entry is exported as.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/data/store_fixture.h"
#include "lib/api/api_abentry.h"

namespace {

// The two cards differ on purpose. Ada's has a company and a General note, while Charles's has
// names only, and a blank line parts them. Tests below rely on these exact names, the company and
// the note text.
const char kTwoCards[] =
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N:Lovelace;Ada\r\n"
    "FN:Ada Lovelace\r\n"
    "ORG:Analytical Engines\r\n"
    "TEL;WORK:+44 20 7946 0000\r\n"
    "EMAIL;INTERNET:ada@example.org\r\n"
    "NOTE;X-KDR-TYPE=General:Prefers letters.\r\n"
    "END:VCARD\r\n"
    "\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N:Babbage;Charles\r\n"
    "FN:Charles Babbage\r\n"
    "END:VCARD\r\n";

class ABVCardTest : public OfflineStoreTest {
 protected:
  // A fatal failure in the base SetUp only returns from that function. The macro stops this one
  // too, so the store is not opened on a half-built fixture.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OfflineStoreTest::SetUp());
    OpenStore();
    // Zeroed first, so whatever is not set below goes to the store as zero.
    VELAPI_AddressBook book = {};
    book.owner = kPlaceholder;
    std::strcpy(book.name, "Friends");
    // The imports below go into book_, so the book has to exist before any test body runs.
    db_->AddressBookCreate(0, book_, book);
  }

  VELAPI_xAddressBookId book_ = {0, 0};
};

TEST_F(ABVCardTest, CardsAreCountedOnlyWhereTheyBeginAndEnd) {
  struct {
    const char* text;
    uint32_t cards;
  } const cases[] = {
      {kTwoCards, 2},
      {"", 0},
      {"no card here\r\n", 0},
      {"BEGIN:VCARD\r\nN:Lone;Card\r\nEND:VCARD\r\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The length is passed without the terminating zero, so the empty text is counted with length
    // 0.
    EXPECT_EQ(db_->ABCountVCards(c.text, static_cast<uint32_t>(std::strlen(c.text))), c.cards);
  }
}

TEST_F(ABVCardTest, EachCardBecomesAnEntryOfTheBookWithItsNotes) {
  BK_LIST ids = nullptr;
  // Starts at a value the import should not give, so the 0 expected below shows that the call
  // really wrote the count.
  uint16_t failed = 99;
  // sizeof counts the terminating zero of the literal; the 1 taken off keeps it out of the card
  // text.
  db_->ABEntriesFromVCards(kTwoCards, sizeof kTwoCards - 1, book_, &ids, failed);
  EXPECT_EQ(failed, 0);
  ASSERT_EQ(Count(ids), 2u);
  std::vector<std::string> names;
  VELAPI_xFHId id;
  // The list calls return 0 as long as they deliver an item, and any other code ends the walk.
  for (uint32_t c = BK_ListGetFirst(ids, &id, nullptr); c == 0;
       c = BK_ListGetNext(ids, &id, nullptr)) {
    VELAPI_AddressBookEntry entry;
    db_->ABEntryGetById(id, entry);
    EXPECT_EQ(entry.xAddressBookId.number, book_.number);
    names.push_back(std::string(entry.first_name) + " " + entry.last_name);
    // Only Ada's card carries a company and a note, so only her entry is checked for them.
    if (std::string(entry.last_name) == "Lovelace") {
      EXPECT_STREQ(entry.company.company, "Analytical Engines");
      KDR_String notes;
      // The note text is not read from the record but through a separate stream call, which takes
      // the entry just loaded.
      db_->ABEntryStreamRead(AB_STREAM_GENERAL, entry, notes);
      EXPECT_STREQ(notes.GetBuffer(), "Prefers letters.");
    }
  }
  BK_ListDestroy(&ids);
  // Sorting keeps the order of the id list out of the expectation.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Ada Lovelace", "Charles Babbage"}));
}

TEST_F(ABVCardTest, TextWithoutCardsIsRefused) {
  BK_LIST ids = nullptr;
  uint16_t failed = 0;
  int line = 0;
  // ServiceCode runs the call and returns the error code it ended with, 0 meaning none. The line
  // reported with the error is pinned as well, and the list must still be null, so there is
  // nothing to destroy.
  EXPECT_NE(ServiceCode([&] { db_->ABEntriesFromVCards("nothing", 7, book_, &ids, failed); },
                        &line),
            0u);
  EXPECT_EQ(line, 1310);
  EXPECT_EQ(ids, nullptr);
}

TEST_F(ABVCardTest, EntriesAreExportedAsOneCardEach) {
  VELAPI_AddressBookEntry entries[2];
  // The array is not initialised, so both records must be cleared before single fields are filled
  // in.
  for (VELAPI_AddressBookEntry& e : entries) ::ABEntryClear(&e);
  std::strcpy(entries[0].last_name, "Lovelace");
  std::strcpy(entries[0].first_name, "Ada");
  std::strcpy(entries[0].company.company, "Analytical Engines");
  std::strcpy(entries[1].last_name, "Babbage");
  std::strcpy(entries[1].first_name, "Charles");
  KDR_String text;
  db_->ABEntriesToVCards(entries, 2, text);
  // The revision stamp is the time of the export.
  std::string out = text.GetBuffer();
  // Each search resumes one character past the last hit, so the stamp just replaced is not found
  // again.
  for (size_t at = out.find("REV:"); at != std::string::npos; at = out.find("REV:", at + 1)) {
    size_t end = out.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    // Four characters of REV: plus sixteen of stamp: eight for the date, the T, six for the time
    // and the Z.
    EXPECT_EQ(end - at, 20u) << out.substr(at, end - at);  // REV:yyyymmddThhmmssZ
    out.replace(at + 4, end - at - 4, "<stamp>");
  }
  // FN has the first name first and N the last name first. The ORG line appears only for the entry
  // with a company, and no blank line parts the cards.
  const char kGolden[] =
      "BEGIN:VCARD\r\n"
      "VERSION:2.1\r\n"
      "REV:<stamp>\r\n"
      "FN;ENCODING=QUOTED-PRINTABLE:Ada Lovelace\r\n"
      "N;ENCODING=QUOTED-PRINTABLE:Lovelace;Ada\r\n"
      "ORG:Analytical Engines;;\r\n"
      "X-KDR-AB_SECURITY:0\r\n"
      "X-KDR-AB_FLAGS:0\r\n"
      "X-KDR-AB_FLAGS2:0\r\n"
      "X-KDR-AB_VERSION:1\r\n"
      "END:VCARD\r\n"
      "BEGIN:VCARD\r\n"
      "VERSION:2.1\r\n"
      "REV:<stamp>\r\n"
      "FN;ENCODING=QUOTED-PRINTABLE:Charles Babbage\r\n"
      "N;ENCODING=QUOTED-PRINTABLE:Babbage;Charles\r\n"
      "X-KDR-AB_SECURITY:0\r\n"
      "X-KDR-AB_FLAGS:0\r\n"
      "X-KDR-AB_FLAGS2:0\r\n"
      "X-KDR-AB_VERSION:1\r\n"
      "END:VCARD\r\n";
  EXPECT_EQ(out, kGolden);
}

TEST_F(ABVCardTest, AnEntryWithNotesComesBackFromItsCard) {
  BK_LIST ids = nullptr;
  uint16_t failed = 0;
  db_->ABEntriesFromVCards(kTwoCards, sizeof kTwoCards - 1, book_, &ids, failed);
  VELAPI_xFHId id;
  std::vector<VELAPI_AddressBookEntry> entries;
  for (uint32_t c = BK_ListGetFirst(ids, &id, nullptr); c == 0;
       c = BK_ListGetNext(ids, &id, nullptr)) {
    // The record is added first and then filled in place, which avoids a copy.
    entries.emplace_back();
    db_->ABEntryGetById(id, entries.back());
  }
  BK_ListDestroy(&ids);
  KDR_String text;
  // Only the records are handed over, not the note text, so the export has to fetch the note
  // itself for the check below to hold.
  db_->ABEntriesToVCards(entries.data(), static_cast<uint32_t>(entries.size()), text);
  std::string out = text.GetBuffer();
  // The search starts at the type parameter, so it leaves open what precedes it on the NOTE line.
  EXPECT_NE(out.find("X-KDR-TYPE=General:Prefers letters.\r\n"), std::string::npos) << out;
  EXPECT_EQ(db_->ABCountVCards(text.GetBuffer(), text.GetLength()), 2u);
}

}  // namespace

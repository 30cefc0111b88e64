// Cards pasted or dropped into an address book over a real store made
// off-line: the book's room is asked before anything is added, and the
// entries made are read into the cache.
#include <cstring>
#include <string>

#include "data/KDR_ABEntry.h"
#include "exchange/KDR_ImportVCard.h"
#include "tests/data/store_fixture.h"

namespace {

// Checks how the entry limits of a store govern a vCard import. The fixture allows 2 personal and
// 3 public entries and makes one book of each type. The tests fill the books with AddEntries, run
// card text through Paste, then compare the database counts with the questions, errors and reports
// caught by recorder_. The answer in recorder_ must be set before Paste, because the question
// comes up while the import runs. With limits this small, three cards overflow the personal book
// and exactly fill the public one.
std::string Cards(int n) {
  std::string text;
  for (int i = 0; i < n; ++i)
    text += "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Card" + std::to_string(i) +
            ";Ada\r\nEND:VCARD\r\n";
  return text;
}

class VCardRoomTest : public OfflineStoreTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OfflineStoreTest::SetUp());
    OpenStore("[LIMITS]\nmaxpersabentries=2\nmaxpublicabentries=3\n");
    personal_ = MakeBook("Mine", 2);
    public_ = MakeBook("Everyone", 1);
  }
  // Type 2 gives a personal book and type 1 a public one, as the kinds expected from ABEntriesLeft
  // show. Each book has the same owner, the one later passed to ABCountTotalPersonalEntries.
  VELAPI_xAddressBookId MakeBook(const char* name, uint32_t type) {
    VELAPI_AddressBook book = {};
    book.type = type;
    book.owner = kPlaceholder;
    std::strcpy(book.name, name);
    VELAPI_xAddressBookId id = {0, 0};
    db_->AddressBookCreate(0, id, book);
    return id;
  }
  // Constructing the entry is enough to store it: the object goes out of scope in each round, yet
  // the counts read afterwards include it.
  void AddEntries(const VELAPI_xAddressBookId& book, int n) {
    for (int i = 0; i < n; ++i) KDR_ABEntry entry(book, 0, db_.get());
  }
  bool Paste(const VELAPI_xAddressBookId& book, const std::string& text) {
    KDR_ImportVCard importer(db_.get(), book, text.c_str());
    return importer.Run();
  }

  VELAPI_xAddressBookId personal_ = {0, 0};
  VELAPI_xAddressBookId public_ = {0, 0};
};

TEST_F(VCardRoomTest, TheRoomOfEachKindOfBook) {
  struct Case {
    const char* name;
    int personalEntries, publicEntries;
    bool personal;
    uint32_t left, maximum;
    const char* kind;
  } const cases[] = {
      {"empty personal", 0, 0, true, 2, 2, "personal"},
      // The personal limit counts the user's entries in every book.
      {"personal with public entries", 0, 1, true, 1, 2, "personal"},
      {"personal full", 2, 0, true, 0, 2, "personal"},
      // A public book's room is the public maximum less its own entries.
      {"public beside a full personal book", 2, 1, false, 2, 3, "public"},
      {"public full", 0, 3, false, 0, 3, "public"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New books replace those of the case before, so the counts per book start from zero.
    VELAPI_xAddressBookId p = MakeBook("P", 2), q = MakeBook("Q", 1);
    db_->AddressBookDeleteById(0, personal_);
    db_->AddressBookDeleteById(0, public_);
    personal_ = p;
    public_ = q;
    AddEntries(personal_, c.personalEntries);
    AddEntries(public_, c.publicEntries);
    VELAPI_AddressBook record = {};
    db_->AddressBookGetById(0, c.personal ? personal_ : public_, record);
    // 99 and 0 are values no case expects, so a call that left the outputs unwritten would fail
    // the comparisons, even where the room is 0.
    uint32_t left = 99, maximum = 0;
    KDR_String kind;
    // The result is true only while there is room. One public entry leaves 2 - 1 = 1 in the
    // personal book, but two personal entries take nothing from the public book, which has 3 - 1 =
    // 2 left.
    EXPECT_EQ(db_->ABEntriesLeft(record, left, maximum, kind), c.left != 0);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(maximum, c.maximum);
    EXPECT_STREQ(kind.GetBuffer(), c.kind);
    EXPECT_EQ(db_->ABCountBookEntries(public_), static_cast<uint32_t>(c.publicEntries));
    EXPECT_EQ(db_->ABCountTotalPersonalEntries(&public_, &kPlaceholder),
              static_cast<uint32_t>(c.publicEntries));
  }
}

TEST_F(VCardRoomTest, MoreCardsThanRoomAskFirstAndYesAddsTheFirstThatFit) {
  // Answer 0 stands for Yes and 1 for No.
  recorder_.answer = 0;
  EXPECT_TRUE(Paste(personal_, Cards(3)));
  ASSERT_EQ(recorder_.questions.size(), 1u);
  EXPECT_EQ(recorder_.questions[0],
            "Adding all 3 entries would exceed the maximum number (2) of entries for your "
            "personal address book(s).  Do you wish to add the first 2 entries?");
  EXPECT_EQ(db_->ABCountBookEntries(personal_), 2u);
  // The new entries are in the cache.
  KDR_SharedData* shared = db_->GetSharedData();
  // A fatal check, because shared is dereferenced below.
  ASSERT_NE(shared, nullptr);
  KDR_AddressBook* book = nullptr;
  EXPECT_EQ(shared->GetAddressBook(personal_, &book), 0u);
}

TEST_F(VCardRoomTest, NoAddsNothing) {
  recorder_.answer = 1;
  EXPECT_FALSE(Paste(personal_, Cards(3)));
  EXPECT_EQ(recorder_.questions.size(), 1u);
  EXPECT_EQ(db_->ABCountBookEntries(personal_), 0u);
  EXPECT_TRUE(recorder_.reports.empty()) << "a refusal is no error";
}

TEST_F(VCardRoomTest, NoRoomIsRefusedWithTheKindAndTheMaximum) {
  // Three entries bring the room to 0, so there is no first part to offer and an error takes the
  // place of the question.
  AddEntries(public_, 3);
  EXPECT_FALSE(Paste(public_, Cards(1)));
  ASSERT_EQ(recorder_.errors.size(), 1u);
  EXPECT_EQ(recorder_.errors[0],
            "The total number of entries in all your public address books has reached the "
            "maximum allowed (3).  You cannot add more.");
  EXPECT_TRUE(recorder_.questions.empty());
  EXPECT_EQ(db_->ABCountBookEntries(public_), 3u);
}

TEST_F(VCardRoomTest, CardsThatFitAreAddedWithoutAQuestion) {
  AddEntries(personal_, 2);  // the personal limit does not bind a public book
  // Three cards against a room of 3 - 0 = 3: an exact fit does not count as exceeding it.
  EXPECT_TRUE(Paste(public_, Cards(3)));
  EXPECT_TRUE(recorder_.questions.empty());
  EXPECT_TRUE(recorder_.errors.empty());
  EXPECT_EQ(db_->ABCountBookEntries(public_), 3u);
}

TEST_F(VCardRoomTest, CalendarTextIsNeverTakenAsCards) {
  const std::string calendar =
      "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nSUMMARY:Meeting\r\n"
      "DTSTART:20260105T090000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  EXPECT_FALSE(KDR_ImportVCard::IsVCardData(calendar.c_str(),
                                            static_cast<uint32_t>(calendar.size()), false));
  // Handed to the import all the same, it makes no entry.
  KDR_ImportVCard importer(db_.get(), personal_, calendar.c_str());
  importer.Run();
  // The result of Run is left unchecked; what matters is that neither the importer's count nor the
  // book's has moved.
  EXPECT_EQ(importer.GetMade(), 0u);
  EXPECT_EQ(db_->ABCountBookEntries(personal_), 0u);
  EXPECT_TRUE(recorder_.questions.empty());
}

}  // namespace

// The details pane's logic over a store: an entry shown on the pages is
// written back when the user leaves it, with only the attributes changed
// in the pane; a failed write keeps the entry and what was typed. The blank
// row's new entry is created from what was typed into it, once.
#include <cstdio>
#include <string>

#include "addressbook/core/KDR_ABDetails.h"
#include "tests/addressbook/core/pages_fixture.h"

namespace {

class TestDetails : public TestOwner<KDR_ABDetails> {
 public:
  void ShowEntry() override { ++shown; }
  int shown = 0;
};

class ABDetailsTest : public ABCoreTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ABCoreTest::SetUp());
    book_ = MakeBook("People");
    db_->AddressBookGetById(0, book_, bookRecord_);
    ames_ = MakeEntry(book_, "Ames", "Ann", "Acme");
    baker_ = MakeEntry(book_, "Baker", "Bo");
  }
  // What another client changes meanwhile in the stored entry.
  void ChangeElsewhere(const VELAPI_xFHId& id, const char* company) {
    VELAPI_AddressBookEntry theirs = ReadBack(id);
    std::snprintf(theirs.company.company, sizeof theirs.company.company, "%s", company);
    ASSERT_EQ(::ABEntryUpdate(db_->GetABSession(), 0, &theirs, nullptr), 0u);
  }

  VELAPI_xAddressBookId book_{};
  VELAPI_AddressBook bookRecord_{};
  VELAPI_xFHId ames_{}, baker_{};
};

TEST_F(ABDetailsTest, LeavingAnEntryWritesOnlyWhatWasChangedInThePane) {
  TestDetails pane;
  ASSERT_TRUE(pane.Show(&ames_, bookRecord_, true));
  EXPECT_TRUE(pane.HasEntry());
  EXPECT_EQ(pane.last, "Ames");
  EXPECT_FALSE(pane.HasPendingEdit());

  // The pane edits the first name and the job title while a second
  // session changes the company: both survive.
  ChangeElsewhere(ames_, "Globex");
  pane.first = "Annika";
  TypeJobTitle(pane.business, "Chemist");
  ASSERT_TRUE(pane.MoveTo(&baker_, bookRecord_, true));
  EXPECT_EQ(pane.last, "Baker");
  EXPECT_TRUE(xABEntryIdIsEqual(&pane.GetEntryId(), &baker_));
  VELAPI_AddressBookEntry stored = ReadBack(ames_);
  EXPECT_STREQ(stored.first_name, "Annika");
  EXPECT_STREQ(stored.company.job_title, "Chemist");
  EXPECT_STREQ(stored.company.company, "Globex");

  // Nothing typed in Baker: leaving him writes nothing over another
  // client's change.
  pane.business.save = nullptr;
  ChangeElsewhere(baker_, "Initech");
  ASSERT_TRUE(pane.MoveTo(nullptr, bookRecord_, true));
  EXPECT_FALSE(pane.HasEntry());
  EXPECT_STREQ(ReadBack(baker_).company.company, "Initech");
  EXPECT_TRUE(recorder_.reports.empty());
  Cache()->NotifyChanges(nullptr, false);
}

TEST_F(ABDetailsTest, NamesStoredAsOneBlankOrShownReadOnlyAreNoEdit) {
  const VELAPI_xFHId blank = MakeEntry(book_, " ", " ");
  TestDetails pane;
  ASSERT_TRUE(pane.Show(&blank, bookRecord_, true));
  EXPECT_EQ(pane.last, "");   // one blank shows as empty
  EXPECT_EQ(pane.first, " ");  // the first name as stored
  EXPECT_FALSE(pane.HasPendingEdit());

  // A read-only book: typing is no pending edit and nothing is written.
  ASSERT_TRUE(pane.Show(&ames_, bookRecord_, false));
  EXPECT_EQ(pane.GetMode(), KDR_AB_MODE_VIEW);
  pane.first = "Typed";
  EXPECT_FALSE(pane.HasPendingEdit());
  ASSERT_TRUE(pane.MoveTo(&baker_, bookRecord_, false));
  EXPECT_STREQ(ReadBack(ames_).first_name, "Ann");
}

TEST_F(ABDetailsTest, AFailedWriteKeepsTheEntryAndWhatWasTyped) {
  TestDetails pane;
  ASSERT_TRUE(pane.Show(&ames_, bookRecord_, true));
  pane.first = "Nobody";
  pane.notes.Type("kept");
  db_->ABEntryDeleteById(0, ames_);
  recorder_.reports.clear();

  EXPECT_FALSE(pane.MoveTo(&baker_, bookRecord_, true));
  EXPECT_TRUE(recorder_.HasError("KDR_AddrBookEntryBook", 10));
  EXPECT_TRUE(pane.HasEntry());
  EXPECT_TRUE(xABEntryIdIsEqual(&pane.GetEntryId(), &ames_));
  EXPECT_EQ(pane.first, "Nobody");
  EXPECT_TRUE(pane.HasPendingEdit());

  // An entry that cannot be read shows nothing, and says so.
  recorder_.reports.clear();
  pane.Clear();
  EXPECT_FALSE(pane.Show(&ames_, bookRecord_, true));
  EXPECT_FALSE(pane.HasEntry());
  EXPECT_FALSE(recorder_.reports.empty());
  Cache()->NotifyChanges(nullptr, false);
}

// The blank row: nothing typed creates nothing; what was typed is created
// once as an entry of the book with its notes, the pane then shows that
// entry, and a later edit updates it instead of adding a second one.
TEST_F(ABDetailsTest, WhatIsTypedIntoTheBlankRowBecomesOneEntry) {
  TestDetails pane;
  pane.ShowNew(bookRecord_, kOwner);
  EXPECT_TRUE(pane.HasEntry());
  EXPECT_TRUE(pane.IsNew());
  EXPECT_EQ(pane.GetMode(), KDR_AB_MODE_NEW);
  EXPECT_FALSE(pane.HasPendingEdit());
  ASSERT_TRUE(pane.MoveTo(&ames_, bookRecord_, true));
  VELAPI_xFHId made{};
  EXPECT_FALSE(pane.TakeCreated(made));
  EXPECT_EQ(db_->ABCountBookEntries(book_), 2u);

  // A name and notes left behind by the entry shown before are not the
  // new entry's.
  pane.notes.Type("about Ames");
  pane.ShowNew(bookRecord_, kOwner);
  EXPECT_EQ(pane.last, "");
  EXPECT_FALSE(pane.HasPendingEdit());
  pane.last = "Cole";
  pane.first = "Eve";
  TypeJobTitle(pane.business, "Pilot");
  pane.notes.Type("met at the fair");
  ASSERT_TRUE(pane.Commit());
  ASSERT_TRUE(pane.TakeCreated(made));
  EXPECT_FALSE(pane.TakeCreated(made));  // told once
  EXPECT_EQ(db_->ABCountBookEntries(book_), 3u);
  VELAPI_AddressBookEntry stored = ReadBack(made);
  EXPECT_STREQ(stored.last_name, "Cole");
  EXPECT_STREQ(stored.first_name, "Eve");
  EXPECT_STREQ(stored.company.job_title, "Pilot");
  EXPECT_TRUE(xAddressBookIdCompare(&stored.xAddressBookId, &book_) == 0);
  KDR_String notes;
  db_->ABEntryStreamRead(AB_STREAM_GENERAL, stored, notes);
  EXPECT_STREQ(notes.GetBuffer(), "met at the fair");
  // The pane shows the entry as stored, as an edit of it.
  EXPECT_FALSE(pane.IsNew());
  EXPECT_EQ(pane.GetMode(), KDR_AB_MODE_EDIT);
  EXPECT_TRUE(xABEntryIdIsEqual(&pane.GetEntryId(), &made));

  pane.business.save = nullptr;
  pane.first = "Evelyn";
  ASSERT_TRUE(pane.MoveTo(nullptr, bookRecord_, true));
  EXPECT_FALSE(pane.TakeCreated(made));
  EXPECT_EQ(db_->ABCountBookEntries(book_), 3u);
  EXPECT_STREQ(ReadBack(made).first_name, "Evelyn");
  EXPECT_TRUE(recorder_.reports.empty());
  Cache()->NotifyChanges(nullptr, false);
}

}  // namespace

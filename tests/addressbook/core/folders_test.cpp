// The rows of the address-book tree list over a real store: letter folders
// opening onto their entries in the window's order, the write right of the
// book deciding the commands, the bulk commands of a closed folder, the
// bookmark bits, rows following the cache's notices, and where a new entry
// would be shown.
#include <memory>
#include <string>
#include <vector>

#include "addressbook/core/KDR_AddrBookFolder.h"
#include "addressbook/core/KDR_AddrBookFrame.h"
#include "addressbook/core/KDR_AddrBookGrouping.h"
#include "data/KDR_ABSubRec.h"
#include "tests/addressbook/core/ab_core_fixture.h"
#include "tests/lists/folder_support.h"

namespace {

class TestView : public KDR_AddrBookView {
 public:
  explicit TestView(KDR_DataFrame* frame) : KDR_AddrBookView(frame) {}
  void GetNames(KDR_String& last, KDR_String& first) override { last = first = ""; }
  bool ConfirmDelete() override {
    ++confirms;
    return confirmAnswer;
  }
  bool IsCreatingEntry() override { return creating; }
  void MarkNewEntryShown() override { ++shown; }
  void OpenEntry(KDR_ABSubRec* entry) override { opened.push_back(entry); }
  int confirms = 0;
  bool confirmAnswer = true;
  bool creating = false;
  int shown = 0;
  std::vector<KDR_ABSubRec*> opened;
};

// A frame whose write right the test sets.
class TestFrame : public KDR_AddrBookFrame {
 public:
  using KDR_AddrBookFrame::KDR_AddrBookFrame;
  void SetWritable(bool on) { m_writable = on ? 1 : 0; }
};

class ABFoldersTest : public ABCoreTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ABCoreTest::SetUp());
    book_ = MakeBook("Contacts");
  }
  void TearDown() override {
    delete root_;
    root_ = nullptr;
    view_.reset();
    frame_.reset();
    ABCoreTest::TearDown();
  }
  // The frame and view on the book, the root holding a folder per letter of
  // the last name.
  void Build() {
    frame_.reset(new TestFrame(db_.get(), kOwner, 1, book_));
    frame_->GetPrefs().Columns[0] = 2;  // Last Name first
    frame_->GetPrefs().SortKeys[0] = 0;
    frame_->GetPrefs().SortKeys[1] = -1;
    view_.reset(new TestView(frame_.get()));
    root_ = new KDR_AddrBookFolder(db_.get(), view_.get(), &list_);
    KDR_AddrBookGrouping grouping(2, 1);
    for (uint32_t i = 0; i < grouping.GetGroupCount(); ++i) {
      KDR_ABGroupDef def;
      grouping.GetGroup(i, def);
      root_->AppendChild(new KDR_ABGroupFolder(db_.get(), view_.get(), &list_, def));
    }
    root_->SetSorted(true);
    root_->SortChildren();
  }
  KDR_ABGroupFolder* Group(const char* label) {
    for (KDR_Folder* c = root_->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
      auto* g = static_cast<KDR_ABGroupFolder*>(c);
      if (g->GetLabel() == KDR_String(label)) return g;
    }
    return nullptr;
  }
  std::vector<std::string> Names(KDR_Folder* folder) {
    std::vector<std::string> out;
    for (KDR_Folder* c = folder->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
      out.push_back(static_cast<KDR_ABEntryFolder*>(c)->GetEntry()->GetRecordRef()->last_name);
    return out;
  }
  uint32_t CountInStore() { return db_->ABCountBookEntries(book_); }

  VELAPI_xAddressBookId book_{};
  VecFolderList list_;
  std::unique_ptr<TestFrame> frame_;
  std::unique_ptr<TestView> view_;
  KDR_AddrBookFolder* root_ = nullptr;
};

TEST_F(ABFoldersTest, LetterFoldersOpenOntoTheirEntriesInTheWindowsOrder) {
  MakeEntry(book_, "Baker");
  MakeEntry(book_, "Adams", "Zoe");
  MakeEntry(book_, "Adams", "Ann");
  MakeEntry(book_, "Abbot");
  MakeEntry(book_, "42nd Street");
  Build();
  // "Other" comes after every letter whatever its label compares to.
  auto* last = static_cast<KDR_ABGroupFolder*>(root_->GetLastChild());
  KDR_String other;
  KDR_AddrBookGrouping::SetOtherLabel(other);
  EXPECT_EQ(last->GetLabel(), other);
  EXPECT_STREQ(static_cast<KDR_ABGroupFolder*>(root_->GetFirstChild())->GetLabel().GetBuffer(),
               "A");

  KDR_ABGroupFolder* a = Group("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetEntryCount(), 3u);
  a->Expand();
  ASSERT_TRUE(a->IsExpanded());
  // Two Adams tie on the only key: the entry ids keep them in a fixed order.
  std::vector<std::string> names = Names(a);
  EXPECT_EQ(names, (std::vector<std::string>{"Abbot", "Adams", "Adams"}));
  auto* first = static_cast<KDR_ABEntryFolder*>(a->GetFirstChild()->GetNextSibling());
  auto* second = static_cast<KDR_ABEntryFolder*>(first->GetNextSibling());
  EXPECT_LT(xABEntryIdCompare(&first->GetEntry()->GetRecordRef()->xABEntryId,
                              &second->GetEntry()->GetRecordRef()->xABEntryId),
            0);
  // The row: the plain icon, then the shown columns.
  KDR_String row;
  first->ToString(row);
  EXPECT_NE(std::string(row.GetBuffer()).find("Adams"), std::string::npos) << row.GetBuffer();
  EXPECT_EQ(a->GetEntryCount(), 3u);
  last->Expand();
  EXPECT_EQ(Names(last), (std::vector<std::string>{"42nd Street"}));
  a->Collapse();
  EXPECT_EQ(a->GetChildCount(), 0u);
}

TEST_F(ABFoldersTest, CommandsFollowTheWriteRight) {
  MakeEntry(book_, "Adams");
  Build();
  KDR_ABGroupFolder* a = Group("A");
  a->Expand();
  KDR_Folder* row = a->GetFirstChild();
  ASSERT_NE(row, nullptr);
  struct Case {
    uint32_t action;
    bool entryWritable, entryReadOnly, groupWritable, groupReadOnly;
  } const cases[] = {
      {KDR_ACTION_OPEN, true, true, false, false},
      {KDR_ACTION_PRINT, true, true, true, true},
      {KDR_ACTION_DELETE, true, false, true, false},
      {KDR_ACTION_COPY, true, false, true, false},
      {KDR_ACTION_BOOKMARK, true, false, true, false},
      {KDR_ACTION_UNBOOKMARK, false, false, false, false},
      {KDR_ACTION_MARK, true, true, true, true},
      {99, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    frame_->SetWritable(true);
    EXPECT_EQ(row->CanDoAction(c.action), c.entryWritable);
    EXPECT_EQ(a->CanDoAction(c.action), c.groupWritable);
    frame_->SetWritable(false);
    EXPECT_EQ(row->CanDoAction(c.action), c.entryReadOnly);
    EXPECT_EQ(a->CanDoAction(c.action), c.groupReadOnly);
  }
  // The bulk operations do nothing in a read-only book.
  a->Collapse();
  a->DeleteAll();
  EXPECT_EQ(a->DuplicateAll(0), 0u);
  EXPECT_EQ(CountInStore(), 1u);
  // The root refuses everything; a command other than print is an error.
  EXPECT_FALSE(root_->CanDoAction(KDR_ACTION_OPEN));
  root_->DoAction(KDR_ACTION_PRINT);
  EXPECT_TRUE(recorder_.reports.empty());
  root_->DoAction(KDR_ACTION_OPEN);
  EXPECT_TRUE(recorder_.HasInternal("KDR_AddrBookFolder", 10));
}

TEST_F(ABFoldersTest, AClosedFolderDuplicatesUpToItsLimitAndDeletesWithoutOpening) {
  for (int i = 0; i < 10; ++i) MakeEntry(book_, ("Brown" + std::to_string(i)).c_str());
  MakeEntry(book_, "Cole");
  Build();
  KDR_ABGroupFolder* b = Group("B");
  EXPECT_EQ(b->DuplicateAll(3), 3u);
  EXPECT_FALSE(b->IsExpanded());
  EXPECT_EQ(CountInStore(), 14u);
  b->DeleteAll();
  EXPECT_FALSE(b->IsExpanded());
  EXPECT_EQ(CountInStore(), 1u) << "only the other letter's entry stays";
  EXPECT_EQ(b->GetEntryCount(), 0u);
}

TEST_F(ABFoldersTest, TheOwnersBookmarkBitLeavesAnothersBit) {
  VELAPI_xFHId mine = MakeEntry(book_, "Adams");
  // Bookmarked by another user already (bit 2).
  VELAPI_xFHId shared = MakeEntry(book_, "Abel", "", "", [](VELAPI_AddressBookEntry& e) {
    e.bookmark = 2;
  });
  Build();
  KDR_ABGroupFolder* a = Group("A");
  a->Expand();
  KDR_Folder* abel = a->GetFirstChild();
  KDR_Folder* adams = abel->GetNextSibling();
  // Another's bit shows the entry bookmarked: only its removal is offered.
  EXPECT_FALSE(abel->CanDoAction(KDR_ACTION_BOOKMARK));
  ASSERT_TRUE(adams->CanDoAction(KDR_ACTION_BOOKMARK));
  adams->DoAction(KDR_ACTION_BOOKMARK);
  EXPECT_EQ(ReadBack(mine).bookmark, 1u);
  EXPECT_TRUE(static_cast<KDR_ABEntryFolder*>(adams)->GetEntry()->IsBookmarked());
  EXPECT_TRUE(adams->CanDoAction(KDR_ACTION_UNBOOKMARK));
  // The owner's removal clears only the owner's bit.
  abel->DoAction(KDR_ACTION_UNBOOKMARK);
  EXPECT_EQ(ReadBack(shared).bookmark, 2u);
  // A closed folder sets and clears without opening.
  a->Collapse();
  a->BookmarkAll(true);
  EXPECT_EQ(ReadBack(mine).bookmark, 1u);
  EXPECT_EQ(ReadBack(shared).bookmark, 3u);
  a->BookmarkAll(false);
  EXPECT_EQ(ReadBack(mine).bookmark, 0u);
  EXPECT_EQ(ReadBack(shared).bookmark, 2u);
  EXPECT_FALSE(a->IsExpanded());
}

TEST_F(ABFoldersTest, RowsFollowTheCachesNotices) {
  MakeEntry(book_, "Adams");
  Build();
  KDR_ABGroupFolder* a = Group("A");
  KDR_ABGroupFolder* d = Group("D");
  a->Expand();
  ASSERT_EQ(a->GetChildCount(), 1u);
  auto* row = static_cast<KDR_ABEntryFolder*>(a->GetFirstChild());
  KDR_ABSubRec* entry = row->GetEntry();
  // Renamed into another letter: it leaves the open folder.
  VELAPI_xFHId id = entry->GetRecordRef()->xABEntryId;
  std::snprintf(entry->GetRecordRef()->last_name, sizeof entry->GetRecordRef()->last_name,
                "%s", "Dunn");
  bool remove = true;
  EXPECT_TRUE(root_->ApplyChange(entry, 4, remove));
  EXPECT_FALSE(remove);
  EXPECT_EQ(a->GetChildCount(), 0u);
  // A new entry while the view creates one opens its closed folder and is
  // selected there.
  VELAPI_xFHId made = MakeEntry(book_, "Dale");
  ASSERT_EQ(Cache()->RefreshABEntry(made, 0), 0u);
  KDR_ABSubRec* fresh = nullptr;
  ASSERT_EQ(Cache()->FindABEntry(made, fresh), 0u);
  view_->creating = true;
  root_->ApplyChange(fresh, 1, remove);
  EXPECT_TRUE(d->IsExpanded());
  EXPECT_EQ(view_->shown, 1);
  EXPECT_EQ(Names(d), (std::vector<std::string>{"Dale"}));
  // Its deletion takes the row away.
  root_->ApplyChange(fresh, 2, remove);
  EXPECT_EQ(d->GetChildCount(), 0u);
  (void)id;
  Cache()->NotifyChanges(nullptr, false);
}

TEST_F(ABFoldersTest, AFolderWhoseSelectionFailsIsReportedAndStaysClosed) {
  MakeEntry(book_, "Adams");
  Build();
  KDR_ABGroupFolder* a = Group("A");
  const size_t rows = list_.rows.size();
  db_->ABCloseSession();  // every selection now fails
  a->Expand();
  EXPECT_FALSE(a->IsExpanded());
  EXPECT_EQ(a->GetChildCount(), 0u);
  EXPECT_FALSE(recorder_.reports.empty()) << "the failure is reported";
  EXPECT_EQ(list_.rows.size(), rows) << "its row stays";
  ASSERT_TRUE(db_->ABOpenForCalendarSession());
  a->Expand();
  EXPECT_TRUE(a->IsExpanded()) << "the next opening selects again";
  EXPECT_EQ(a->GetChildCount(), 1u);
}

// Where the rows show a new entry: its letter folder, the root itself
// without folders, nowhere when the window's filter or book leaves it out.
TEST_F(ABFoldersTest, ANewEntryBelongsToItsLetterFolderOrToNoRow) {
  Build();
  VELAPI_xAddressBookId elsewhere = MakeBook("Elsewhere");
  auto record = [&](const char* last, const VELAPI_xAddressBookId& book) {
    VELAPI_AddressBookEntry r;
    ::ABEntryClear(&r);
    r.xAddressBookId = book;
    r.xItemId = kOwner;
    std::snprintf(r.last_name, sizeof r.last_name, "%s", last);
    return r;
  };
  auto labelOf = [&](KDR_AddrBookFolder* f) -> std::string {
    if (f == nullptr) return "(none)";
    if (f == root_) return "(root)";
    return static_cast<KDR_ABGroupFolder*>(f)->GetLabel().GetBuffer();
  };
  KDR_String other;
  KDR_AddrBookGrouping::SetOtherLabel(other);
  EXPECT_EQ(labelOf(root_->FolderFor(record("adams", book_))), "A");
  EXPECT_EQ(labelOf(root_->FolderFor(record("Young", book_))), "Y");
  EXPECT_EQ(labelOf(root_->FolderFor(record("42nd Street", book_))), other.GetBuffer());
  EXPECT_EQ(labelOf(root_->FolderFor(record("Adams", elsewhere))), "(none)");

  // The window's filter (last names starting with "b") hides Adams.
  FixedChoice b(kLast, KDR_AB_STARTS_WITH, "b");
  frame_->GetFilter().SetAddressBookId(book_);  // as the window sets it
  frame_->GetFilter().AddChoice(frame_->GetFilter().AddSet(), b);
  EXPECT_EQ(labelOf(root_->FolderFor(record("Adams", book_))), "(none)");
  EXPECT_EQ(labelOf(root_->FolderFor(record("Baker", book_))), "B");

  // Without folders the root itself takes what the filter passes.
  frame_->GetPrefs().UseFolders = 0;
  for (KDR_Folder* c = root_->GetFirstChild(); c != nullptr; c = root_->GetFirstChild())
    c->Delete(true);
  EXPECT_EQ(labelOf(root_->FolderFor(record("Baker", book_))), "(root)");
  EXPECT_EQ(labelOf(root_->FolderFor(record("Adams", book_))), "(none)");
}

}  // namespace

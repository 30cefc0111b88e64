// The window filter's entries selected once and shared out to the letter
// folders give every folder (and the root without folders) the same rows,
// in the same order, as each folder's own selection joined with the
// filter; a share that cannot be selected leaves each folder to select and
// report its own entries.
#include <memory>
#include <string>
#include <vector>

#include "addressbook/core/KDR_ABFilterShare.h"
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
};

// Grouping columns: last name, company.
constexpr uint32_t kByLastName = 2;
constexpr uint32_t kByCompany = 8;

struct Criterion {
  uint32_t kind;
  uint32_t qualifier;
  const char* value;
};

struct Case {
  const char* name;
  std::vector<Criterion> criteria;  // one set; none: no filter
  uint32_t column;
  uint32_t letters;
};

using Rows = std::vector<std::string>;  // "folder: last/company" in row order

class ABFilterShareTest : public ABCoreTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ABCoreTest::SetUp());
    book_ = MakeBook("Contacts");
    const VELAPI_xAddressBookId other = MakeBook("Other book");
    struct Row {
      const char* last;
      const char* first;
      const char* company;
    };
    // Letter borders ("B" itself, "Azzo" just below it, "Zz" at the end),
    // case, names below "a" and past "z", empty names and companies, a
    // company longer than the store's key keeps, two entries alike.
    const Row rows[] = {
        {"Adams", "Ann", "Arden Ltd"},      {"Azzo", "Jim", "arcadia"},
        {"B", "Joe", "ARGO"},               {"Baker", "Jane", "Bolt"},
        {"baker", "jack", "arden ltd"},     {"Carter", "", ""},
        {"", "John", "Arden"},              {"42nd Street", "", "arc"},
        {"Zz", "Zoe", "arbor"},             {"Smith", "Sam", "Smithson"},
        {"Smith", "Sam", "Smithson"},       {"Smithers", "", "Bolton"},
        {"Young", "Jo", "Armadillo Holdings and Partners Incorporated"},
        {"_under", "", "arx"},              {"Ng", "Ann", "b"},
    };
    for (const Row& r : rows) MakeEntry(book_, r.last, r.first, r.company);
    MakeEntry(other, "Adams", "Ann", "Arden Ltd");  // another book's entry
    // Written past the data layer, which puts a blank in an empty last
    // name: the store's last-name index does not hold this entry.
    VELAPI_AddressBookEntry bare;
    ::ABEntryClear(&bare);
    bare.xAddressBookId = book_;
    bare.xItemId = kOwner;
    std::snprintf(bare.first_name, sizeof bare.first_name, "%s", "Jill");
    std::snprintf(bare.company.company, sizeof bare.company.company, "%s", "Arrow");
    VELAPI_xFHId id{};
    ASSERT_EQ(::ABEntryCreate(db_->GetABSession(), 0, &bare, nullptr, &id), 0u);
  }
  void TearDown() override {
    // The rows go before their view, frame and session.
    root_.reset();
    view_.reset();
    frame_.reset();
    ABCoreTest::TearDown();
  }

  void Build(const Case& c, bool folders) {
    root_.reset();
    view_.reset();
    frame_.reset(new KDR_AddrBookFrame(db_.get(), kOwner, 1, book_));
    frame_->GetPrefs().Columns[0] = 2;
    frame_->GetPrefs().SortKeys[0] = 0;
    frame_->GetPrefs().SortKeys[1] = -1;
    frame_->GetPrefs().UseFolders = folders ? 1 : 0;
    frame_->GetPrefs().Grouping = KDR_AddrBookGrouping(c.column, c.letters);
    KDR_AddrBookFilter& filter = frame_->GetFilter();
    filter.Clear();
    filter.SetAddressBookId(book_);
    if (!c.criteria.empty()) {
      const uint32_t set = filter.AddSet();
      for (const Criterion& k : c.criteria) {
        FixedChoice choice(k.kind, k.qualifier, k.value);
        filter.AddChoice(set, choice);
      }
    }
    view_.reset(new TestView(frame_.get()));
    root_.reset(new KDR_AddrBookFolder(db_.get(), view_.get(), &list_));
    KDR_AddrBookGrouping& grouping = frame_->GetGrouping();
    for (uint32_t i = 0; folders && i < grouping.GetGroupCount(); ++i) {
      KDR_ABGroupDef def;
      grouping.GetGroup(i, def);
      root_->AppendChild(new KDR_ABGroupFolder(db_.get(), view_.get(), &list_, def));
    }
    root_->SetSorted(true);
    root_->SortChildren();
  }

  static std::string RowText(const std::string& folder, KDR_Folder* row) {
    const VELAPI_ABEntryShort& e = *static_cast<KDR_ABEntryFolder*>(row)->GetEntry()->GetRecordRef();
    return folder + ": " + e.last_name + "/" + e.company + " #" +
           std::to_string(e.xABEntryId.number);
  }

  // Every folder opened (with `share` in the view, or each selecting its
  // own), its rows and count read, then closed again.
  Rows OpenFolders(KDR_ABFilterShare* share, std::vector<uint32_t>& counts) {
    Rows rows;
    counts.clear();
    view_->SetFilterShare(share);
    for (KDR_Folder* c = root_->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
      auto* group = static_cast<KDR_ABGroupFolder*>(c);
      group->Expand();
      EXPECT_TRUE(group->IsExpanded()) << group->GetLabel().GetBuffer();
      counts.push_back(group->GetEntryCount());
      for (KDR_Folder* r = group->GetFirstChild(); r != nullptr; r = r->GetNextSibling())
        rows.push_back(RowText(group->GetLabel().GetBuffer(), r));
    }
    view_->SetFilterShare(nullptr);
    for (KDR_Folder* c = root_->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
      if (c->IsExpanded()) c->Collapse();
    return rows;
  }

  // The root without folders, loaded with or without `share`.
  Rows LoadRoot(KDR_ABFilterShare* share) {
    root_->DeleteChildren();
    root_->LoadBookEntries(frame_->GetGrouping(), share);
    root_->SortChildren();
    Rows rows;
    for (KDR_Folder* r = root_->GetFirstChild(); r != nullptr; r = r->GetNextSibling())
      rows.push_back(RowText("root", r));
    return rows;
  }

  VELAPI_xAddressBookId book_{};
  VecFolderList list_;
  std::unique_ptr<KDR_AddrBookFrame> frame_;
  std::unique_ptr<TestView> view_;
  std::unique_ptr<KDR_AddrBookFolder> root_;
};

const Case kCases[] = {
    {"no filter", {}, kByLastName, 1},
    {"company starts with ar", {{kCompany, KDR_AB_STARTS_WITH, "ar"}}, kByLastName, 3},
    {"company starts with ar, one letter", {{kCompany, KDR_AB_STARTS_WITH, "ar"}}, kByLastName, 1},
    {"company equals arden ltd", {{kCompany, KDR_AB_EQUALS, "Arden Ltd"}}, kByLastName, 1},
    {"last name starts with b", {{kLast, KDR_AB_STARTS_WITH, "b"}}, kByLastName, 1},
    {"last name equals smith", {{kLast, KDR_AB_EQUALS, "smith"}}, kByLastName, 3},
    {"first name starts with j", {{kFirst, KDR_AB_STARTS_WITH, "j"}}, kByLastName, 1},
    {"long company past the key's length",
     {{kCompany, KDR_AB_STARTS_WITH, "armadillo holdings and partners inc"}}, kByLastName, 1},
    {"last name and company",
     {{kLast, KDR_AB_STARTS_WITH, "s"}, {kCompany, KDR_AB_STARTS_WITH, "b"}}, kByLastName, 1},
    // Grouped by company under a company filter the joined selection walks
    // the last names: an entry without one is in no folder.
    {"company folders, company filter", {{kCompany, KDR_AB_STARTS_WITH, "ar"}}, kByCompany, 1},
    {"company folders, name filter", {{kLast, KDR_AB_STARTS_WITH, "s"}}, kByCompany, 1},
    {"company folders, first name filter", {{kFirst, KDR_AB_STARTS_WITH, "j"}}, kByCompany, 1},
    {"nothing passes", {{kCompany, KDR_AB_STARTS_WITH, "qq"}}, kByLastName, 1},
};

TEST_F(ABFilterShareTest, SharedRowsAreTheFoldersOwnSelections) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (bool folders : {true, false}) {
      SCOPED_TRACE(folders ? "folders" : "no folders");
      Build(c, folders);
      KDR_ABFilterShare share(frame_->GetFilter(), book_);
      if (folders) {
        std::vector<uint32_t> ownCounts, sharedCounts;
        const Rows own = OpenFolders(nullptr, ownCounts);
        const Rows shared = OpenFolders(&share, sharedCounts);
        EXPECT_EQ(shared, own);
        EXPECT_EQ(sharedCounts, ownCounts);
        if (c.criteria.empty()) {
          EXPECT_FALSE(share.Selected()) << "without a filter each folder selects its own";
        } else {
          EXPECT_TRUE(share.Selected());
          // Every folder took its share rather than selecting again.
          for (KDR_Folder* f = root_->GetFirstChild(); f != nullptr; f = f->GetNextSibling()) {
            std::vector<KDR_ABSubRec*> part;
            EXPECT_TRUE(share.ShareOf(static_cast<KDR_ABGroupFolder*>(f)->GetFilter(), part));
          }
        }
      } else {
        const Rows own = LoadRoot(nullptr);
        const Rows shared = LoadRoot(&share);
        EXPECT_EQ(shared, own);
        EXPECT_EQ(share.Selected(), !c.criteria.empty());
      }
    }
  }
}

// Spot checks that the cases above show what they are meant to.
TEST_F(ABFilterShareTest, TheCasesHitTheirEdges) {
  std::vector<uint32_t> counts;
  Build(kCases[2], true);  // company starts with ar, one letter
  KDR_ABFilterShare share(frame_->GetFilter(), book_);
  const Rows rows = OpenFolders(&share, counts);
  auto has = [&](const std::string& prefix) {
    for (const std::string& r : rows)
      if (r.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
  };
  EXPECT_TRUE(has("A: Azzo/arcadia")) << "just below the border";
  EXPECT_TRUE(has("B: B/ARGO")) << "on the border, upper-case company";
  EXPECT_TRUE(has("B: baker/arden ltd"));
  EXPECT_TRUE(has("Other: 42nd Street/arc"));
  EXPECT_TRUE(has("Other: _under/arx"));
  EXPECT_TRUE(has("Other:  /Arden")) << "the store keeps a blank for an empty last name";
  EXPECT_TRUE(has("Z: Zz/arbor"));
  EXPECT_FALSE(has("B: Baker/Bolt"));
  EXPECT_EQ(rows.size(), 9u) << ::testing::PrintToString(rows);
}

// A share whose selection fails leaves each folder to its own selection:
// the same report, the folder closed, and the next opening selects again.
TEST_F(ABFilterShareTest, AFailedShareLeavesTheFoldersToTheirOwnSelections) {
  Build(kCases[2], true);
  KDR_ABFilterShare share(frame_->GetFilter(), book_);
  view_->SetFilterShare(&share);
  auto* a = static_cast<KDR_ABGroupFolder*>(root_->GetFirstChild());
  db_->ABCloseSession();
  a->Expand();
  EXPECT_FALSE(a->IsExpanded());
  EXPECT_FALSE(share.Selected());
  EXPECT_FALSE(recorder_.reports.empty()) << "the folder's own failure is reported";
  ASSERT_TRUE(db_->ABOpenForCalendarSession());
  a->Expand();
  EXPECT_TRUE(a->IsExpanded());
  EXPECT_EQ(a->GetChildCount(), 2u);  // Adams, Azzo
  view_->SetFilterShare(nullptr);
}

}  // namespace

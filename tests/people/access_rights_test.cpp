// The access-rights book against calserver: what it loads, lists and
// writes, in which order, and what another connection then finds.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/api/velapi_security.h"
#include "people/KDR_AccR_Book.h"
#include "people/KDR_AccR_Pages.h"
#include "people/KDR_UnableToInviteDialog.h"
#include "tests/data/report_recorder.h"
#include "tests/lib/api/api_request_log.h"
#include "tests/people/memory_listbox.h"
#include "tests/people/people_fixture.h"

namespace {

typedef std::vector<std::string> Texts;

class TestBook : public KDR_AccR_Book {
 public:
  explicit TestBook(KDR_Database* db) : KDR_AccR_Book(db), people(true), names(db) {
    people.onSelect = [this](uint16_t) { PersonSelected(); };
  }
  KDR_AccR_PageBase* GetCurrentPage() override { return nullptr; }
  KDR_NameCtrl* GetNameCtrl() override { return &names; }
  bool RunSearch(KDR_ItemMap& chosen) override {
    for (const auto& e : searchAnswer) chosen.AddTail(e.first, e.second);
    return !searchAnswer.empty();
  }
  KDR_TListBox<VELAPI_xItemId>* GetPeopleList() override { return &people; }
  void ReportNameFailure(uint32_t code) override { nameFailures.push_back(code); }
  std::vector<uint32_t> nameFailures;
  void Select(const VELAPI_xItemId& id) {
    uint16_t row = 0;
    ASSERT_TRUE(people.FindItem(id, row));
    people.SelectRow(row);
  }
  MemoryList<VELAPI_xItemId> people;
  TestNameCtrl names;
  std::vector<std::pair<VELAPI_xItemId, VELAPI_Item>> searchAnswer;
};

class AccessRightsTest : public PeopleTest {
 protected:
  void Grant(const VELAPI_xItemId& grantee, uint32_t type, uint32_t rights) {
    VELAPI_ItemSecurity record = {{kMarenId, grantee, type}, {rights, 0, 0, 0}};
    VELAPI_ItemSecurity old = {};
    if (db_->SecurityGet(kMarenId, grantee, type, old))
      db_->SecurityUpdate(record);
    else
      db_->SecurityCreate(record);
  }
  // The records Maren holds, read on a connection of its own.
  bool Stored(const VELAPI_xItemId& grantee, uint32_t type, uint32_t* rights) {
    VELAPI_ItemSecurity record = {};
    if (!db_->SecurityGet(kMarenId, grantee, type, record)) return false;
    *rights = record.rights[0];
    return true;
  }
};

TEST_F(AccessRightsTest, LoadListsEachGranteeOnceAndLeavesOutAdministrativeItems) {
  StartRecording();
  SignOnMaren();
  Grant(kTobinId, 1, 0x3F);
  Grant(kTobinId, 6, 1);
  Grant(VELAPI_xItemId{1, 1}, 1, 0xFF);
  Grant(VELAPI_xItemId{0, 0}, 2, 0x2);  // a default designate entry granting everything
  TestBook book(db_.get());
  ASSERT_TRUE(book.Init());
  EXPECT_EQ(book.people.Texts(), (Texts{"Default: Any unlisted person", "Tobin Okafor"}));
  // The default row is selected first: its designate word is no rights.
  book.people.SelectRow(0);
  uint32_t rights = 0;
  bool isDefault = false, usesDefaults = true;
  book.GetRights(KDR_AccR_Book::kDesignate, rights, isDefault, usesDefaults);
  EXPECT_EQ(rights, 0x3FFFFCu);
  EXPECT_TRUE(isDefault);
  // The kinds the server lacks a default for: no rights of the kind.
  EXPECT_EQ(book.GetDefaultRights(KDR_AccR_Book::kViewing), 0u);
  EXPECT_EQ(book.GetDefaultRights(KDR_AccR_Book::kTasks), 1u);
  EXPECT_EQ(book.GetDefaultRights(KDR_AccR_Book::kScheduling), 0u);
  // Tobin: his own viewing and scheduling words, defaults for the others.
  book.Select(kTobinId);
  book.GetRights(KDR_AccR_Book::kViewing, rights, isDefault, usesDefaults);
  EXPECT_EQ(rights, 0x3Fu);
  EXPECT_FALSE(usesDefaults);
  EXPECT_FALSE(isDefault);
  book.GetRights(KDR_AccR_Book::kTasks, rights, isDefault, usesDefaults);
  EXPECT_TRUE(usesDefaults);

  // Save: the default designate goes back as no rights, 1:1 untouched.
  book.Save();
  uint32_t stored = 0;
  ASSERT_TRUE(Stored(VELAPI_xItemId{0, 0}, 2, &stored));
  EXPECT_EQ(stored, 0x3FFFFCu);
  ASSERT_TRUE(Stored(VELAPI_xItemId{1, 1}, 1, &stored));
  EXPECT_EQ(stored, 0xFFu);
  ASSERT_TRUE(Stored(VELAPI_xItemId{0, 0}, 3, &stored));
  EXPECT_EQ(stored, 1u);
  ASSERT_TRUE(Stored(kTobinId, 6, &stored));
  EXPECT_EQ(stored, 1u);
}

TEST_F(AccessRightsTest, AddingSkipsOneselfResourcesAndPeopleListed) {
  StartPeople();
  SignOnMaren();
  TestBook book(db_.get());
  ASSERT_TRUE(book.Init());
  struct Case {
    const char* typed;
    Texts rows;
  };
  const Case cases[] = {
      {"Tobin Okafor", {"Default: Any unlisted person", "Tobin Okafor"}},
      {"Tobin Okafor", {"Default: Any unlisted person", "Tobin Okafor"}},
      {"Maren Lindqvist", {"Default: Any unlisted person", "Tobin Okafor"}},
      {"RES:Room Birch", {"Default: Any unlisted person", "Tobin Okafor"}},
      // The group Planning: Maren, Tobin and Ilse; only Ilse is new.
      {"GRP:Planning", {"Default: Any unlisted person", "Ilse Varga", "Tobin Okafor"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    book.names.text = c.typed;
    book.names.Invalidate();
    book.AddFromNameCtrl();
    EXPECT_EQ(book.people.Texts(), c.rows);
  }
  // The room is a kind the control does not take here: told, not added.
  EXPECT_EQ(book.nameFailures.size(), 1u);
  // The search: Ruben on node 2 added, Tobin again not.
  VELAPI_Item ruben, tobin;
  db_->ItemGetById(kRubenId, ruben);
  db_->ItemGetById(kTobinId, tobin);
  book.searchAnswer = {{kRubenId, ruben}, {kTobinId, tobin}};
  book.AddFromSearch();
  EXPECT_EQ(book.people.Texts(), (Texts{"Default: Any unlisted person", "Ilse Varga",
                                        "Ruben Castell (R)", "Tobin Okafor"}));
}

// The search's rows are named by id in the user's format, whatever the
// search's record says; an item gone since the search is reported at 40,
// no row is made for it and the default row is back at the top.
TEST_F(AccessRightsTest, RowsFromTheSearchAreNamedByIdAndAVanishedItemIsReported) {
  StartPeople();
  SignOnMaren();
  ReportRecorder reports;
  TestBook book(db_.get());
  ASSERT_TRUE(book.Init());
  VELAPI_Item tobin{};
  db_->ItemGetById(kTobinId, tobin);
  std::snprintf(tobin.x400_name, sizeof tobin.x400_name, "%s", "Stale");
  VELAPI_Item gone = tobin;
  gone.ItemKey = VELAPI_xItemId{399, 1};
  book.searchAnswer = {{kTobinId, tobin}};
  book.AddFromSearch();
  EXPECT_EQ(book.people.Texts(), (Texts{"Default: Any unlisted person", "Tobin Okafor"}));
  EXPECT_TRUE(reports.reports.empty());

  book.searchAnswer = {{VELAPI_xItemId{399, 1}, gone}};
  book.AddFromSearch();
  EXPECT_EQ(book.people.Texts(), (Texts{"Default: Any unlisted person", "Tobin Okafor"}));
  EXPECT_TRUE(reports.HasError("KDR_AccR_Book", 40));
}

TEST_F(AccessRightsTest, SaveWritesInOrderAndAnAddedThenRemovedPersonCostsNothing) {
  StartRecording();
  SignOnMaren();
  Grant(kTobinId, 1, 0x3F);
  Grant(VELAPI_xItemId{0, 0}, 2, 0x3FFFFC);
  Grant(VELAPI_xItemId{0, 0}, 1, 0);
  Grant(VELAPI_xItemId{0, 0}, 3, 1);
  Grant(VELAPI_xItemId{0, 0}, 6, 0);
  TestBook book(db_.get());
  ASSERT_TRUE(book.Init());
  // Ilse added and removed again: no request for her.
  book.names.text = "Ilse Varga";
  book.AddFromNameCtrl();
  book.Select(kIlseId);
  book.SetRights(KDR_AccR_Book::kViewing, 0x3F);
  book.RemovePerson();
  EXPECT_EQ(book.people.Texts(), (Texts{"Default: Any unlisted person", "Tobin Okafor"}));
  // The row that took her place is selected.
  EXPECT_TRUE(xItemIdIsEqual(&book.GetSelectedPerson(), &kTobinId));
  // Tobin: Use Defaults off and on for viewing gives an update, no create.
  book.UseDefaults(KDR_AccR_Book::kViewing);
  book.SetRights(KDR_AccR_Book::kViewing, 0x0F);
  const size_t before = RecordedFileNames(record_).size();
  book.Save();
  std::vector<uint32_t> codes;
  const std::vector<std::string> names = RecordedFileNames(record_);
  std::vector<std::string> after(names.begin() + before, names.end());
  for (const std::string& n : after) {
    uint32_t code = RecordedCode(n);
    if (code == 314 || code == 316 || code == 317) codes.push_back(code);
  }
  // Default row: four updates; Tobin: designate deleted, viewing updated,
  // tasks and scheduling deleted. Nothing for Ilse.
  EXPECT_EQ(codes, (std::vector<uint32_t>{316, 316, 316, 316, 317, 316, 317, 317}));
  uint32_t stored = 0;
  ASSERT_TRUE(Stored(kTobinId, 1, &stored));
  EXPECT_EQ(stored, 0x0Fu);
  EXPECT_FALSE(Stored(kIlseId, 1, &stored));
  EXPECT_EQ(book.people.GetRowCount(), 0u);
}

// The scheduling rights written by the book are what the invitation check
// of another connection reads.
TEST_F(AccessRightsTest, TobinsConnectionSeesWhatTheBookWrote) {
  StartPeople();
  SignOnMaren();
  {
    TestBook book(db_.get());
    ASSERT_TRUE(book.Init());
    book.names.text = "Tobin Okafor";
    book.AddFromNameCtrl();
    book.Select(kTobinId);
    book.SetRights(KDR_AccR_Book::kScheduling, 1);
    book.SetRights(KDR_AccR_Book::kViewing, 0x03);
    book.Save();
  }
  db_->Disconnect();
  SignOn(kTobinId, "tobin-sample", "1");
  EXPECT_EQ(KDR_UnableToInviteDialog::CannotInvite(db_.get(), kMarenId), 1);
  db_->Disconnect();
  SignOn(kIlseId, "ilse-sample", "1");
  EXPECT_EQ(KDR_UnableToInviteDialog::CannotInvite(db_.get(), kMarenId), 0);
}

// The pages with their controls in members.
template <class Page>
class Shown : public Page {
 public:
  void Refresh() override { ++refreshes; }
  bool GetUseDefaults() override { return useDefaults; }
  int refreshes = 0;
  bool useDefaults = true;
};

class ShownTasks : public Shown<KDR_AccR_TasksPage> {
 public:
  bool GetNormal() override { return normal; }
  bool GetConfidential() override { return confidential; }
  bool GetPersonal() override { return personal; }
  bool normal = true, confidential = false, personal = false;
};

TEST_F(AccessRightsTest, EachPageWritesItsBits) {
  StartPeople();
  SignOnMaren();
  Grant(kTobinId, 2, 0x3FFFFC);
  Grant(kTobinId, 1, 0x1F00 | 0x2);  // bits 8-12 kept, a stored level 2
  Grant(kTobinId, 3, 0xF0 | 1);
  Grant(kTobinId, 6, 0x10);
  TestBook book(db_.get());
  ASSERT_TRUE(book.Init());
  book.Select(kTobinId);
  Shown<KDR_AccR_DesigPage> designate;
  Shown<KDR_AccR_ViewPage> viewing;
  ShownTasks tasks;
  Shown<KDR_AccR_SchedPage> scheduling;
  designate.Attach(&book, 0);
  viewing.Attach(&book, 1);
  tasks.Attach(&book, 2);
  scheduling.Attach(&book, 3);
  for (KDR_AccR_Page* p : std::vector<KDR_AccR_Page*>{&designate, &viewing, &tasks, &scheduling})
    p->Load();

  // Designate: Full Rights, then Can View/Reply in the Normal row.
  designate.OnFullRights();
  designate.OnLevel(KDR_AccR_DesigPage::kNormal, KDR_AccR_DesigPage::kCanView);
  EXPECT_EQ(designate.GetRights() & 0x3FFFFEu, 1u << 8);
  // Public not modifiable and every row at Can View: nothing modifiable, so
  // the rows deny everything, as See Nothing would.
  designate.OnLevel(KDR_AccR_DesigPage::kPersonal, KDR_AccR_DesigPage::kCanView);
  designate.OnLevel(KDR_AccR_DesigPage::kConfidential, KDR_AccR_DesigPage::kCanView);
  designate.OnPublicModify(false);
  for (int row = 0; row < 3; ++row)
    EXPECT_EQ(KDR_AccR_DesigPage::RowLevel(designate.GetRights(), row),
              KDR_AccR_DesigPage::kSeeNothing);
  EXPECT_EQ(designate.GetRights() & 0x2u, 0u);

  // Viewing: a stored level 2 shows as Details and stays 2 untouched; Full
  // Rights sets bits 0 to 7 and keeps the others.
  EXPECT_EQ(KDR_AccR_ViewPage::RowLevel(viewing.GetRights(), KDR_AccR_ViewPage::kNormal),
            KDR_AccR_ViewPage::kDetails);
  viewing.OnLevel(KDR_AccR_ViewPage::kPersonal, KDR_AccR_ViewPage::kTimesOnly);
  EXPECT_EQ(viewing.GetRights(), 0x1F00u | 0x2u | 0x10u);
  viewing.OnFullRights();
  EXPECT_EQ(viewing.GetRights(), 0x1FFFu);

  // Tasks: the toggles rebuild bits 0 to 2, the others are cleared.
  tasks.normal = false;
  tasks.personal = true;
  EXPECT_TRUE(tasks.Apply());
  uint32_t rights = 0;
  bool isDefault = false, usesDefaults = true;
  book.GetRights(2, rights, isDefault, usesDefaults);
  EXPECT_EQ(rights, 0x3u);

  // Scheduling: Can invite cleared sets bit 0, other bits kept.
  scheduling.OnCanInvite(false);
  EXPECT_TRUE(scheduling.Apply());
  book.GetRights(3, rights, isDefault, usesDefaults);
  EXPECT_EQ(rights, 0x11u);

  // Use Defaults on: the own entry goes and the default shows; off again:
  // an own entry equal to the defaults.
  viewing.useDefaults = true;
  viewing.OnUseDefaults();
  EXPECT_FALSE(book.HasOwnEntry(1, kTobinId));
  EXPECT_EQ(viewing.GetRights(), book.GetDefaultRights(1));
  viewing.useDefaults = false;
  viewing.OnUseDefaults();
  EXPECT_TRUE(book.HasOwnEntry(1, kTobinId));
}

}  // namespace

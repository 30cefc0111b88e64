// The address-book layouts over stand-ins of the window's list, rows and
// view: the view page in the rows' order and indentation with the shown
// columns' values (a column 0 skipped, values ending as sentences), only
// the marked entries when asked, group and blank rows; the entries page
// with the preferences' columns and their names, an entry of a selected
// group printed once, and the page's one to three columns.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "data/KDR_ABSubRec.h"
#include "lists/KDR_Folder.h"
#include "lists/KDR_FolderListBox.h"
#include "print/layouts/KDR_PrintSources.h"
#include "print/layouts/KDR_PrintingJobAddrBook.h"
#include "print/options/KDR_PagesToPrint.h"
#include "print/options/KDR_PrintingOptions.h"
#include "tests/data/report_recorder.h"
#include "tests/print/layouts/fake_rows.h"
#include "tests/print/layouts/layout_test_support.h"
#include "tests/print/text/marked_text.h"

namespace {

// One row: a heading (depth 0), a group (kind 2), an entry (kind 3) or the
// blank row (kind 4).
class Row : public KDR_Folder, public KDR_PrintABRow {
 public:
  Row(KDR_FolderListBox* box, uint32_t kind, const char* text, KDR_ABSubRec* entry = nullptr)
      : KDR_Folder(kind != 3, nullptr, nullptr, box, nullptr), kind_(kind), entry_(entry) {
    if (text != nullptr) AddText(text, 0, 0);
  }
  KDR_Folder* Clone() override { return nullptr; }
  uint32_t GetFolderType() override { return kind_; }
  KDR_ABSubRec* GetEntry() override { return entry_; }
  void GetGroupEntries(Entries& entries) override {
    for (KDR_ABSubRec* e : members) {
      VELAPI_xFHId id;
      e->GetEntryId(id);
      entries[std::make_tuple(id.node, id.number, id.third)] = e;
    }
  }
  std::vector<KDR_ABSubRec*> members;

 private:
  uint32_t kind_;
  KDR_ABSubRec* entry_;
};

// The window's list: rows in order, the selection in the order made, the
// columns 1 (name), 2 (company) and 3 (e-mail) of each entry.
class List : public qvprint::FakeRows, public KDR_PrintABList, public KDR_PrintABView {
 public:
  std::vector<uint32_t> shown{1, 0, 2};
  std::vector<uint32_t> prefs{1, 2, 3};
  KDR_FolderListBox* GetListBox() override { return this; }
  const VELAPI_AddressBook* GetShownBook() override { return nullptr; }
  std::vector<uint32_t> GetShownColumns() override { return shown; }
  std::vector<uint32_t> GetPrefsColumns() override { return prefs; }
  void GetColumnName(uint32_t column, KDR_String& name) override {
    const char* names[] = {"", "Name", "Company", "E-mail"};
    name = names[column];
  }
  void GetColumnText(KDR_ABSubRec* entry, uint32_t column, KDR_String& text) override {
    VELAPI_ABEntryShort r;
    entry->GetRecord(r);
    if (column == 1) text = (std::string(r.last_name) + ", " + r.first_name).c_str();
    if (column == 2) text = r.company;
    if (column == 3) text = r.email_addr[0];
  }
  void GetDisplayName(KDR_ABSubRec* entry, KDR_String& name) override {
    GetColumnText(entry, 1, name);
  }
  KDR_PrintABList* GetPrintList() override { return this; }
};

std::unique_ptr<KDR_ABSubRec> Entry(uint32_t number, const char* last, const char* first,
                                    const char* company, const char* mail, bool marked) {
  VELAPI_ABEntryShort r;
  std::memset(&r, 0, sizeof r);
  r.xABEntryId = {1, number, 0};
  std::snprintf(r.last_name, sizeof r.last_name, "%s", last);
  std::snprintf(r.first_name, sizeof r.first_name, "%s", first);
  std::snprintf(r.company, sizeof r.company, "%s", company);
  std::snprintf(r.email_addr[0], sizeof r.email_addr[0], "%s", mail);
  r.bookmark = marked ? 1 : 0;
  return std::unique_ptr<KDR_ABSubRec>(new KDR_ABSubRec(r));
}

// A small book: the letter headings A and B; under B Berg, a group
// "Harbour" holding Berg and Adler, and the blank row.
class Book {
 public:
  Book()
      : adler(Entry(7, "Adler", "Ida", "Harbour Office", "ida@harbour.example", true)),
        berg(Entry(3, "Berg", "Jon", "Pilots!", "jon@pilots.example", false)),
        headingA(&list, 1, "A\n"),
        adlerRow(&list, 3, nullptr, adler.get()),
        headingB(&list, 1, "B\n"),
        bergRow(&list, 3, nullptr, berg.get()),
        group(&list, 2, "Harbour"),
        groupAdler(&list, 3, nullptr, adler.get()),
        blank(&list, 4, "") {
    headingA.AddChild(&adlerRow);
    headingB.AddChild(&bergRow);
    headingB.AddChild(&group);
    group.AddChild(&groupAdler);
    headingB.AddChild(&blank);
    group.members = {berg.get(), adler.get()};
  }
  List list;
  std::unique_ptr<KDR_ABSubRec> adler, berg;
  Row headingA, adlerRow, headingB, bergRow, group, groupAdler, blank;
};

std::string Drawn(const std::vector<std::string>& sheets) {
  std::string all;
  static const std::regex drawn("(-?\\d+) -?\\d+ M\\n\\((.*)\\) S\\n");
  for (const std::string& out : sheets)
    for (std::sregex_iterator it(out.begin(), out.end(), drawn), end; it != end; ++it)
      all += (*it)[2].str() + "|";
  return all;
}
// The left edges of the drawn strings.
std::set<int> Lefts(const std::vector<std::string>& sheets) {
  std::set<int> xs;
  static const std::regex drawn("(-?\\d+) -?\\d+ M\\n\\((.*)\\) S\\n");
  for (const std::string& out : sheets)
    for (std::sregex_iterator it(out.begin(), out.end(), drawn), end; it != end; ++it)
      xs.insert(std::stoi((*it)[1].str()));
  return xs;
}

KDR_PrintingOptions Options(uint32_t columns, uint32_t marked, uint32_t fields) {
  KDR_PrintingOptions o;
  o.SetDefaults(21040);
  o.abColumns = columns;
  o.abMarkedEntriesOnly = marked;
  o.abColumnFieldsOnly = fields;
  return o;
}

TEST(AddressBookLayouts, ViewPageRowsAndShownColumns) {
  ReportRecorder reports;
  Book b;
  b.list.rows = {&b.headingA, &b.adlerRow, &b.headingB, &b.bergRow, &b.group, &b.groupAdler,
                 &b.blank};
  const struct {
    uint32_t marked;
    const char* text;
  } cases[] = {
      // Column 0 skipped; each value a sentence ("Pilots!" keeps its mark).
      {0, "A\nAdler, Ida. Harbour Office. \nB\nBerg, Jon. Pilots! \nHarbour\n"
          "\tAdler, Ida. Harbour Office. \n\n"},
      // Only the marked entries; headings and groups stay.
      {1, "A\nAdler, Ida. Harbour Office. \nB\nHarbour\n\tAdler, Ida. Harbour Office. \n\n"},
  };
  for (const auto& c : cases) {
    KDR_PrintingOptions o = Options(1, c.marked, 1);
    KDR_PagesToPrint request;
    request.SetAddressBookView(static_cast<KDR_FolderListBox*>(&b.list), 0, 0);
    KDR_PrintingJobAddrBook job(nullptr);
    ASSERT_EQ(job.SetRequest(22700, 0, &b.list, 0), 0);
    qvprint::ScratchDir dir;
    CFile file(dir.Path("view.ps").c_str());
    CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
    ASSERT_EQ(dc.StartDoc(), 0);
    KDR_PrintingContext context(nullptr, nullptr);
    ASSERT_EQ(context.Init(&dc, request, o), 0);
    ASSERT_EQ(job.Prepare(&context), 0);
    EXPECT_EQ(qvprint::Marked(job.GetText()), c.text) << c.marked;
  }
  EXPECT_TRUE(reports.reports.empty());
}

TEST(AddressBookLayouts, EntriesPagePrintsSelectedRowsOnce) {
  ReportRecorder reports;
  Book b;
  // The group and its Adler selected, then Berg, then the blank row.
  b.list.selected = {&b.groupAdler, &b.group, &b.bergRow, &b.blank};
  KDR_PrintingOptions o = Options(1, 0, 1);
  KDR_PagesToPrint request;
  request.SetAddressBookEntries(static_cast<KDR_PrintABView*>(&b.list), 0);
  KDR_PrintingJobABEntries job(nullptr);
  ASSERT_EQ(job.SetRequest(22717, 0, &b.list), 0);
  qvprint::ScratchDir dir;
  CFile file(dir.Path("entries.ps").c_str());
  CPostScriptDeviceContext dc(&file, "fonts", 0, 8500, 11000);
  ASSERT_EQ(dc.StartDoc(), 0);
  KDR_PrintingContext context(nullptr, nullptr);
  ASSERT_EQ(context.Init(&dc, request, o), 0);
  ASSERT_EQ(job.Prepare(&context), 0);
  // The group's entries in the order of their ids, Adler once; the blank
  // row adds its line break alone.
  EXPECT_EQ(qvprint::Marked(job.GetText()),
            "\n"
            "Name: Berg, Jon\nCompany: Pilots!\nE-mail: jon@pilots.example\n\n"
            "Name: Adler, Ida\nCompany: Harbour Office\nE-mail: ida@harbour.example\n\n\n"
            "Name: Berg, Jon\nCompany: Pilots!\nE-mail: jon@pilots.example\n\n"
            "\n");
  EXPECT_TRUE(reports.reports.empty());
}

// One to three columns a page, each 10 per mille narrower on the entries
// page; a count outside 1-3 counts as one; a short text ends after a page.
TEST(AddressBookLayouts, PagesFlowInOneToThreeColumns) {
  ReportRecorder reports;
  // The rows go before their parent, which would take them along.
  List list;
  Row root(&list, 0, nullptr);
  std::vector<std::unique_ptr<KDR_ABSubRec>> entries;
  std::vector<std::unique_ptr<Row>> rows;
  for (uint32_t i = 0; i < 90; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Name%02u", i);
    entries.push_back(Entry(i + 1, name, "X", "Firm", "x@example", false));
    rows.emplace_back(new Row(&list, 3, nullptr, entries.back().get()));
    root.AddChild(rows.back().get());
    list.selected.push_back(rows.back().get());
  }
  const struct {
    uint32_t columns;
    size_t lefts;
  } cases[] = {{1, 1}, {3, 3}, {0, 1}, {7, 1}, {2, 2}};
  for (const auto& c : cases) {
    KDR_PrintingOptions o = Options(c.columns, 0, 1);
    KDR_PagesToPrint request;
    request.SetAddressBookEntries(static_cast<KDR_PrintABView*>(&list), 0);
    auto* job = new KDR_PrintingJobABEntries(nullptr);
    ASSERT_EQ(job->SetRequest(22717, 0, &list), 0);
    auto printed = qvprint::PrintJob(nullptr, nullptr, o, request, job, 21, "ab.ps", 30, "");
    std::set<int> xs = Lefts(printed.sheets);
    // The header and footer texts have lefts of their own: count the
    // entries' lefts.
    std::set<int> names;
    static const std::regex drawn("(-?\\d+) -?\\d+ M\\n\\(Name: \\) S\\n");
    for (const std::string& out : printed.sheets)
      for (std::sregex_iterator it(out.begin(), out.end(), drawn), end; it != end; ++it)
        names.insert(std::stoi((*it)[1].str()));
    EXPECT_EQ(names.size(), c.lefts) << c.columns;
    if (c.columns == 3 && names.size() == 3) {
      auto it = names.begin();
      const int a = *it++, second = *it++, third = *it;
      EXPECT_NEAR(second - a, third - second, 2);
      EXPECT_NE(Drawn(printed.sheets).find("Name89"), std::string::npos);
    }
  }
  EXPECT_TRUE(reports.reports.empty());
}

}  // namespace

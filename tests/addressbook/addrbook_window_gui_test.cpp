// The address-book window as a user meets it, under a private X server:
// Maren signed on to calserver with her store open as the address book's
// session; the window opened through the application's hook, its letter
// folders opened with the pointer, the rows re-sorted by a heading, an
// entry opened with a double click. Pictures of the window closed and open.
#include "tests/addressbook/ab_gui_fixture.h"
#include "tests/addressbook/ab_gui_support.h"

#include <X11/IntrinsicP.h>
#include <X11/keysym.h>
#include <Xm/ScreenP.h>
#include <Xm/Separator.h>
#include <Xm/SeparatoG.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "addressbook/CABDetailsPane.h"
#include "addressbook/CAddBookEntryDlg.h"
#include "addressbook/CABSettingsDialog.h"
#include "addressbook/CAddrBookFilter.h"
#include "data/KDR_ABSearchChoice.h"
#include "addressbook/CAddrBookPrintHooks.h"
#include "addressbook/CAddrBookView.h"
#include "addressbook/CAddrBookWindow.h"
#include "addressbook/InstallAddrBookHooks.h"
#include "app/CApplication.h"
#include "app/CommandHooks.h"
#include "exchange/CExchangeServices.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_Stream.h"
#include "ui/CClipboard.h"
#include "data/KDR_ABSubRec.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_ViewNotifier.h"
#include "lib/api/api_abentry.h"
#include "controls/CTextField.h"
#include "controls/CU32ComboBox.h"
#include "platform/grid/XmLGrid.h"
#include "print/options/KDR_PagesToPrint.h"
#include "tests/addressbook/core/ab_core_fixture.h"
#include "tests/data/report_recorder.h"
#include "tests/data/store_session.h"
#include "tests/platform/guisupport/fake_help_viewer.h"
#include "tests/platform/guisupport/form_place.h"
#include "tests/platform/guisupport/label_text.h"
#include "tests/platform/guisupport/pointer_drag.h"
#include "ui/CDrag.h"
#include "ui/CDrop.h"
#include "ui/CMenuObject.h"
#include "ui/CPopupMenu.h"
#include "ui/CPopupOwner.h"
#include "ui/CToolbar.h"
#include "ui/CommandState.h"
#include "views/motif/CAgendaWindow.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "scheduling/core/KDR_MultiDeleteDialog.h"

namespace {

// The program's translations of the address-book tree, from its fallback
// resources (the tests run without the application object that reads
// them): the middle button drags, the third pops the menu up.
bool UseProgramTreeTranslations(Widget tree) {
  char* type = nullptr;
  XrmValue value{};
  if (!XrmGetResource(XtDatabase(XtDisplay(tree)),
                      "QuorvaneCalendar.preferences.addrBookViewTranslations",
                      "QuorvaneCalendar.Preferences.AddrBookViewTranslations", &type, &value) ||
      value.addr == nullptr)
    return false;
  XtOverrideTranslations(tree, XtParseTranslationTable(value.addr));
  return true;
}

// Offers the text as STRING on CLIPBOARD from xclip, which serves it in the
// background; waits until xclip owns the selection.
bool OfferWithXclip(const std::string& text, const std::string& dir) {
  const std::string file = dir + "/cards.vcf";
  std::ofstream(file) << text;
  Display* probe = XOpenDisplay(nullptr);
  if (probe == nullptr) return false;
  Atom clipboard = XInternAtom(probe, "CLIPBOARD", False);
  Window before = XGetSelectionOwner(probe, clipboard);
  const std::string command = "xclip -i -selection clipboard -t STRING < '" + file + "'";
  bool ok = std::system(command.c_str()) == 0;
  Window owner = before;
  if (ok)
    qv::WaitUntil([&] {
      owner = XGetSelectionOwner(probe, clipboard);
      return owner != before && owner != None;
    });
  XCloseDisplay(probe);
  return ok && owner != before && owner != None;
}

// The clipboard's STRING data as another program (xclip) reads it, byte for
// byte; this process serves the request meanwhile. Motif's clipboard leaves
// the value it converted for another client behind: no leak of ours.
std::string ClipboardReadElsewhere() {
  int out[2];
  if (pipe(out) != 0) return "";
  XFlush(qv::TestDisplay());
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    execlp("xclip", "xclip", "-o", "-selection", "clipboard", "-t", "STRING",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  std::string bytes;
  for (int rounds = 0; rounds < 1000; ++rounds) {
    qv::ProcessPending();
    char chunk[512];
    ssize_t n = 0;
    while ((n = read(out[0], chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
    if (n == 0) break;
    usleep(10000);
  }
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return bytes;
}

class AddrBookWindowGui : public ABGuiTest {
 protected:
  void SetUp() override {
    ABGuiTest::SetUp();
    if (HasFatalFailure()) return;
    bookId_ = MakeBook("Friends");
    Entry("Adams", "Ann", "Zephyr Mills");
    Entry("Abbot", "Bea", "Acme");
    Entry("Baker", "Carl", "Moss & Co");
    Entry("Young", "Dora", "");
    savedRunner_ = CAddrBookView::s_runEntryDialog;
    savedPrintHooks_ = CAddrBookPrintHooks::Get();
    CAddrBookView::s_runEntryDialog = [this](Widget, uint32_t mode,
                                             VELAPI_AddressBookEntry& record,
                                             const VELAPI_AddressBook&) {
      opened_.push_back(std::to_string(mode) + ":" + record.last_name);
      return false;
    };
  }
  // The process-wide hooks a case sets go back here, also after a failed
  // assertion ended the case early.
  void TearDown() override {
    KDR_SetViewNotifier(nullptr);
    CAddrBookPrintHooks::Get() = savedPrintHooks_;
    delete window_;
    window_ = nullptr;
    CAddrBookView::s_runEntryDialog = savedRunner_;
    ABGuiTest::TearDown();
  }

  void Entry(const char* last, const char* first, const char* company) {
    MakeEntry(bookId_, last, first, company);
  }

  Widget Tree() { return window_->GetView()->GetTree(); }
  // The y of a content row, found by probing the tree (the window's, or
  // `tree`).
  int RowY(int row, Widget tree = nullptr) {
    if (tree == nullptr) tree = Tree();
    Dimension height = 0;
    XtVaGetValues(tree, XmNheight, &height, nullptr);
    for (int y = 0; y < height; ++y) {
      unsigned char rt = 0, ct = 0;
      int rr = -1, cc = -1;
      if (XmLGridXYToRowColumn(tree, 60, y, &rt, &rr, &ct, &cc) == 0 && rt == xml::Content &&
          rr == row)
        return y + 4;
    }
    return -1;
  }
  int HeadingX(int column) {
    Dimension width = 0;
    XtVaGetValues(Tree(), XmNwidth, &width, nullptr);
    for (int x = 0; x < width; ++x) {
      unsigned char rt = 0, ct = 0;
      int rr = -1, cc = -1;
      if (XmLGridXYToRowColumn(Tree(), x, 5, &rt, &rr, &ct, &cc) == 0 && rt == xml::Heading &&
          cc == column)
        return x + 20;
    }
    return -1;
  }
  // The shown rows' first words: group labels and last names (of the
  // window's rows, or of `window`'s).
  std::vector<std::string> Rows(CAddrBookWindow* window = nullptr) {
    std::vector<std::string> out;
    CAddrBookListBox* list = (window != nullptr ? window : window_)->GetView()->GetListBox();
    for (uint32_t r = 0; r < list->GetRowCount(); ++r) {
      auto* folder = static_cast<KDR_AddrBookFolder*>(list->GetRowFolder(r));
      switch (folder->GetKind()) {
        case KDR_ABFOLDER_GROUP:
          out.push_back("[" + std::string(static_cast<KDR_ABGroupFolder*>(folder)->GetLabel().GetBuffer()) + "]");
          break;
        case KDR_ABFOLDER_ENTRY:
          out.push_back(static_cast<KDR_ABEntryFolder*>(folder)->GetEntry()->GetRecordRef()->last_name);
          break;
        default:
          out.push_back("(blank)");
      }
    }
    return out;
  }
  // The window opened on the book and shown, its folders closed.
  void OpenShown() {
    InstallAddrBookHooks();
    window_ = new CAddrBookWindow(bookId_, kMaren);
    ASSERT_TRUE(window_->IsBuilt());
    ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(window_->GetShell()) && RowY(0) >= 0; }));
    qv::Settle();
  }
  // The window opened with its details pane shown and every folder open.
  void OpenWithDetails() {
    InstallAddrBookHooks();
    window_ = new CAddrBookWindow(bookId_, kMaren);
    ASSERT_TRUE(window_->IsBuilt());
    ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(window_->GetShell()) && RowY(0) >= 0; }));
    EXPECT_FALSE(window_->GetView()->IsDetailsShown());
    EXPECT_EQ(CommandHooks::Get().windowOperation(window_, WindowOp::kABShowDetails, 0), 0);
    EXPECT_EQ(window_->Operation(WindowOp::kABOpenAllFolders, 0), 0);
    qv::Settle();
    EXPECT_TRUE(window_->GetView()->IsDetailsShown());
  }
  // The text a field of the details pane shows.
  static std::string FieldText(CTextField* field) {
    KDR_String text;
    field->GetText(text);
    return text.GetBuffer();
  }
  // Clicks the row of `name` and waits until the details pane shows an
  // entry.
  bool ShowInPane(const char* name) {
    CABDetailsPane* pane = window_->GetView()->GetDetails();
    return qv::ClickAt(Tree(), 80, RowY(RowOf(name))) && qv::WaitUntil([&] {
             qv::ProcessPending();
             return pane->HasEntry();
           });
  }
  int RowOf(const char* name, CAddrBookWindow* window = nullptr) {
    std::vector<std::string> rows = Rows(window);
    return static_cast<int>(std::find(rows.begin(), rows.end(), name) - rows.begin());
  }
  // The drawn text of an entry's row, as the rows were last made.
  std::string RowText(const VELAPI_xFHId& id) {
    CAddrBookListBox* list = window_->GetView()->GetListBox();
    for (uint32_t r = 0; r < list->GetRowCount(); ++r) {
      auto* folder = static_cast<KDR_AddrBookFolder*>(list->GetRowFolder(r));
      if (folder->GetKind() != KDR_ABFOLDER_ENTRY) continue;
      auto* row = static_cast<KDR_ABEntryFolder*>(folder);
      if (!xABEntryIdIsEqual(&row->GetEntry()->GetRecordRef()->xABEntryId, &id)) continue;
      KDR_String text;
      row->ToString(text);
      return std::string(text.GetBuffer());
    }
    return "(no row)";
  }
  // The entry as the store holds it, over a second session on its files.
  VELAPI_AddressBookEntry ReadBack(const VELAPI_xFHId& id) {
    VELAPI_AddressBookEntry entry;
    ::ABEntryClear(&entry);
    BA_PTR other = OpenSecondStoreSession(*db_, profile_->GetFileName(), kMaren, "maren-sample");
    EXPECT_EQ(::ABEntryGetById(other, 0, 0, &id, &entry), 0u);
    DisconnectFromLst(&other);
    return entry;
  }
  // Clicks the tree at (80, y) and answers the box that brings up with its
  // first button; the box's text.
  std::string ClickForBox(int y) {
    uidata::AlertAnswerer ok({1});
    if (!qv::ClickAt(Tree(), 80, y)) return "(no click)";
    if (!qv::WaitUntil([&] {
          qv::ProcessPending();
          return !ok.seen.empty();
        }))
      return "(no box)";
    qv::Settle();
    return ok.seen[0].message;
  }

  // A click on the blank row, the last: the details pane shows its new
  // entry.
  bool ClickTheBlankRow() {
    const int blank = static_cast<int>(Rows().size()) - 1;
    if (blank < 0 || Rows()[blank] != "(blank)" || !qv::ClickAt(Tree(), 80, RowY(blank)))
      return false;
    CABDetailsPane* pane = window_->GetView()->GetDetails();
    return qv::WaitUntil([&] {
      qv::ProcessPending();
      return pane->IsNew();
    });
  }
  // The window's menu item of the command is sensitive.
  bool Usable(uint32_t command) {
    Widget w = window_->GetMenuObject()->GetWidgetForCommand(command);
    return w != nullptr && XtIsSensitive(w);
  }
  // The menu bar's `menu` posted with the pointer and its item of
  // `command` clicked.
  bool ChooseFromMenu(const char* menu, uint32_t command) {
    Widget cascade = nullptr;
    CompositeWidget bar = reinterpret_cast<CompositeWidget>(window_->GetMenuBar());
    for (Cardinal i = 0; i < bar->composite.num_children; ++i)
      if (std::strcmp(XtName(bar->composite.children[i]), menu) == 0)
        cascade = bar->composite.children[i];
    Widget item = window_->GetMenuObject()->GetWidgetForCommand(command);
    return cascade != nullptr && item != nullptr && qv::ClickAt(cascade, 10, 8) &&
           qv::WaitUntil([&] { return Viewable(item); }) && qv::ClickAt(item, 20, 8);
  }
  // A click with the Control key held, with the real pointer and keyboard.
  static bool CtrlClickAt(Widget w, int x, int y) {
    return qv::PointerTo(w, x, y) &&
           qv::Xdotool({"keydown", "ctrl", "click", "1", "keyup", "ctrl"});
  }

  VELAPI_xAddressBookId bookId_{};
  CAddrBookWindow* window_ = nullptr;
  CAddrBookView::EntryDialogRunner savedRunner_;
  CAddrBookPrintHooks savedPrintHooks_;
  std::vector<std::string> opened_;
};

TEST_F(AddrBookWindowGui, FoldersOpenSortAndOpenAnEntryWithThePointer) {
  InstallAddrBookHooks();
  CWindow* made = CommandHooks::Get().openAddrBookWindow(bookId_, kMaren);
  ASSERT_NE(made, nullptr);
  window_ = dynamic_cast<CAddrBookWindow*>(made);
  ASSERT_NE(window_, nullptr);
  ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(window_->GetShell()) && RowY(0) >= 0; }));
  qv::Settle();
  EXPECT_EQ(window_->GetAddressBookId().number, bookId_.number);
  // Letter folders of three letters, "Other" last, then the blank row.
  std::vector<std::string> rows = Rows();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows.front(), "[ABC]");
  EXPECT_EQ(rows.back(), "(blank)");
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "abwindow-closed");

  // The expand mark of "ABC" opens it onto its three entries, by full name
  // (last name first, as the names format shows it).
  ASSERT_TRUE(qv::ClickAt(Tree(), 13, RowY(0)));
  ASSERT_TRUE(qv::WaitUntil([&] { return Rows().size() == rows.size() + 3; }));
  EXPECT_EQ(Rows()[1], "Abbot");
  EXPECT_EQ(Rows()[2], "Adams");
  EXPECT_EQ(Rows()[3], "Baker");
  // The window operation opens every folder: "Young" shows too.
  EXPECT_EQ(CommandHooks::Get().windowOperation(window_, WindowOp::kABOpenAllFolders, 0), 0);
  qv::Settle();
  rows = Rows();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Young"), rows.end());
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "abwindow-open");

  // The Company heading makes it the first key.
  const int x = HeadingX(1);
  ASSERT_GE(x, 0);
  ASSERT_TRUE(qv::ClickAt(Tree(), x, 5));
  ASSERT_TRUE(qv::WaitUntil([&] { return window_->GetABFrame()->GetSortKey(0) == 1; }));
  qv::Settle();
  EXPECT_EQ(Rows()[1], "Abbot");  // Acme < Moss & Co < Zephyr Mills
  EXPECT_EQ(Rows()[2], "Baker");
  EXPECT_EQ(Rows()[3], "Adams");

  // A double click on an entry row opens it; on the blank row, a new one.
  ASSERT_TRUE(qv::Xdotool({"mousemove", "--window", std::to_string(XtWindow(Tree())), "80",
                           std::to_string(RowY(1)), "click", "--repeat", "2", "1"}));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return !opened_.empty();
  }));
  EXPECT_EQ(opened_.front(), "0:Abbot");
  EXPECT_EQ(CommandHooks::Get().windowOperation(window_, WindowOp::kABNewEntry, 0), 0);
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[1], "1:");
  EXPECT_EQ(CommandHooks::Get().windowOperation(window_, WindowOp::kABCommitDetails, 0), 1);
}

// The tree list as its rows are: the tree's name; the columns share the
// width evenly, each keeping 75 pixels at least; with nothing selected
// Copy is offered, with the blank row selected it is not; a group selected
// with one of its own entries counts the entry once.
TEST_F(AddrBookWindowGui, TheTreeSharesItsWidthCountsAndCopiesAsItsRowsStand) {
  ASSERT_NO_FATAL_FAILURE(OpenShown());
  EXPECT_STREQ(XtName(Tree()), "AddBookTree");
  CAddrBookListBox* list = window_->GetView()->GetListBox();
  const uint16_t count = window_->GetABFrame()->GetColumnCount();
  ASSERT_GT(count, 1u);
  const struct {
    uint32_t width;
    uint32_t total;
  } widths[] = {{10u, 75u * count}, {75u * count - 1, 75u * count}, {900u, 900u}};
  for (const auto& w : widths) {
    list->LayOutColumns(w.width);
    EXPECT_EQ(list->GetTotalWidth(), w.total) << w.width;
  }
  uint32_t sum = 0;
  for (uint16_t c = 0; c < count; ++c) {
    EXPECT_EQ(list->GetPercentage(c), (c + 1) * 100 / count - c * 100 / count) << c;
    sum += list->GetPercentage(c);
  }
  EXPECT_EQ(sum, 100u);

  EXPECT_TRUE(list->CanCopy());  // nothing selected
  ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(static_cast<int>(Rows().size()) - 1)));
  qv::Settle();
  EXPECT_FALSE(list->CanCopy());  // the blank row

  EXPECT_EQ(window_->Operation(WindowOp::kABOpenAllFolders, 0), 0);
  qv::Settle();
  ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(RowOf("[ABC]"))));
  qv::Settle();
  EXPECT_EQ(list->CountSelectedEntries(), 3u);
  qv::Xdotool({"keydown", "ctrl"});
  const bool clicked = qv::ClickAt(Tree(), 80, RowY(RowOf("Adams")));
  qv::Xdotool({"keyup", "ctrl"});
  ASSERT_TRUE(clicked);
  qv::Settle();
  uint32_t selected = 0;
  std::unique_ptr<KDR_Folder*[]> folders(list->GetSelectedFolders(selected));
  ASSERT_EQ(selected, 2u);
  EXPECT_EQ(list->CountSelectedEntries(), 3u);
  EXPECT_TRUE(list->CanCopy());
}

// Help on the window: its topic goes to the help viewer (a stand-in that
// records what it is asked), and nothing is written to standard output.
// The shell has the window's icon and icon name.
TEST_F(AddrBookWindowGui, HelpOverviewAsksTheViewerForTheAddressBookTopic) {
  const std::string log = "/tmp/qvabhelp-" + std::to_string(getpid()) + ".log";
  unlink(log.c_str());
  ASSERT_TRUE(qv::FakeHelpViewer::Built()) << "no fake help viewer in " << FAKES_DIR;
  qv::FakeHelpViewer viewer(log);
  app_->CreateInvisibleShell();
  ASSERT_NO_FATAL_FAILURE(OpenShown());
  char* iconName = nullptr;
  Pixmap icon = 0;
  XtVaGetValues(window_->GetShell(), XmNiconName, &iconName, XmNiconPixmap, &icon, nullptr);
  EXPECT_STREQ(iconName, "Address Book View");
  EXPECT_NE(icon, 0u);
  testing::internal::CaptureStdout();
  window_->HelpOverview();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(qv::WaitUntil([&] { return viewer.Asked("HelpGo \"AddBook_Display\""); }))
      << viewer.Log();
  unlink(log.c_str());
}

// The name format changed in the general preferences: the rows are made
// again, with their new texts and in their new order.
TEST_F(AddrBookWindowGui, ANameFormatChangeSortsAndTextsTheRowsAgain) {
  KDR_GenPrefs saved = *KDR_GenPrefsDlog::GetGenPrefs();
  ASSERT_NO_FATAL_FAILURE(OpenShown());
  EXPECT_EQ(window_->Operation(WindowOp::kABOpenAllFolders, 0), 0);
  qv::Settle();
  std::vector<std::string> rows = Rows();
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 1, rows.begin() + 4),
            (std::vector<std::string>{"Abbot", "Adams", "Baker"}));
  KDR_GenPrefs givenFirst = saved;
  givenFirst.NameFormat = 0;
  KDR_GenPrefsDlog::ApplyGenPrefs(db_, givenFirst);
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return !window_->GetView()->IsRebuildPending() && Rows().size() == rows.size();
  }));
  qv::Settle();
  rows = Rows();
  // Ann Adams, Bea Abbot, Carl Baker.
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 1, rows.begin() + 4),
            (std::vector<std::string>{"Adams", "Abbot", "Baker"}));
  auto* adams = static_cast<KDR_ABEntryFolder*>(
      window_->GetView()->GetListBox()->GetRowFolder(RowOf("Adams")));
  const std::string text = RowText(adams->GetEntry()->GetRecordRef()->xABEntryId);
  EXPECT_NE(text.find("Ann Adams"), std::string::npos) << text;
  KDR_GenPrefsDlog::ApplyGenPrefs(db_, saved);
  qv::Settle();
}

// A daily note deleted in the agenda while the details pane shows the
// entry whose birthday it stands for: the pane drops the link, and the
// entry is written without it when the user leaves it; the date stays.
TEST_F(AddrBookWindowGui, ANoteDeletedInTheAgendaUnlinksTheShownEntrysDate) {
  KDR_DataView::InstallNotifier();
  VELAPI_xEvendId note{};
  const VELAPI_xFHId id = MakeBirthdayEntry(bookId_, "Carter", "Cleo", {kMaren}, note);
  ASSERT_NO_FATAL_FAILURE(OpenWithDetails());
  CABDetailsPane* pane = window_->GetView()->GetDetails();
  ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(RowOf("Carter"))));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return pane->HasEntry() && xABEntryIdIsEqual(&pane->GetEntryId(), &id);
  }));
  // The note goes as an agenda window that shows it deletes it: the
  // cache holds it, and the deletion is told to every view.
  KDR_SharedData* cache = db_->GetSharedData();
  ASSERT_EQ(cache->RefreshInstance({note, 1}, 0), 0u);
  ASSERT_EQ(cache->NotifyChanges(nullptr, true), 0u);
  KDR_InstanceSet set;
  set.Add(VELAPI_xInstanceId{note, 1});
  KDR_MultiDeleteDialog::DeleteInstances(set);
  qv::Settle();
  ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(RowOf("Baker"))));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return pane->HasEntry() && !xABEntryIdIsEqual(&pane->GetEntryId(), &id);
  }));
  qv::Settle();
  VELAPI_AddressBookEntry stored = ReadBack(id);
  EXPECT_TRUE(xEvInstAttIdIsNull(&stored.personal.birthday_att));
  EXPECT_EQ(stored.personal.birthday.year, 1970u);
}

// The agenda commands leave the window: the views, spacing and the like
// from its menus and tool bar, the new-entry commands from the tool bar,
// and those stay in the menus without doing anything.
TEST_F(AddrBookWindowGui, TheAgendaCommandsLeaveTheWindow) {
  InstallAddrBookHooks();
  window_ = new CAddrBookWindow(bookId_, kMaren);
  ASSERT_TRUE(window_->IsBuilt());
  qv::Settle();
  CToolbar* bar = window_->GetMainToolbar();
  CMenuObject* menus = window_->GetMenuObject();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(menus, nullptr);
  auto managed = [](Widget w) { return w != nullptr && XtIsManaged(w); };
  for (uint32_t c : {CMD_VIEWDAY, CMD_VIEWWEEK, CMD_VIEWMONTH, CMD_INCREASESPACING,
                     CMD_DECREASESPACING, CMD_COLORS}) {
    EXPECT_FALSE(managed(bar->GetWidgetForCommand(c))) << c;
    EXPECT_FALSE(managed(menus->GetWidgetForCommand(c))) << c;
  }
  for (uint32_t c : {CMD_NEWEVENT, CMD_NEWDAYEVENT, CMD_NEWNOTE, CMD_NEWTASK}) {
    EXPECT_FALSE(managed(bar->GetWidgetForCommand(c))) << c;
    Widget item = menus->GetWidgetForCommand(c);
    ASSERT_TRUE(managed(item)) << c;
    EXPECT_FALSE(XtIsSensitive(item)) << c;
  }
  // What belongs to an address book stays.
  EXPECT_TRUE(managed(menus->GetWidgetForCommand(CMD_REFRESH)));
  EXPECT_TRUE(managed(bar->GetWidgetForCommand(CMD_PRINT)));
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "abwindow-commands");
}

// The View menu's items of the address book: shown here with their labels
// and letters (no letter twice among the shown items, no separator first
// or beside another), hidden in an agenda window. Chosen with the pointer
// they run: Open All Folders opens every folder, Close All Folders closes
// them. The bookmark items wait for a selected row.
TEST_F(AddrBookWindowGui, TheViewMenuHoldsTheBooksOwnItemsOnlyInItsWindow) {
  ASSERT_NO_FATAL_FAILURE(OpenShown());
  const struct {
    uint32_t command;
    const char* label;
    char letter;
  } items[] = {
      {CMD_ABCOLUMNS, "Columns...", 'u'},
      {CMD_ABSORT, "Sorting...", 'o'},
      {CMD_ABFOLDERS, "Folders...", 'l'},
      {CMD_SETFILTER, "Filter...", 'F'},
      {CMD_REMOVEFILTER, "Remove Filter", 'v'},
      {CMD_ABOPENALLFOLDERS, "Open All Folders", 'p'},
      {CMD_ABCLOSEALLFOLDERS, "Close All Folders", 'A'},
      {CMD_ABTOGGLEDETAILS, "Details", 'D'},
      {CMD_ABBOOKMARKENTRY, "Add Bookmark", 'B'},
      {CMD_ABUNBOOKMARKENTRY, "Remove Bookmark", 'k'},
      {CMD_ABGOTONEXTBOOKMARK, "Go To Next Bookmark", 'G'},
  };
  CMenuObject* menus = window_->GetMenuObject();
  Widget view = menus->FindPulldown("View");
  ASSERT_NE(view, nullptr);
  for (const auto& item : items) {
    SCOPED_TRACE(item.label);
    Widget w = menus->GetWidgetForCommand(item.command);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(XtParent(w), view);
    EXPECT_TRUE(XtIsManaged(w));
    EXPECT_EQ(qv::LabelText(w), item.label);
    KeySym letter = NoSymbol;
    XtVaGetValues(w, XmNmnemonic, &letter, nullptr);
    EXPECT_EQ(letter, static_cast<KeySym>(item.letter));
  }
  for (uint32_t c : {CMD_ABBOOKMARKENTRY, CMD_ABUNBOOKMARKENTRY, CMD_ABGOTONEXTBOOKMARK})
    EXPECT_FALSE(XtIsSensitive(menus->GetWidgetForCommand(c))) << c;
  EXPECT_TRUE(XtIsSensitive(menus->GetWidgetForCommand(CMD_ABOPENALLFOLDERS)));
  // The shown items of the View menu, in order: no letter twice, and the
  // separators between groups only.
  std::vector<std::string> shown;
  std::string letters;
  CompositeWidget c = reinterpret_cast<CompositeWidget>(view);
  for (Cardinal i = 0; i < c->composite.num_children; ++i) {
    Widget child = c->composite.children[i];
    if (!XtIsManaged(child)) continue;
    const bool separator = XmIsSeparator(child) || XmIsSeparatorGadget(child);
    if (separator) {
      EXPECT_FALSE(shown.empty() || shown.back() == "--") << i;
      shown.push_back("--");
      continue;
    }
    shown.push_back(XtName(child));
    KeySym m = NoSymbol;
    XtVaGetValues(child, XmNmnemonic, &m, nullptr);
    if (m == NoSymbol || m == XK_VoidSymbol) continue;
    const char lower = static_cast<char>(std::tolower(static_cast<int>(m)));
    EXPECT_EQ(letters.find(lower), std::string::npos) << XtName(child) << " '" << lower << "'";
    letters += lower;
  }
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "cmd_toggleMainToolbar", "cmd_toggleStatusbar", "--", "cmd_abColumns",
                       "cmd_abSort", "cmd_abFolders", "cmd_setFilter", "cmd_removeFilter", "--",
                       "cmd_abOpenAllFolders", "cmd_abCloseAllFolders", "cmd_abToggleDetails",
                       "--", "cmd_abBookmarkEntry", "cmd_abUnbookmarkEntry",
                       "cmd_abGotoNextBookmark", "--", "cmd_refresh"}));

  // Open All Folders and Close All Folders with the pointer.
  auto post = [&] {
    Widget cascade = nullptr;
    CompositeWidget bar = reinterpret_cast<CompositeWidget>(window_->GetMenuBar());
    for (Cardinal i = 0; i < bar->composite.num_children; ++i)
      if (std::strcmp(XtName(bar->composite.children[i]), "View") == 0)
        cascade = bar->composite.children[i];
    return cascade != nullptr && qv::ClickAt(cascade, 10, 8) &&
           qv::WaitUntil([&] { return Viewable(view); });
  };
  auto choose = [&](uint32_t command) {
    return post() && qv::ClickAt(menus->GetWidgetForCommand(command), 20, 8);
  };
  const size_t closed = Rows().size();
  ASSERT_TRUE(choose(CMD_ABOPENALLFOLDERS));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return Rows().size() == closed + 4;
  })) << Rows().size();
  qv::Settle();
  ASSERT_TRUE(choose(CMD_ABCLOSEALLFOLDERS));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return Rows().size() == closed;
  })) << Rows().size();
  qv::Settle();
  ASSERT_TRUE(post());
  qv::Settle();
  qv::SaveScreenshot(None, "abwindow-view-menu");
  ASSERT_TRUE(qv::ClickAt(menus->GetWidgetForCommand(CMD_ABOPENALLFOLDERS), 20, 8));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return Rows().size() == closed + 4;
  }));
  qv::Settle();
  ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(RowOf("Adams"))));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return XtIsSensitive(menus->GetWidgetForCommand(CMD_ABBOOKMARKENTRY));
  }));
  EXPECT_TRUE(XtIsSensitive(menus->GetWidgetForCommand(CMD_ABGOTONEXTBOOKMARK)));

  // An agenda window beside it has the items, hidden.
  KDR_CalPrefsDlog::LoadGenPrefs(db_);
  WindowRect rect;
  rect.width = 900;
  rect.height = 700;
  std::unique_ptr<CAgendaWindow> agenda(
      new CAgendaWindow("CAgendaWindow", KDR_VIEW_DAY, kMaren, 1, 0, true, rect, -1, -1, nullptr));
  ASSERT_TRUE(qv::ShowAndWait(agenda->GetShell()));
  qv::Settle();
  for (const auto& item : items) {
    Widget w = agenda->GetMenuObject()->GetWidgetForCommand(item.command);
    ASSERT_NE(w, nullptr) << item.label;
    EXPECT_FALSE(XtIsManaged(w)) << item.label;
  }
  // Still shown in the book's window.
  EXPECT_TRUE(XtIsManaged(menus->GetWidgetForCommand(CMD_SETFILTER)));
}

// The list is the window's current object from the start; a row selected
// with the pointer makes the File and Edit menus' selection commands
// usable for it; a click on the blank row (nothing to print or duplicate)
// takes them back.
TEST_F(AddrBookWindowGui, ASelectedRowEnablesTheSelectionCommands) {
  InstallAddrBookHooks();
  window_ = new CAddrBookWindow(bookId_, kMaren);
  ASSERT_TRUE(window_->IsBuilt());
  ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(window_->GetShell()) && RowY(0) >= 0; }));
  EXPECT_EQ(window_->Operation(WindowOp::kABOpenAllFolders, 0), 0);
  qv::Settle();
  CMenuObject* menus = window_->GetMenuObject();
  auto usable = [&](uint32_t c) {
    Widget w = menus->GetWidgetForCommand(c);
    return w != nullptr && XtIsSensitive(w);
  };
  // The list answers from the start, with nothing selected: Copy is
  // offered, the commands on a selection are not.
  EXPECT_EQ(window_->GetCurrentObject(),
            static_cast<CAgendaObjectBase*>(window_->GetView()->GetListBox()));
  EXPECT_TRUE(usable(CMD_COPY));
  for (uint32_t c : {CMD_PRINTSELECTION, CMD_EDITSELECTION, CMD_DUPLICATESELECTION,
                     CMD_DELETESELECTION})
    EXPECT_FALSE(usable(c)) << c;
  ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(RowOf("Adams"))));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return usable(CMD_PRINTSELECTION);
  }));
  EXPECT_TRUE(usable(CMD_DUPLICATESELECTION));
  EXPECT_TRUE(usable(CMD_DELETESELECTION));
  EXPECT_EQ(window_->GetCurrentObject(),
            static_cast<CAgendaObjectBase*>(window_->GetView()->GetListBox()));
  ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(static_cast<int>(Rows().size()) - 1)));
  EXPECT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return !usable(CMD_PRINTSELECTION);
  }));
  EXPECT_FALSE(usable(CMD_DUPLICATESELECTION));
}

// The view settings from the window's Folders command: folders switched
// off with the pointer, Company made the first key on the Sorting tab; OK
// shows the entries without folders in their new order. Cancel changes
// nothing.
TEST_F(AddrBookWindowGui, SettingsTurnFoldersOffAndSortByCompany) {
  ASSERT_NO_FATAL_FAILURE(OpenShown());
  static CABSettingsDialog* shown = nullptr;
  shown = nullptr;
  CABSettingsDialog::s_onCreated = [](CABSettingsDialog* d) { shown = d; };
  bool onFolders = false, onColumns = false, comboOff = false;
  UiScript user({
      [] { return shown != nullptr && Viewable(shown->OkButton()); },
      [&] {
        onFolders = XiTabStackGetCurrentTab(shown->TabStackWidget()) ==
                    shown->Folders()->baseWidget();
        qv::Settle();
        qv::SaveScreenshot(XtWindow(shown->GetShell()), "absettings-folders");
        return uidata::ClickWidget(shown->Folders()->Toggle(0));
      },
      // The click reaches the dialog after xdotool returns: wait for it.
      [&] {
        comboOff = !XtIsSensitive(shown->Folders()->Combo()->baseWidget());
        return comboOff;
      },
      [&] { return abgui::ClickTab(shown->TabStackWidget(), shown->Sorting()->baseWidget()); },
      [&] {
        return XiTabStackGetCurrentTab(shown->TabStackWidget()) ==
               shown->Sorting()->baseWidget();
      },
      [&] {
        qv::Settle();
        qv::SaveScreenshot(XtWindow(shown->GetShell()), "absettings-sorting");
        // Company, the second display column, as the primary key.
        shown->Sorting()->Combo(0)->SelectIndex(1);
        shown->Sorting()->KeyChanged(0);
        return abgui::ClickTab(shown->TabStackWidget(), shown->Columns()->baseWidget());
      },
      [&] {
        return XiTabStackGetCurrentTab(shown->TabStackWidget()) ==
               shown->Columns()->baseWidget();
      },
      [&] {
        qv::Settle();
        qv::SaveScreenshot(XtWindow(shown->GetShell()), "absettings-columns");
        return uidata::ClickWidget(shown->OkButton());
      },
  });
  EXPECT_EQ(window_->Operation(WindowOp::kABOpenSettings, CMD_ABFOLDERS), 0);
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_TRUE(onFolders);
  qv::Settle();
  EXPECT_TRUE(comboOff);
  EXPECT_EQ(window_->GetABFrame()->GetUseFolders(), 0u);
  EXPECT_EQ(window_->GetABFrame()->GetSortKey(0), 1);
  std::vector<std::string> rows = Rows();
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r[0] == '['; }),
            0);
  auto at = [&](const char* name) { return std::find(rows.begin(), rows.end(), name) - rows.begin(); };
  EXPECT_LT(at("Abbot"), at("Baker"));  // Acme < Moss & Co < Zephyr Mills
  EXPECT_LT(at("Baker"), at("Adams"));
  EXPECT_LT(at("Adams"), static_cast<long>(rows.size()));
  EXPECT_EQ(rows.back(), "(blank)");
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "abwindow-no-folders");

  // Cancel on the Columns tab leaves everything.
  shown = nullptr;
  UiScript cancel({
      [] { return shown != nullptr && Viewable(shown->OkButton()); },
      [&] {
        onColumns = XiTabStackGetCurrentTab(shown->TabStackWidget()) ==
                    shown->Columns()->baseWidget();
        // An edit the Cancel drops.
        shown->Folders()->SetLettersChoice(1);
        shown->Folders()->ControlChanged();
        PressKey("Escape");
        return true;
      },
  });
  window_->Operation(WindowOp::kABOpenSettings, CMD_ABCOLUMNS);
  EXPECT_TRUE(cancel.Finished());
  EXPECT_TRUE(onColumns);
  EXPECT_EQ(window_->GetABFrame()->GetUseFolders(), 0u);
  CABSettingsDialog::s_onCreated = nullptr;
}

// The settings dialog's buttons, tab stack and the three pages' widgets
// where their layout puts them, read from the widgets; a picture of each
// page.
TEST_F(AddrBookWindowGui, TheSettingsDialogsWidgetsStandWhereTheLayoutPutsThem) {
  ASSERT_NO_FATAL_FAILURE(OpenShown());
  static CABSettingsDialog* shown = nullptr;
  shown = nullptr;
  CABSettingsDialog::s_onCreated = [](CABSettingsDialog* d) { shown = d; };
  struct Expected {
    const char* path;  // under the dialog's form
    const char* place;
  };
  const std::vector<Expected> expected = {
      {"btn_ok", "top none +0, left position 4 +0, right position 26 +0, bottom form +10"},
      {"btn_cancel", "top none +0, left position 40 +0, right position 62 +0, bottom form +10"},
      {"btn_help", "top none +0, left position 76 +0, right position 98 +0, bottom form +10"},
      {"tabStack", "top form +10, left form +10, right form +10, bottom widget btn_cancel +10"},
      {"tabStack.tab_columns.s_column1", "top form +10, left form +10, right none +0, bottom none +0"},
      {"tabStack.tab_columns.combo_column1",
       "top widget s_column1 +3, left position 6 +0, right none +0, bottom none +0"},
      {"tabStack.tab_columns.s_column2",
       "top position 35 +0, left opposite widget s_column1 +0, right none +0, bottom none +0"},
      {"tabStack.tab_columns.combo_column2",
       "top widget s_column2 +8, left position 6 +0, right none +0, bottom none +0"},
      {"tabStack.tab_columns.s_column3",
       "top position 69 +0, left opposite widget s_column1 +0, right none +0, bottom none +0"},
      {"tabStack.tab_columns.combo_column3",
       "top widget s_column3 +8, left position 6 +0, right none +0, bottom none +0"},
      {"tabStack.tab_sorting.s_primarySort",
       "top form +10, left form +10, right none +0, bottom none +0"},
      {"tabStack.tab_sorting.combo_primarySort",
       "top widget s_primarySort +3, left position 6 +0, right none +0, bottom none +0"},
      {"tabStack.tab_sorting.s_secondarySort",
       "top position 36 +0, left opposite widget s_primarySort +0, right none +0, bottom none +0"},
      {"tabStack.tab_sorting.combo_secondarySort",
       "top widget s_secondarySort +8, left position 6 +0, right none +0, bottom none +0"},
      {"tabStack.tab_sorting.s_tertiarySort",
       "top position 68 +0, left opposite widget s_primarySort +0, right none +0, bottom none +0"},
      {"tabStack.tab_sorting.combo_tertiarySort",
       "top widget s_tertiarySort +8, left position 6 +0, right none +0, bottom none +0"},
      {"tabStack.tab_folders.radio_alphabetical",
       "top position 4 +0, left form +10, right form +318, bottom position 64 +0"},
      {"tabStack.tab_folders.s_groupBy",
       "top widget radio_alphabetical +10, left opposite widget radio_alphabetical +0, right none "
       "+0, bottom none +0"},
      {"tabStack.tab_folders.combo_column",
       "top widget s_groupBy +5, left position 6 +0, right none +0, bottom none +0"},
  };
  std::vector<std::string> places;
  Dimension spacing = 0;
  UiScript user({
      [] { return shown != nullptr && Viewable(shown->OkButton()); },
      [&] {
        Widget form = XtParent(shown->TabStackWidget());
        for (const Expected& e : expected) {
          Widget w = XtNameToWidget(form, e.path);
          places.push_back(w != nullptr ? qv::ReadFormPlace(w).Text() : "(none)");
        }
        XtVaGetValues(XtNameToWidget(form, "tabStack.tab_folders.radio_alphabetical"), XmNspacing,
                      &spacing, nullptr);
        qv::Settle();
        qv::SaveScreenshot(XtWindow(shown->GetShell()), "absettings-layout-folders");
        return abgui::ClickTab(shown->TabStackWidget(), shown->Sorting()->baseWidget());
      },
      [&] {
        qv::Settle();
        qv::SaveScreenshot(XtWindow(shown->GetShell()), "absettings-layout-sorting");
        return abgui::ClickTab(shown->TabStackWidget(), shown->Columns()->baseWidget());
      },
      [&] {
        qv::Settle();
        qv::SaveScreenshot(XtWindow(shown->GetShell()), "absettings-layout-columns");
        return uidata::ClickWidget(shown->CancelButton());
      },
  });
  window_->Operation(WindowOp::kABOpenSettings, CMD_ABFOLDERS);
  EXPECT_TRUE(user.Finished()) << user.Done();
  CABSettingsDialog::s_onCreated = nullptr;
  ASSERT_EQ(places.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(places[i], expected[i].place) << expected[i].path;
  EXPECT_EQ(spacing, 7);
}

// The filter dialog from the window: a name typed into the first row, a
// second row added and taken away with the pointer; OK leaves the folders
// with the matching entry only, and removing the filter brings all back.
TEST_F(AddrBookWindowGui, AFilterTypedInTheDialogKeepsTheMatchingEntries) {
  window_ = new CAddrBookWindow(bookId_, kMaren);
  ASSERT_TRUE(window_->IsBuilt());
  ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(window_->GetShell()) && RowY(0) >= 0; }));
  qv::Settle();
  window_->Operation(WindowOp::kABOpenAllFolders, 0);
  static CAddrBookFilter* shown = nullptr;
  shown = nullptr;
  CAddrBookFilter::s_onCreated = [](CAddrBookFilter* d) { shown = d; };
  bool fewerAtOpen = true, moreAtThree = true, fewerAtTwo = false;
  UiScript user({
      [] { return shown != nullptr && Viewable(shown->OkButton()); },
      [&] {
        fewerAtOpen = XtIsManaged(shown->FewerButton());
        return uidata::ClickWidget(shown->MoreButton());
      },
      [&] {
        if (shown->GetRowCount() != 2) return false;
        fewerAtTwo = XtIsManaged(shown->FewerButton());
        return uidata::ClickWidget(shown->MoreButton());
      },
      [&] {
        if (shown->GetRowCount() != 3) return false;
        moreAtThree = XtIsSensitive(shown->MoreButton());
        qv::Settle();
        qv::SaveScreenshot(XtWindow(shown->GetShell()), "abfilter-three-rows");
        return uidata::ClickWidget(shown->FewerButton());
      },
      [&] {
        if (shown->GetRowCount() != 2) return false;
        return uidata::ClickWidget(shown->FewerButton());
      },
      [&] { return shown->GetRowCount() == 1; },
      [&] { return abgui::TypeOver(shown->Row(0)->TextField()->GetTextWidget(), "Ba"); },
      [&] {
        qv::SaveScreenshot(XtWindow(shown->GetShell()), "abfilter-typed");
        return uidata::ClickWidget(shown->OkButton());
      },
  });
  EXPECT_EQ(window_->Operation(WindowOp::kABSetFilter, 0), 0);
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_FALSE(fewerAtOpen);
  EXPECT_TRUE(fewerAtTwo);
  EXPECT_FALSE(moreAtThree);
  qv::Settle();
  ASSERT_EQ(window_->GetABFrame()->GetFilter().GetSize(), 1u);
  EXPECT_STREQ(window_->GetABFrame()->GetFilter()[0].expression.GetBuffer(),
               "LASTNAME == \"ba*\"");
  window_->Operation(WindowOp::kABOpenAllFolders, 0);
  qv::Settle();
  std::vector<std::string> rows = Rows();
  for (const char* name : {"Adams", "Abbot", "Young"})
    EXPECT_EQ(std::count(rows.begin(), rows.end(), name), 0) << name;
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Baker"), 1);
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "abwindow-filtered");

  window_->Operation(WindowOp::kABRemoveFilter, 0);
  window_->Operation(WindowOp::kABOpenAllFolders, 0);
  qv::Settle();
  rows = Rows();
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Young"), 1);
  CAddrBookFilter::s_onCreated = nullptr;
}

// Set Filter (typed in the dialog) and Remove Filter, with an edit pending
// in the details pane: nothing is written, the pane shows "No Selection"
// over its entry, which keeps what is typed. Over open folders they read
// their entries again and stay open; the entry rows come back unselected
// (the blank row keeps its selection); without folders the rows are made
// anew. The label stays a moment later (no write's notice brings the entry
// back). A click on another row leaves the entry: only then is the edit
// written (a new entry made).
TEST_F(AddrBookWindowGui, AFilterKeepsThePanesEditUnderNoSelectionUntilTheUserLeavesIt) {
  struct Case {
    const char* name;
    bool folders;
    bool set;          // Set Filter with "Ab" typed, else Remove Filter
    const char* row;   // the row shown in the pane, null for the blank row
  } cases[] = {{"remove", true, false, "Abbot"},
               {"set", true, true, "Abbot"},
               {"blank-row", true, false, nullptr},
               {"no-folders", false, false, "Baker"},
               {"no-folders-blank-row", false, false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KDR_DataView::InstallNotifier();
    ASSERT_NO_FATAL_FAILURE(OpenWithDetails());
    CAddrBookView* view = window_->GetView();
    CABDetailsPane* pane = view->GetDetails();
    if (!c.folders) {
      window_->GetABFrame()->GetPrefs().UseFolders = 0;
      KDR_ADBOOK_PREFSFLAGS folders;
      folders.Flags[kFlagFolders] = 1;
      view->ApplySettings(folders);
      qv::Settle();
    }
    ASSERT_TRUE(window_->GetABFrame()->GetFilter().IsEmpty());
    VELAPI_xFHId shown{};
    std::string typed;
    CTextField* field = nullptr;
    if (c.row != nullptr) {
      ASSERT_TRUE(ShowInPane(c.row));
      ASSERT_TRUE(qv::WaitUntil([&] {
        qv::ProcessPending();
        return Usable(CMD_DELETESELECTION);
      }));
      shown = pane->GetEntryId();
      typed = c.set ? "Beatrice" : "Beatrix";
      field = pane->GetFirstName();
    } else {
      ASSERT_TRUE(ClickTheBlankRow());
      typed = "Quill";
      field = pane->GetLastName();
    }
    ASSERT_TRUE(abgui::TypeOver(field->GetTextWidget(), typed.c_str()));
    const std::string before = c.row != nullptr ? ReadBack(shown).first_name : "";
    const uint32_t base = db_->ABCountBookEntries(bookId_);
    const uint64_t root = view->GetRoot()->GetSerial();
    std::vector<std::string> expected = Rows();
    if (c.set) {
      static CAddrBookFilter* dialog;
      dialog = nullptr;
      CAddrBookFilter::s_onCreated = [](CAddrBookFilter* d) { dialog = d; };
      UiScript user({
          [] { return dialog != nullptr && Viewable(dialog->OkButton()); },
          [&] { return abgui::TypeOver(dialog->Row(0)->TextField()->GetTextWidget(), "Ab"); },
          [&] { return uidata::ClickWidget(dialog->OkButton()); },
      });
      EXPECT_EQ(window_->Operation(WindowOp::kABSetFilter, 0), 0);
      CAddrBookFilter::s_onCreated = nullptr;
      EXPECT_TRUE(user.Finished()) << user.Done();
      expected.erase(std::remove_if(expected.begin(), expected.end(),
                                    [](const std::string& r) {
                                      return r == "Adams" || r == "Baker" || r == "Young";
                                    }),
                     expected.end());
    } else {
      window_->Operation(WindowOp::kABRemoveFilter, 0);
    }
    qv::Settle();
    qv::SaveScreenshot(XtWindow(window_->GetShell()), std::string("abwindow-filter-") + c.name);
    auto checkKept = [&] {
      EXPECT_EQ(db_->ABCountBookEntries(bookId_), base);  // nothing made
      if (c.row != nullptr) {
        EXPECT_EQ(ReadBack(shown).first_name, before);  // nothing written
      }
      EXPECT_TRUE(XtIsManaged(pane->GetNoSelectionLabel()));
      EXPECT_FALSE(XtIsManaged(XtParent(pane->GetTabStack())));
      EXPECT_TRUE(pane->HasEntry());
      EXPECT_EQ(pane->IsNew(), c.row == nullptr);
      EXPECT_EQ(FieldText(field), typed);
      uint32_t selected = 0;
      std::unique_ptr<KDR_Folder*[]> folders(view->GetListBox()->GetSelectedFolders(selected));
      if (c.row != nullptr) {
        EXPECT_EQ(selected, 0u);
      } else {
        ASSERT_EQ(selected, 1u);
        EXPECT_EQ(static_cast<KDR_AddrBookFolder*>(folders[0])->GetKind(), KDR_ABFOLDER_BLANK);
      }
    };
    checkKept();
    // The selection commands follow the emptied selection.
    if (c.row != nullptr) {
      EXPECT_FALSE(Usable(CMD_DELETESELECTION));
    }
    EXPECT_EQ(Rows(), expected);  // open folders open again
    // Over folders they were read again, not the tree made anew.
    if (c.folders) {
      EXPECT_EQ(view->GetRoot()->GetSerial(), root);
    }

    // A moment later nothing has changed.
    qv::SettleThenWatch(200);
    checkKept();

    // A click on the entry's row shows it again with the edit, written as
    // the pane leaves it; the blank row's entry is made once another row
    // is selected.
    qv::PastDoubleClickTime();
    uidata::AlertAnswerer none({1});
    ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(RowOf(c.row != nullptr ? c.row : "Abbot"))));
    ASSERT_TRUE(qv::WaitUntil([&] {
      qv::ProcessPending();
      return pane->HasEntry() && !pane->IsNew() && !XtIsManaged(pane->GetNoSelectionLabel());
    }));
    qv::Settle();
    if (c.row != nullptr) {
      EXPECT_EQ(FieldText(field), typed);
      EXPECT_EQ(ReadBack(shown).first_name, typed);
    } else {
      EXPECT_TRUE(qv::WaitUntil([&] {
        qv::ProcessPending();
        return db_->ABCountBookEntries(bookId_) == base + 1;
      }));
    }
    delete window_;
    window_ = nullptr;
    qv::Settle();
  }
}

// Close All Folders ends with "No Selection" in the details pane over the
// entry it shows, also when the selected row is outside every folder: the
// blank row's new entry stays with what is typed in it (nothing is made
// yet), and the blank row stays selected. Leaving it for another row makes
// the entry.
TEST_F(AddrBookWindowGui, CloseAllFoldersShowsNoSelectionOverTheKeptEntry) {
  ASSERT_NO_FATAL_FAILURE(OpenWithDetails());
  CABDetailsPane* pane = window_->GetView()->GetDetails();
  ASSERT_TRUE(ClickTheBlankRow());
  EXPECT_FALSE(XtIsManaged(pane->GetNoSelectionLabel()));
  ASSERT_TRUE(abgui::TypeOver(pane->GetLastName()->GetTextWidget(), "Quill"));
  window_->Operation(WindowOp::kABCloseAllFolders, 0);
  qv::Settle();
  for (const std::string& r : Rows()) EXPECT_EQ(r.front() == '[' || r == "(blank)", true) << r;
  EXPECT_TRUE(XtIsManaged(pane->GetNoSelectionLabel()));
  EXPECT_FALSE(XtIsManaged(XtParent(pane->GetTabStack())));
  EXPECT_TRUE(pane->IsNew());
  EXPECT_EQ(FieldText(pane->GetLastName()), "Quill");
  uint32_t selected = 0;
  std::unique_ptr<KDR_Folder*[]> folders(window_->GetView()->GetListBox()->GetSelectedFolders(selected));
  ASSERT_EQ(selected, 1u);
  EXPECT_EQ(static_cast<KDR_AddrBookFolder*>(folders[0])->GetKind(), KDR_ABFOLDER_BLANK);
  EXPECT_EQ(db_->ABCountBookEntries(bookId_), 4u);  // nothing made yet
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "abwindow-folders-closed");

  // Another row selected: what was typed becomes an entry.
  uidata::AlertAnswerer none({1});
  ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(0)));
  EXPECT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return db_->ABCountBookEntries(bookId_) == 5u;
  }));
  qv::Settle();
  EXPECT_FALSE(pane->IsNew());
}

// After "No Selection" over rows that stay selected, an entries notice
// selects them again as a click does: the pane follows the blank row that
// stayed selected through Close All Folders and shows its new entry.
TEST_F(AddrBookWindowGui, AfterNoSelectionANoticeShowsTheEntryOfTheRowStillSelected) {
  KDR_DataView::InstallNotifier();
  ASSERT_NO_FATAL_FAILURE(OpenWithDetails());
  CABDetailsPane* pane = window_->GetView()->GetDetails();
  ASSERT_TRUE(ClickTheBlankRow());
  window_->Operation(WindowOp::kABCloseAllFolders, 0);
  qv::Settle();
  ASSERT_TRUE(XtIsManaged(pane->GetNoSelectionLabel()));
  // Another client's entry reaches the cache.
  VELAPI_xFHId id = MakeEntry(bookId_, "Ortiz", "Pia");
  db_->GetSharedData()->RefreshABEntry(id, 0);
  db_->GetSharedData()->NotifyChanges(nullptr, false);
  EXPECT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return !XtIsManaged(pane->GetNoSelectionLabel());
  }));
  qv::Settle();
  EXPECT_TRUE(pane->IsNew());
  EXPECT_TRUE(XtIsManaged(XtParent(pane->GetTabStack())));
  uint32_t selected = 0;
  std::unique_ptr<KDR_Folder*[]> folders(window_->GetView()->GetListBox()->GetSelectedFolders(selected));
  ASSERT_EQ(selected, 1u);
  EXPECT_EQ(static_cast<KDR_AddrBookFolder*>(folders[0])->GetKind(), KDR_ABFOLDER_BLANK);
}

// Ctrl+click on the only selected row empties the selection: the window's
// selection commands go, and the pane shows "No Selection" over its entry,
// which keeps what is typed in it, not yet written. Ctrl+click on the row
// again shows the entry with the edit, written as the pane leaves it. An
// entries notice while the selection is empty writes the edit and lets the
// entry go; the label stays.
TEST_F(AddrBookWindowGui, ACtrlClickThatEmptiesTheSelectionShowsNoSelectionOverTheKeptEntry) {
  KDR_DataView::InstallNotifier();
  ASSERT_NO_FATAL_FAILURE(OpenWithDetails());
  CAddrBookView* view = window_->GetView();
  CABDetailsPane* pane = view->GetDetails();
  auto selectedCount = [&] {
    uint32_t count = 0;
    std::unique_ptr<KDR_Folder*[]> folders(view->GetListBox()->GetSelectedFolders(count));
    return count;
  };
  ASSERT_TRUE(ShowInPane("Abbot"));
  const VELAPI_xFHId abbot = pane->GetEntryId();
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return Usable(CMD_DELETESELECTION);
  }));
  ASSERT_TRUE(abgui::TypeOver(pane->GetFirstName()->GetTextWidget(), "Beatrix"));

  ASSERT_TRUE(CtrlClickAt(Tree(), 80, RowY(RowOf("Abbot"))));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return selectedCount() == 0;
  }));
  qv::Settle();
  EXPECT_TRUE(XtIsManaged(pane->GetNoSelectionLabel()));
  EXPECT_FALSE(XtIsManaged(XtParent(pane->GetTabStack())));
  EXPECT_FALSE(Usable(CMD_DELETESELECTION));
  EXPECT_TRUE(pane->HasEntry());
  EXPECT_EQ(FieldText(pane->GetFirstName()), "Beatrix");
  EXPECT_STREQ(ReadBack(abbot).first_name, "Bea");
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "abwindow-selection-emptied");

  ASSERT_TRUE(CtrlClickAt(Tree(), 80, RowY(RowOf("Abbot"))));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return !XtIsManaged(pane->GetNoSelectionLabel());
  }));
  qv::Settle();
  EXPECT_EQ(FieldText(pane->GetFirstName()), "Beatrix");
  EXPECT_STREQ(ReadBack(abbot).first_name, "Beatrix");
  EXPECT_TRUE(Usable(CMD_DELETESELECTION));

  // Emptied again with an edit pending, then a notice.
  ASSERT_TRUE(abgui::TypeOver(pane->GetFirstName()->GetTextWidget(), "Bee"));
  ASSERT_TRUE(CtrlClickAt(Tree(), 80, RowY(RowOf("Abbot"))));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return selectedCount() == 0 && XtIsManaged(pane->GetNoSelectionLabel());
  }));
  VELAPI_xFHId id = MakeEntry(bookId_, "Ortiz", "Pia");
  db_->GetSharedData()->RefreshABEntry(id, 0);
  db_->GetSharedData()->NotifyChanges(nullptr, false);
  EXPECT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return !pane->HasEntry();
  }));
  qv::Settle();
  EXPECT_STREQ(ReadBack(abbot).first_name, "Bee");
  EXPECT_TRUE(XtIsManaged(pane->GetNoSelectionLabel()));
  EXPECT_EQ(selectedCount(), 0u);
}

// The details pane's name rows: "First Name:" 16 from the top, its field
// 9 from the top and 19 after it; "Last Name:" with its top at 9 per cent
// of the pane's height, its field on that row under the first-name field;
// both fields 140 from the right edge; the tab stack 20 below the last
// name and 10 from the other edges. Read from the widgets, and measured.
TEST_F(AddrBookWindowGui, TheDetailsPaneNameRowsStandWhereTheLayoutPutsThem) {
  ASSERT_NO_FATAL_FAILURE(OpenWithDetails());
  CABDetailsPane* pane = window_->GetView()->GetDetails();
  ASSERT_TRUE(ShowInPane("Abbot"));
  Widget form = XtParent(pane->GetTabStack());
  ASSERT_STREQ(XtName(form), "tabStackForm");
  unsigned char policy = 0;
  int base = 0;
  XtVaGetValues(form, XmNresizePolicy, &policy, XmNfractionBase, &base, nullptr);
  EXPECT_EQ(policy, XmRESIZE_GROW);
  ASSERT_EQ(base, 100);
  Widget firstField = pane->GetFirstName()->baseWidget();
  Widget lastField = pane->GetLastName()->baseWidget();
  struct Expected {
    Widget widget;
    const char* place;
  };
  for (const Expected& e : std::vector<Expected>{
           {form, "top form +0, left form +0, right form +0, bottom form +0"},
           {XtNameToWidget(form, "s_firstName"),
            "top form +16, left form +10, right none +0, bottom none +0"},
           {firstField, "top form +9, left widget s_firstName +19, right form +140, bottom none +0"},
           {XtNameToWidget(form, "s_lastName"),
            "top position 9 +0, left form +10, right none +0, bottom none +0"},
           {lastField,
            "top opposite widget s_lastName +-7, left opposite widget edit_firstName +0, right form "
            "+140, bottom none +0"},
           {pane->GetTabStack(),
            "top widget edit_lastName +20, left form +10, right form +10, bottom form +10"},
           {pane->GetNoSelectionLabel(), "top form +10, left form +10, right none +0, bottom none +0"},
       })
    EXPECT_EQ(qv::ReadFormPlace(e.widget).Text(), e.place) << XtName(e.widget);
  Dimension height = 0;
  Position labelY = 0;
  XtVaGetValues(form, XmNheight, &height, nullptr);
  XtVaGetValues(XtNameToWidget(form, "s_lastName"), XmNy, &labelY, nullptr);
  // The form rounds a position to the nearest pixel.
  EXPECT_EQ(labelY, (height * 9 + 50) / 100) << "of " << height;
  // The two rows do not overlap.
  Position firstY = 0, lastY = 0;
  Dimension firstHeight = 0;
  XtVaGetValues(firstField, XmNy, &firstY, XmNheight, &firstHeight, nullptr);
  XtVaGetValues(lastField, XmNy, &lastY, nullptr);
  EXPECT_GE(lastY, firstY + firstHeight);
  qv::Settle();
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "abwindow-details-names");
}

// The view acts on the change flags as each asks: only the folder set-up
// (flag 4) makes the tree anew; the filter (3) reads the open folders
// again, which stay open; the order (2) and the texts (1) keep the rows'
// folders, and the closed folders stay closed.
TEST_F(AddrBookWindowGui, SettingsAreAppliedByTheirFlags) {
  ASSERT_NO_FATAL_FAILURE(OpenShown());
  CAddrBookView* view = window_->GetView();
  // One folder opened, the others closed.
  KDR_AddrBookFolder* root = view->GetRoot();
  ASSERT_NE(root, nullptr);
  KDR_Folder* first = root->GetFirstChild();
  ASSERT_NE(first, nullptr);
  first->Expand();
  qv::Settle();
  const std::vector<std::string> opened = Rows();
  const struct {
    const char* what;
    std::vector<uint32_t> flags;
    bool anew;
  } cases[] = {
      {"texts", {kFlagTexts}, false},
      {"order", {kFlagOrder}, false},
      {"order and texts", {kFlagTexts, kFlagOrder}, false},
      {"filter", {kFlagFilter}, false},
      {"filter, order and texts", {kFlagTexts, kFlagOrder, kFlagFilter}, false},
      {"folders", {kFlagFolders}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KDR_ADBOOK_PREFSFLAGS flags;
    for (uint32_t f : c.flags) flags.Flags[f] = 1;
    // Told apart by their serials: a new root may well come at the address
    // of the one deleted for it.
    const uint64_t rootBefore = view->GetRoot()->GetSerial();
    const uint64_t firstBefore = view->GetRoot()->GetFirstChild()->GetSerial();
    view->ApplySettings(flags);
    qv::Settle();
    EXPECT_EQ(view->GetRoot()->GetSerial() != rootBefore, c.anew);
    if (!c.anew) {
      EXPECT_EQ(view->GetRoot()->GetFirstChild()->GetSerial(), firstBefore);
    }
    EXPECT_EQ(Rows(), opened);
  }
}

// Without folders the entries hang from the tree's root, which no folder
// of a letter holds: a new filter reads the book's entries again there,
// or it would change nothing in the rows.
TEST_F(AddrBookWindowGui, WithoutFoldersANewFilterReadsTheEntriesAgain) {
  ASSERT_NO_FATAL_FAILURE(OpenShown());
  CAddrBookView* view = window_->GetView();
  window_->GetABFrame()->GetPrefs().UseFolders = 0;
  KDR_ADBOOK_PREFSFLAGS folders;
  folders.Flags[kFlagFolders] = 1;
  view->ApplySettings(folders);
  qv::Settle();
  std::vector<std::string> rows = Rows();
  ASSERT_EQ(std::count(rows.begin(), rows.end(), "Young"), 1);
  KDR_AddrBookFilter& filter = window_->GetABFrame()->GetFilter();
  const uint32_t set = filter.AddSet();
  FixedChoice lastName(5, KDR_AB_STARTS_WITH, "ba");  // LASTNAME begins with "ba"
  filter.AddChoice(set, lastName);
  KDR_ADBOOK_PREFSFLAGS filtered;
  filtered.Flags[kFlagFilter] = 1;
  view->ApplySettings(filtered);
  qv::Settle();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Baker", "(blank)"}));
}

// Without folders a click on the Company heading orders the rows by
// company (no company first), the blank row last; the row selected before
// stays selected in its new place and the details pane stays on its entry.
TEST_F(AddrBookWindowGui, WithoutFoldersAHeadingClickSortsTheRows) {
  ASSERT_NO_FATAL_FAILURE(OpenShown());
  CAddrBookView* view = window_->GetView();
  window_->GetABFrame()->GetPrefs().UseFolders = 0;
  KDR_ADBOOK_PREFSFLAGS folders;
  folders.Flags[kFlagFolders] = 1;
  view->ApplySettings(folders);
  EXPECT_EQ(window_->Operation(WindowOp::kABShowDetails, 0), 0);
  qv::Settle();
  ASSERT_EQ(Rows(), (std::vector<std::string>{"Abbot", "Adams", "Baker", "Young", "(blank)"}));
  ASSERT_TRUE(ShowInPane("Baker"));
  const int x = HeadingX(1);
  ASSERT_GE(x, 0);
  qv::PastDoubleClickTime();
  ASSERT_TRUE(qv::ClickAt(Tree(), x, 5));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return window_->GetABFrame()->GetSortKey(0) == 1;
  }));
  qv::Settle();
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "abwindow-no-folders-by-company");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Young", "Abbot", "Baker", "Adams", "(blank)"}));
  uint32_t count = 0;
  std::unique_ptr<KDR_Folder*[]> selected(view->GetListBox()->GetSelectedFolders(count));
  ASSERT_EQ(count, 1u);
  auto* row = static_cast<KDR_AddrBookFolder*>(selected[0]);
  ASSERT_EQ(row->GetKind(), KDR_ABFOLDER_ENTRY);
  EXPECT_STREQ(static_cast<KDR_ABEntryFolder*>(row)->GetEntry()->GetRecordRef()->last_name,
               "Baker");
  CABDetailsPane* pane = view->GetDetails();
  EXPECT_FALSE(XtIsManaged(pane->GetNoSelectionLabel()));
  EXPECT_EQ(FieldText(pane->GetLastName()), "Baker");
  EXPECT_TRUE(Usable(CMD_DELETESELECTION));
}

// The selection commands through the application's hooks on rows picked
// with the pointer: a bookmark set and found again from the top, the rows
// and the selection handed to the print dialog, a duplicate, and a delete
// that asks first (No keeps the entry).
TEST_F(AddrBookWindowGui, SelectionCommandsBookmarkPrintDuplicateAndDelete) {
  InstallAddrBookHooks();
  KDR_DataView::InstallNotifier();
  std::vector<int32_t> printed;
  CAddrBookPrintHooks& print = CAddrBookPrintHooks::Get();
  print.printView = [&](Widget, KDR_PagesToPrint* r, const KDR_String& name) {
    printed.push_back(r->requestId);
    EXPECT_STREQ(name.GetBuffer(), "Friends");
  };
  print.printEntries = [&](Widget, KDR_PagesToPrint* r) { printed.push_back(r->requestId); };
  window_ = new CAddrBookWindow(bookId_, kMaren);
  ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(window_->GetShell()) && RowY(0) >= 0; }));
  qv::Settle();
  window_->Operation(WindowOp::kABOpenAllFolders, 0);
  qv::Settle();
  auto rowOf = [&](const char* name) {
    std::vector<std::string> rows = Rows();
    return static_cast<int>(std::find(rows.begin(), rows.end(), name) - rows.begin());
  };
  auto click = [&](const char* name) {
    EXPECT_TRUE(qv::ClickAt(Tree(), 200, RowY(rowOf(name))));
    qv::Settle();
  };
  CAgendaObjectBase* list = window_->GetView()->GetListBox();
  CommandHooks& hooks = CommandHooks::Get();

  click("Baker");
  hooks.viewOperation(list, ViewOp::kBookmark, 0, 0);
  qv::Settle();
  auto bookmarked = [&](const char* last) {
    VELAPI_xFHId id{};
    for (KDR_ABEntryFolder* f : {static_cast<KDR_ABEntryFolder*>(
             window_->GetView()->GetListBox()->GetRowFolder(static_cast<uint32_t>(rowOf(last))))})
      id = f->GetEntry()->GetRecordRef()->xABEntryId;
    VELAPI_AddressBookEntry stored;
    ::ABEntryClear(&stored);
    db_->ABEntryGetById(id, stored);
    return stored.bookmark != 0;
  };
  EXPECT_TRUE(bookmarked("Baker"));
  EXPECT_FALSE(bookmarked("Abbot"));
  // From the first entry on, the bookmark is found; from itself, kept.
  click("Abbot");
  window_->Operation(WindowOp::kABGotoNextBookmark, 0);
  qv::Settle();
  uint32_t selected = 0;
  ASSERT_TRUE(window_->GetView()->GetListBox()->GetSelectedRow(selected));
  EXPECT_EQ(static_cast<int>(selected), rowOf("Baker"));
  window_->Operation(WindowOp::kABGotoNextBookmark, 0);
  ASSERT_TRUE(window_->GetView()->GetListBox()->GetSelectedRow(selected));
  EXPECT_EQ(static_cast<int>(selected), rowOf("Baker"));

  window_->Print();
  hooks.viewOperation(list, ViewOp::kPrint, 0, 0);
  EXPECT_EQ(printed, (std::vector<int32_t>{22700, 22717}));

  const uint32_t before = db_->ABCountBookEntries(bookId_);
  hooks.viewOperation(list, ViewOp::kDuplicate, 0, 0);
  qv::Settle();
  EXPECT_EQ(db_->ABCountBookEntries(bookId_), before + 1);

  click("Young");
  {
    uidata::AlertAnswerer no({2});
    list->DeleteSelection();
    ASSERT_EQ(no.seen.size(), 1u);
    EXPECT_NE(no.seen[0].message.find("Are you sure you want to delete the selected entries"),
              std::string::npos)
        << no.seen[0].message;
    EXPECT_NE(no.seen[0].message.find("Friends"), std::string::npos);
  }
  qv::Settle();
  EXPECT_EQ(db_->ABCountBookEntries(bookId_), before + 1);
  {
    uidata::AlertAnswerer yes({1});
    list->DeleteSelection();
  }
  qv::Settle();
  EXPECT_EQ(db_->ABCountBookEntries(bookId_), before);
  EXPECT_EQ(rowOf("Young"), static_cast<int>(Rows().size()));
}

// Rows copied as cards from one book's window and pasted into another's:
// the entry row and the entries of a selected folder, once each.
TEST_F(AddrBookWindowGui, CopiedRowsPasteAsCardsIntoAnotherBook) {
  InstallExchangeServices();
  KDR_DataView::InstallNotifier();
  ClipboardInit(shell());
  VELAPI_xAddressBookId other = MakeBook("Other");
  window_ = new CAddrBookWindow(bookId_, kMaren);
  ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(window_->GetShell()) && RowY(0) >= 0; }));
  qv::Settle();
  CAddrBookListBox* list = window_->GetView()->GetListBox();
  EXPECT_TRUE(list->CanCopy());  // nothing selected: no blank row among the rows
  // The "ABC" folder (Abbot, Adams, Baker) and, open, its own "Baker" row.
  ASSERT_TRUE(qv::ClickAt(Tree(), 13, RowY(0)));
  qv::Settle();
  list->SelectRow(0);
  list->SelectRow(3);
  qv::Settle();
  ASSERT_TRUE(list->CanCopy());
  // With the blank row among them the rows are no cards to copy.
  list->SelectRow(list->GetRowCount() - 1);
  EXPECT_FALSE(list->CanCopy());
  XmLGridDeselectRow(Tree(), static_cast<int>(list->GetRowCount() - 1), True);
  qv::Settle();
  ASSERT_TRUE(list->CanCopy());
  std::unique_ptr<KDR_TArray<VELAPI_xFHId>> cards(list->GetSelectedCards());
  EXPECT_EQ(cards->GetSize(), 3u);
  list->CopySelection();
  qv::Settle();
  auto* target = new CAddrBookWindow(other, kMaren);
  ASSERT_TRUE(target->IsBuilt());
  qv::Settle();
  ReportLog log;
  target->Paste();
  qv::Settle();
  EXPECT_EQ(db_->ABCountBookEntries(other), 3u);
  // The pasted entries' letter folders opened on them.
  std::vector<std::string> rows = Rows(target);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Baker"), 1);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Abbot"), 1);
  EXPECT_TRUE(log.entries.empty());
  delete target;
  ClipboardCleanup();
  UninstallExchangeServices();
}

// A card copied from the window and read by another program holds the
// card's text as the export writes it, then only the NULs that make the
// clipboard's data a multiple of four bytes long; pasted back into the
// book, it makes the same entry once more.
TEST_F(AddrBookWindowGui, ACopiedCardIsItsTextAndThePaddingOnTheClipboard) {
  InstallExchangeServices();
  KDR_DataView::InstallNotifier();
  ClipboardInit(shell());
  window_ = new CAddrBookWindow(bookId_, kMaren);
  ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(window_->GetShell()) && RowY(0) >= 0; }));
  qv::Settle();
  CAddrBookListBox* list = window_->GetView()->GetListBox();
  // The "ABC" folder opened, and its "Baker" row alone.
  ASSERT_TRUE(qv::ClickAt(Tree(), 13, RowY(0)));
  qv::Settle();
  ASSERT_EQ(Rows()[3], "Baker");
  list->SelectRow(3);
  qv::Settle();
  std::unique_ptr<KDR_TArray<VELAPI_xFHId>> cards(list->GetSelectedCards());
  ASSERT_EQ(cards->GetSize(), 1u);
  VELAPI_AddressBookEntry record{};
  db_->ABEntryGetById((*cards)[0], record);
  KDR_OutStrStream written(KDR_BYTEORDER_HOST);
  ASSERT_TRUE(ExportCardToStream(record, written));
  const std::string card(reinterpret_cast<const char*>(written.GetBuffer()), written.GetSize());
  ASSERT_NE(card.find(":Baker;Carl\r\n"), std::string::npos) << card;
  ASSERT_EQ(card.rfind("END:VCARD\r\n"), card.size() - 11) << card;

  list->CopySelection();
  qv::Settle();
  EXPECT_EQ(ClipboardReadElsewhere(), card + std::string((4 - card.size() % 4) % 4, '\0'));

  const uint32_t before = db_->ABCountBookEntries(bookId_);
  ReportLog log;
  window_->Paste();
  qv::Settle();
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(db_->ABCountBookEntries(bookId_), before + 1);
  ClipboardCleanup();
  UninstallExchangeServices();
}

// Cards offered by xclip and pasted into the window with Edit > Paste: each
// an entry of the book, shown in its open folder; the topmost of their rows
// selected, and the details pane on its entry.
TEST_F(AddrBookWindowGui, PastedCardsBecomeEntriesInTheirFolder) {
  InstallExchangeServices();
  KDR_DataView::InstallNotifier();  // as the program does at start-up
  ClipboardInit(shell());
  ASSERT_NO_FATAL_FAILURE(OpenWithDetails());
  CAddrBookView* view = window_->GetView();
  CABDetailsPane* pane = view->GetDetails();
  ASSERT_TRUE(ShowInPane("Abbot"));
  std::string cards;
  // Cruz first: the topmost of the new rows is selected, Cole's.
  for (const char* name : {"Cruz", "Cole"})
    cards += std::string("BEGIN:VCARD\r\nVERSION:2.1\r\nN:") + name + ";Eve\r\nEND:VCARD\r\n";
  ASSERT_TRUE(OfferWithXclip(cards, home_));
  ASSERT_TRUE(window_->CanPaste());
  ReportLog log;
  // Edit > Paste with the pointer, Abbot's row selected.
  ASSERT_TRUE(ChooseFromMenu("Edit", CMD_PASTE));
  // The cards come from xclip and the rows are made again: time enough
  // also under memcheck.
  ASSERT_TRUE(qv::WaitUntil(
      [&] {
        qv::ProcessPending();
        return pane->HasEntry() && FieldText(pane->GetLastName()) == "Cole";
      },
      120000))
      << db_->ABCountBookEntries(bookId_) << " entries, the pane on "
      << FieldText(pane->GetLastName()) << ", rows " << ::testing::PrintToString(Rows());
  qv::Settle();
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(db_->ABCountBookEntries(bookId_), 6u);
  std::vector<std::string> rows = Rows();
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Cole"), 1) << rows.size();
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Cruz"), 1);
  // The topmost new row is the selection, as a click makes it: the pane
  // shows its entry and the selection commands follow it.
  uint32_t count = 0;
  std::unique_ptr<KDR_Folder*[]> selected(view->GetListBox()->GetSelectedFolders(count));
  ASSERT_EQ(count, 1u);
  auto* row = static_cast<KDR_AddrBookFolder*>(selected[0]);
  ASSERT_EQ(row->GetKind(), KDR_ABFOLDER_ENTRY);
  EXPECT_STREQ(static_cast<KDR_ABEntryFolder*>(row)->GetEntry()->GetRecordRef()->last_name,
               "Cole");
  EXPECT_FALSE(XtIsManaged(pane->GetNoSelectionLabel()));
  EXPECT_FALSE(pane->IsNew());
  EXPECT_EQ(FieldText(pane->GetFirstName()), "Eve");
  EXPECT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return Usable(CMD_DELETESELECTION);
  }));
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "abwindow-pasted");
  ClipboardCleanup();
  UninstallExchangeServices();
}

// The details pane beside the list: a row selected with the pointer shows
// its entry; a first name typed into the pane is written when the user
// selects another row, beside a company another client changed meanwhile
// (only the typed attribute is written). The pane's width comes back after
// it was hidden; the exit's commit writes an edit still pending.
TEST_F(AddrBookWindowGui, AnEditInTheDetailsPaneIsWrittenWhenAnotherRowIsSelected) {
  ASSERT_NO_FATAL_FAILURE(OpenWithDetails());
  CAddrBookView* view = window_->GetView();
  CABDetailsPane* pane = view->GetDetails();
  EXPECT_TRUE(XtIsManaged(pane->GetNoSelectionLabel()));
  auto rowOf = [&](const char* name) { return RowOf(name); };
  auto shownLast = [&] { return FieldText(pane->GetLastName()); };
  ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(rowOf("Abbot"))));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return pane->HasEntry() && shownLast() == "Abbot";
  }));
  EXPECT_FALSE(XtIsManaged(pane->GetNoSelectionLabel()));
  const VELAPI_xFHId abbot = pane->GetEntryId();

  // Another copy of the record changes the company of the shown entry (a
  // second writer on the store's files is refused by the store, so the
  // change goes through the session's own connection).
  {
    VELAPI_AddressBookEntry theirs = ReadBack(abbot);
    std::snprintf(theirs.company.company, sizeof theirs.company.company, "Globex");
    EXPECT_EQ(::ABEntryUpdate(db_->GetABSession(), 0, &theirs, nullptr), 0u);
  }
  ASSERT_TRUE(abgui::TypeOver(pane->GetFirstName()->GetTextWidget(), "Beatrix"));
  qv::Settle();
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "abwindow-details");

  ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(rowOf("Baker"))));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return shownLast() == "Baker";
  }));
  qv::Settle();
  VELAPI_AddressBookEntry stored = ReadBack(abbot);
  EXPECT_STREQ(stored.first_name, "Beatrix");
  EXPECT_STREQ(stored.company.company, "Globex");
  // The rows were made again after the write: Baker's row stays selected.
  EXPECT_EQ(shownLast(), "Baker");
  uint32_t selected = 0;
  std::unique_ptr<KDR_Folder*[]> folders(view->GetListBox()->GetSelectedFolders(selected));
  EXPECT_EQ(selected, 1u);

  // Hidden and shown again, the list pane keeps its width.
  const int width = view->GetListPaneWidth();
  EXPECT_GT(width, 20);
  window_->Operation(WindowOp::kABHideDetails, 0);
  qv::Settle();
  EXPECT_EQ(view->GetListPaneWidth(), width);
  window_->Operation(WindowOp::kABShowDetails, 0);
  qv::Settle();
  EXPECT_EQ(view->GetListPaneWidth(), width);

  // An edit still pending at exit is written by the commit.
  const VELAPI_xFHId baker = pane->GetEntryId();
  ASSERT_TRUE(abgui::TypeOver(pane->GetFirstName()->GetTextWidget(), "Carlo"));
  EXPECT_EQ(CommandHooks::Get().windowOperation(window_, WindowOp::kABCommitDetails, 0), 1);
  EXPECT_STREQ(ReadBack(baker).first_name, "Carlo");
}

// Add Bookmark on the entry the details pane shows takes the pane's edit
// with it: the first name typed in the pane and the bookmark are written
// together, the pane keeps showing the edit, and leaving the row loses
// neither. Remove Bookmark clears it the same way.
TEST_F(AddrBookWindowGui, ABookmarkOnTheShownEntryKeepsThePanesEdit) {
  KDR_DataView::InstallNotifier();
  ASSERT_NO_FATAL_FAILURE(OpenWithDetails());
  CAddrBookView* view = window_->GetView();
  CABDetailsPane* pane = view->GetDetails();
  ASSERT_TRUE(ShowInPane("Abbot"));
  const VELAPI_xFHId abbot = pane->GetEntryId();
  ASSERT_TRUE(abgui::TypeOver(pane->GetFirstName()->GetTextWidget(), "Beatrix"));
  CAgendaObjectBase* list = view->GetListBox();
  CommandHooks::Get().viewOperation(list, ViewOp::kBookmark, 0, 0);
  qv::Settle();
  VELAPI_AddressBookEntry stored = ReadBack(abbot);
  EXPECT_EQ(stored.bookmark, 1u);  // set by the entry's owner
  EXPECT_STREQ(stored.first_name, "Beatrix");
  EXPECT_EQ(FieldText(pane->GetFirstName()), "Beatrix");
  EXPECT_TRUE(xABEntryIdIsEqual(&pane->GetEntryId(), &abbot));

  ASSERT_TRUE(abgui::TypeOver(pane->GetFirstName()->GetTextWidget(), "Beatrice"));
  CommandHooks::Get().viewOperation(list, ViewOp::kRemoveBookmark, 0, 0);
  qv::Settle();
  ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(RowOf("Baker"))));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return !xABEntryIdIsEqual(&pane->GetEntryId(), &abbot);
  }));
  qv::Settle();
  stored = ReadBack(abbot);
  EXPECT_EQ(stored.bookmark, 0u);
  EXPECT_STREQ(stored.first_name, "Beatrice");
  KDR_SetViewNotifier(nullptr);
}

// No edit is lost: an entries notice (another entry changed) writes the
// pane's edit before the rows are made again, and the pane keeps its entry
// and row; a write the store refuses (the entry was deleted meanwhile) is
// reported, and the entry stays shown with what was typed, its row
// selected, instead of the row the user clicked.
TEST_F(AddrBookWindowGui, ANoticeWritesThePendingEditAndAFailedWriteKeepsTheRow) {
  ASSERT_NO_FATAL_FAILURE(OpenWithDetails());
  CAddrBookView* view = window_->GetView();
  CABDetailsPane* pane = view->GetDetails();
  CAddrBookListBox* list = view->GetListBox();
  auto rowOf = [&](const char* name) { return RowOf(name); };
  auto idOf = [&](const char* name) {
    auto* folder = static_cast<KDR_ABEntryFolder*>(list->GetRowFolder(rowOf(name)));
    return folder->GetEntry()->GetRecordRef()->xABEntryId;
  };
  auto selectedRow = [&] {
    uint32_t row = 0;
    return list->GetSelectedRow(row) ? static_cast<int>(row) : -1;
  };
  const VELAPI_xFHId abbot = idOf("Abbot"), baker = idOf("Baker");
  ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(rowOf("Abbot"))));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return pane->HasEntry() && xABEntryIdIsEqual(&pane->GetEntryId(), &abbot);
  }));
  ASSERT_TRUE(abgui::TypeOver(pane->GetFirstName()->GetTextWidget(), "Bettina"));

  // Another entry changes: the cache's entries notice makes the rows
  // again, through the views' notifier as in the program (the pane's own
  // write then tells the views once more, and writes nothing again).
  KDR_DataView::InstallNotifier();
  {
    VELAPI_AddressBookEntry theirs = ReadBack(baker);
    std::snprintf(theirs.company.company, sizeof theirs.company.company, "Baker Bros");
    ASSERT_EQ(::ABEntryUpdate(db_->GetABSession(), 0, &theirs, nullptr), 0u);
    KDR_SharedData* cache = db_->GetSharedData();
    cache->RefreshABEntry(baker, 1);
    cache->NotifyChanges(nullptr, false);
  }
  qv::Settle();
  EXPECT_STREQ(ReadBack(abbot).first_name, "Bettina");
  EXPECT_TRUE(xABEntryIdIsEqual(&pane->GetEntryId(), &abbot));
  EXPECT_EQ(selectedRow(), rowOf("Abbot"));

  // The shown entry is deleted behind the window's back; the next row's
  // click cannot write the edit.
  db_->ABEntryDeleteById(0, abbot);
  ASSERT_TRUE(abgui::TypeOver(pane->GetFirstName()->GetTextWidget(), "Ghost"));
  const std::string box = ClickForBox(RowY(rowOf("Baker")));
  EXPECT_NE(box.find("KDR_AddrBookEntryBook"), std::string::npos) << box;
  EXPECT_TRUE(xABEntryIdIsEqual(&pane->GetEntryId(), &abbot));
  KDR_String first;
  pane->GetFirstName()->GetText(first);
  EXPECT_STREQ(first.GetBuffer(), "Ghost");
  EXPECT_EQ(selectedRow(), rowOf("Abbot"));
  // The book is gone for the pane: closing writes nothing more.
  view->DropDetails();
  EXPECT_FALSE(pane->HasEntry());
}

// The rows follow an edit made in the pane: the write's notice from the
// cache (as the program installs it at start-up) makes the rows again, and
// the edited entry's row shows the new name.
TEST_F(AddrBookWindowGui, TheRowsShowAnEditWrittenFromThePane) {
  KDR_DataView::InstallNotifier();
  ASSERT_NO_FATAL_FAILURE(OpenWithDetails());
  CAddrBookView* view = window_->GetView();
  CABDetailsPane* pane = view->GetDetails();
  auto rowText = [&](const VELAPI_xFHId& id) { return RowText(id); };
  ASSERT_TRUE(ShowInPane("Young"));
  const VELAPI_xFHId young = pane->GetEntryId();
  ASSERT_NE(rowText(young).find("Dora"), std::string::npos) << rowText(young);
  ASSERT_TRUE(abgui::TypeOver(pane->GetFirstName()->GetTextWidget(), "Rosalind"));
  ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(RowOf("Baker"))));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return !xABEntryIdIsEqual(&pane->GetEntryId(), &young);
  }));
  qv::Settle();
  EXPECT_STREQ(ReadBack(young).first_name, "Rosalind");
  EXPECT_NE(rowText(young).find("Rosalind"), std::string::npos) << rowText(young);
  EXPECT_EQ(rowText(young).find("Dora"), std::string::npos) << rowText(young);
}

// The same for the entry dialog opened on a row: its OK writes the entry,
// and the cache's notice makes the rows again with the new name.
TEST_F(AddrBookWindowGui, TheRowsShowAnEditWrittenFromTheEntryDialog) {
  KDR_DataView::InstallNotifier();
  CAddrBookView::s_runEntryDialog = savedRunner_;
  static CAddBookEntryDlg* dialog;
  dialog = nullptr;
  CAddBookEntryDlg::s_onCreated = [](CAddBookEntryDlg* d) { dialog = d; };
  window_ = new CAddrBookWindow(bookId_, kMaren);
  ASSERT_TRUE(window_->IsBuilt());
  ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(window_->GetShell()) && RowY(0) >= 0; }));
  EXPECT_EQ(window_->Operation(WindowOp::kABOpenAllFolders, 0), 0);
  qv::Settle();
  CAddrBookListBox* list = window_->GetView()->GetListBox();
  auto* row = static_cast<KDR_ABEntryFolder*>(list->GetRowFolder(RowOf("Young")));
  const VELAPI_xFHId young = row->GetEntry()->GetRecordRef()->xABEntryId;
  ASSERT_NE(RowText(young).find("Dora"), std::string::npos) << RowText(young);
  UiScript user({
      [&] { return dialog != nullptr && Viewable(dialog->GetOkButton()); },
      [&] { return abgui::TypeOver(dialog->GetFirstName()->GetTextWidget(), "Rosalind"); },
      [&] { return uidata::ClickWidget(dialog->GetOkButton()); },
  });
  window_->GetView()->OpenEntry(row->GetEntry());
  CAddBookEntryDlg::s_onCreated = nullptr;
  EXPECT_TRUE(user.Finished());
  qv::Settle();
  EXPECT_STREQ(ReadBack(young).first_name, "Rosalind");
  EXPECT_NE(RowText(young).find("Rosalind"), std::string::npos) << RowText(young);
  EXPECT_EQ(RowText(young).find("Dora"), std::string::npos) << RowText(young);
}

// A new entry made through the entry dialog opens the closed folder that
// takes it and becomes the selected row: the "not shown" message comes
// only for an entry outside the filter. The dialog's own notice only asks
// for the rows to be made again later, so the window must not wait for it.
TEST_F(AddrBookWindowGui, ANewEntryFromTheDialogOpensItsFolderAndIsSelected) {
  KDR_DataView::InstallNotifier();
  CAddrBookView::s_runEntryDialog = savedRunner_;
  static CAddBookEntryDlg* dialog;
  CAddrBookView* view = nullptr;
  CAddrBookListBox* list = nullptr;
  std::vector<std::string> shown;
  // A name in the folder "PQR", closed; then one that the window's filter
  // keeps out.
  auto create = [&](const char* last) {
    dialog = nullptr;
    CAddBookEntryDlg::s_onCreated = [](CAddBookEntryDlg* d) { dialog = d; };
    UiScript user({
        [&] { return dialog != nullptr && Viewable(dialog->GetOkButton()); },
        [&] { return abgui::TypeOver(dialog->GetLastName()->GetTextWidget(), last); },
        [&] { return uidata::ClickWidget(dialog->GetOkButton()); },
    });
    uidata::AlertAnswerer ok({1});
    EXPECT_EQ(window_->Operation(WindowOp::kABNewEntry, 0), 0);
    CAddBookEntryDlg::s_onCreated = nullptr;
    EXPECT_TRUE(user.Finished());
    qv::Settle();
    shown.clear();
    for (const auto& alert : ok.seen) shown.push_back(alert.message);
  };
  window_ = new CAddrBookWindow(bookId_, kMaren);
  ASSERT_TRUE(window_->IsBuilt());
  ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(window_->GetShell()) && RowY(0) >= 0; }));
  view = window_->GetView();
  list = view->GetListBox();
  // A folder's row selected first.
  ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(0)));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return Usable(CMD_DELETESELECTION);
  }));

  create("Quill");
  EXPECT_TRUE(shown.empty()) << shown.front();
  std::vector<std::string> rows = Rows();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "Quill"), rows.end());
  uint32_t count = 0;
  std::unique_ptr<KDR_Folder*[]> selected(list->GetSelectedFolders(count));
  ASSERT_EQ(count, 1u);
  auto* row = static_cast<KDR_AddrBookFolder*>(selected[0]);
  ASSERT_EQ(row->GetKind(), KDR_ABFOLDER_ENTRY);
  EXPECT_STREQ(static_cast<KDR_ABEntryFolder*>(row)->GetEntry()->GetRecordRef()->last_name,
               "Quill");
  // The selection commands follow the new row at once, as after a click.
  EXPECT_EQ(window_->GetCurrentObject(), static_cast<CAgendaObjectBase*>(list));
  for (uint32_t c : {CMD_COPY, CMD_CUT, CMD_DELETESELECTION, CMD_DUPLICATESELECTION})
    EXPECT_TRUE(Usable(c)) << c;
  // The details pane, when shown, shows the new entry.
  EXPECT_EQ(window_->Operation(WindowOp::kABShowDetails, 0), 0);
  qv::Settle();
  ASSERT_TRUE(view->GetDetails()->HasEntry());
  EXPECT_EQ(FieldText(view->GetDetails()->GetLastName()), "Quill");
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "abwindow-new-entry");

  // Outside the filter: the entry is made, the message says why no row
  // shows it.
  KDR_AddrBookFilter& filter = window_->GetABFrame()->GetFilter();
  FixedChoice adams(kLast, KDR_AB_STARTS_WITH, "Adams");
  filter.AddChoice(filter.AddSet(), adams);
  view->Rebuild();
  qv::Settle();
  create("Zorn");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("not shown"), std::string::npos) << shown[0];
}

// New Entry (the command, or a double click on the blank row) with
// "Quill" typed into the blank row: the entry dialog opens on what was
// typed. OK makes one entry of it (the pane then shows it, its row
// selected), not a second one of the pane's; Cancel makes none, and the
// pane keeps what was typed.
TEST_F(AddrBookWindowGui, NewEntryCarriesWhatIsTypedIntoTheBlankRowIntoTheDialog) {
  struct Case {
    const char* name;
    bool ok;
    bool doubleClick;  // on the blank row, else the New Entry command
  } cases[] = {{"ok", true, false}, {"cancel", false, false}, {"double-click", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KDR_DataView::InstallNotifier();
    CAddrBookView::s_runEntryDialog = savedRunner_;
    static CAddBookEntryDlg* dialog;
    dialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithDetails());
    CAddrBookView* view = window_->GetView();
    CABDetailsPane* pane = view->GetDetails();
    const uint32_t base = db_->ABCountBookEntries(bookId_);
    ASSERT_TRUE(ClickTheBlankRow());
    ASSERT_TRUE(abgui::TypeOver(pane->GetLastName()->GetTextWidget(), "Quill"));
    ASSERT_TRUE(abgui::TypeOver(pane->GetFirstName()->GetTextWidget(), "Rita"));
    std::string inDialog;
    CAddBookEntryDlg::s_onCreated = [](CAddBookEntryDlg* d) { dialog = d; };
    UiScript user({
        [&] { return dialog != nullptr && Viewable(dialog->GetOkButton()); },
        [&] {
          inDialog = FieldText(dialog->GetLastName()) + ", " + FieldText(dialog->GetFirstName());
          qv::Settle();
          qv::SaveScreenshot(XtWindow(dialog->GetShell()),
                             std::string("abentry-carried-typed-") + c.name);
          return uidata::ClickWidget(c.ok ? dialog->GetOkButton() : dialog->GetCancelButton());
        },
    });
    uidata::AlertAnswerer none({1});
    if (c.doubleClick) {
      qv::PastDoubleClickTime();
      const int blank = static_cast<int>(Rows().size()) - 1;
      ASSERT_TRUE(qv::Xdotool({"mousemove", "--window", std::to_string(XtWindow(Tree())), "80",
                               std::to_string(RowY(blank)), "click", "--repeat", "2", "1"}));
      ASSERT_TRUE(qv::WaitUntil([&] {
        qv::ProcessPending();
        return user.Finished();
      }));
    } else {
      EXPECT_EQ(window_->Operation(WindowOp::kABNewEntry, 0), 0);
    }
    CAddBookEntryDlg::s_onCreated = nullptr;
    EXPECT_TRUE(user.Finished()) << user.Done();
    EXPECT_EQ(inDialog, "Quill, Rita");
    qv::Settle();
    qv::SettleThenWatch(200);
    qv::SaveScreenshot(XtWindow(window_->GetShell()), std::string("abwindow-new-entry-typed-") + c.name);
    EXPECT_TRUE(none.seen.empty()) << (none.seen.empty() ? "" : none.seen[0].message);
    EXPECT_EQ(db_->ABCountBookEntries(bookId_), c.ok ? base + 1 : base);
    uint32_t count = 0;
    std::unique_ptr<KDR_Folder*[]> selected(view->GetListBox()->GetSelectedFolders(count));
    ASSERT_EQ(count, 1u);
    auto* row = static_cast<KDR_AddrBookFolder*>(selected[0]);
    if (c.ok) {
      ASSERT_EQ(row->GetKind(), KDR_ABFOLDER_ENTRY);
      EXPECT_STREQ(static_cast<KDR_ABEntryFolder*>(row)->GetEntry()->GetRecordRef()->first_name,
                   "Rita");
      EXPECT_FALSE(pane->IsNew());
    } else {
      EXPECT_EQ(row->GetKind(), KDR_ABFOLDER_BLANK);
      EXPECT_TRUE(pane->IsNew());
    }
    EXPECT_EQ(FieldText(pane->GetLastName()), "Quill");
    EXPECT_EQ(FieldText(pane->GetFirstName()), "Rita");

    // Leaving the pane's entry for another row: no second entry after OK;
    // after Cancel, what the pane kept becomes the one entry.
    qv::PastDoubleClickTime();
    ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(RowOf("Abbot"))));
    ASSERT_TRUE(qv::WaitUntil([&] {
      qv::ProcessPending();
      return pane->HasEntry() && FieldText(pane->GetLastName()) == "Abbot";
    }));
    qv::Settle();
    EXPECT_EQ(db_->ABCountBookEntries(bookId_), base + 1);
    delete window_;
    window_ = nullptr;
    qv::Settle();
  }
}

// A double click on the blank row, with the details pane shown: the entry
// dialog's grab takes the button's release from the list. The entry made
// there is still the selected row as a click makes it: the selection
// commands usable at once, and the pane on the new entry, not on the blank
// row's.
TEST_F(AddrBookWindowGui, AnEntryMadeByADoubleClickOnTheBlankRowIsSelectedAsAClickSelects) {
  KDR_DataView::InstallNotifier();
  CAddrBookView::s_runEntryDialog = savedRunner_;
  static CAddBookEntryDlg* dialog;
  dialog = nullptr;
  window_ = new CAddrBookWindow(bookId_, kMaren);
  ASSERT_TRUE(window_->IsBuilt());
  ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(window_->GetShell()) && RowY(0) >= 0; }));
  CAddrBookView* view = window_->GetView();
  EXPECT_EQ(window_->Operation(WindowOp::kABShowDetails, 0), 0);
  qv::Settle();
  const int blank = static_cast<int>(Rows().size()) - 1;
  ASSERT_EQ(Rows()[blank], "(blank)");

  CAddBookEntryDlg::s_onCreated = [](CAddBookEntryDlg* d) { dialog = d; };
  UiScript user({
      [&] { return dialog != nullptr && Viewable(dialog->GetOkButton()); },
      [&] { return abgui::TypeOver(dialog->GetLastName()->GetTextWidget(), "Quill"); },
      [&] { return uidata::ClickWidget(dialog->GetOkButton()); },
  });
  ASSERT_TRUE(qv::Xdotool({"mousemove", "--window", std::to_string(XtWindow(Tree())), "80",
                           std::to_string(RowY(blank)), "click", "--repeat", "2", "1"}));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return user.Finished();
  }));
  CAddBookEntryDlg::s_onCreated = nullptr;
  qv::Settle();
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "abwindow-double-click-new-entry");

  uint32_t count = 0;
  std::unique_ptr<KDR_Folder*[]> selected(view->GetListBox()->GetSelectedFolders(count));
  ASSERT_EQ(count, 1u);
  auto* row = static_cast<KDR_AddrBookFolder*>(selected[0]);
  ASSERT_EQ(row->GetKind(), KDR_ABFOLDER_ENTRY);
  EXPECT_STREQ(static_cast<KDR_ABEntryFolder*>(row)->GetEntry()->GetRecordRef()->last_name,
               "Quill");
  for (uint32_t c : {CMD_COPY, CMD_CUT, CMD_DELETESELECTION, CMD_DUPLICATESELECTION})
    EXPECT_TRUE(Usable(c)) << c;
  ASSERT_TRUE(view->GetDetails()->HasEntry());
  EXPECT_FALSE(view->GetDetails()->IsNew());
  EXPECT_EQ(FieldText(view->GetDetails()->GetLastName()), "Quill");
}

// The windows' save at exit: each address-book window writes the edit
// pending in its pane, then its details flag and list-pane width under
// "ABDETAILS", one key per window after the application reset "Count".
TEST_F(AddrBookWindowGui, TheSaveAtExitWritesEachPanesEditAndItsState) {
  CApplication* app = CApplication::GetApplication();
  ASSERT_NE(app, nullptr);
  if (app->GetProfile() == nullptr) app->CreateProfile();
  CMotifProfile* profile = app->GetProfile();
  ASSERT_NE(profile, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenWithDetails());
  CABDetailsPane* pane = window_->GetView()->GetDetails();
  ASSERT_TRUE(ShowInPane("Young"));
  const VELAPI_xFHId young = pane->GetEntryId();
  ASSERT_TRUE(abgui::TypeOver(pane->GetFirstName()->GetTextWidget(), "Doris"));
  std::unique_ptr<CAddrBookWindow> second(new CAddrBookWindow(bookId_, kMaren));
  ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(second->GetShell()); }));
  const int width = window_->GetView()->GetListPaneWidth();

  profile->SetSection("ABDETAILS");
  profile->SetUShort("Count", 0);
  app->BroadcastToWindows(kWinMsgSave, 0);
  EXPECT_STREQ(ReadBack(young).first_name, "Doris");
  profile->SetSection("ABDETAILS");
  EXPECT_EQ(profile->GetUShort("Count", 0), 2u);
  // One key per window, in the order the windows hear the broadcast.
  std::vector<std::string> values;
  for (const char* key : {"Window0", "Window1"}) {
    char value[64] = {};
    profile->ReadString(key, value, sizeof value, "");
    values.push_back(value);
  }
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<std::string>{"0,450", "1," + std::to_string(width)}));
}

// The switch between server and local store saves the windows before it
// closes them: a book's window writes its record (the book's number and
// the list pane's width as its state values, at its size) and its
// "ABDETAILS" entry. The restore that follows opens no address-book window
// from that record (the restore's own tests).
TEST_F(AddrBookWindowGui, TheSavedRecordNamesTheBookItsSizeAndPane) {
  CApplication* app = CApplication::GetApplication();
  ASSERT_NE(app, nullptr);
  if (app->GetProfile() == nullptr) app->CreateProfile();
  CMotifProfile* profile = app->GetProfile();
  ASSERT_NO_FATAL_FAILURE(OpenWithDetails());
  XtVaSetValues(window_->GetShell(), XmNwidth, 1000, XmNheight, 560, nullptr);
  qv::Settle();
  const int width = window_->GetView()->GetListPaneWidth();
  for (const char* section : {"Frame Pos (Motif)", "ABDETAILS"}) {
    profile->SetSection(section);
    profile->SetUShort("Count", 0);
  }
  app->BroadcastToWindows(kWinMsgSave, 0);
  WindowOpenArgs saved;
  ASSERT_TRUE(CWindow::ReadWindowRecord(profile, "Frame Pos (Motif)", "Window0", &saved.kind,
                                        &saved.owner, &saved.ownerKind, &saved.iconic,
                                        &saved.rect, &saved.first, &saved.second));
  EXPECT_EQ(saved.kind, uint32_t(kWindowAddressBook));
  EXPECT_EQ(saved.rect.width, 1000);
  EXPECT_EQ(saved.first, static_cast<int16_t>(bookId_.number));
  EXPECT_EQ(saved.second, width);
  char details[64] = {};
  profile->SetSection("ABDETAILS");
  profile->ReadString("Window0", details, sizeof details, "");
  EXPECT_EQ(std::string(details), "1," + std::to_string(width));
}

// A book renamed (as the information dialog writes it and tells the
// cache) retitles its open window; another book's window keeps its title.
TEST_F(AddrBookWindowGui, ARenamedBookRetitlesItsWindow) {
  KDR_DataView::InstallNotifier();
  VELAPI_xAddressBookId other = MakeBook("Other");
  window_ = new CAddrBookWindow(bookId_, kMaren);
  std::unique_ptr<CAddrBookWindow> theirs(new CAddrBookWindow(other, kMaren));
  ASSERT_TRUE(window_->IsBuilt() && theirs->IsBuilt());
  qv::Settle();
  EXPECT_STREQ(window_->GetTitle().GetBuffer(), "Friends");
  VELAPI_AddressBook record;
  db_->AddressBookGetById(0, bookId_, record);
  std::snprintf(record.name, sizeof record.name, "%s", "Old friends");
  db_->AddressBookUpdate(0, record);
  KDR_SharedData* cache = db_->GetSharedData();
  EXPECT_EQ(cache->RefreshAddressBook(bookId_, 1), 0u);
  cache->NotifyChanges(nullptr, false);
  qv::Settle();
  EXPECT_STREQ(window_->GetTitle().GetBuffer(), "Old friends");
  EXPECT_STREQ(theirs->GetTitle().GetBuffer(), "Other");
  theirs.reset();
}

// A window never outlives its book: the delete command's broadcast closes
// the window of that book (not another's), and so does the cache's notice
// of a book deleted elsewhere.
TEST_F(AddrBookWindowGui, TheWindowOfADeletedBookCloses) {
  KDR_DataView::InstallNotifier();
  VELAPI_xAddressBookId other = MakeBook("Other");
  auto* mine = new CAddrBookWindow(bookId_, kMaren);
  auto* theirs = new CAddrBookWindow(other, kMaren);
  ASSERT_TRUE(mine->IsBuilt() && theirs->IsBuilt());
  qv::Settle();
  ASSERT_EQ(CAddrBookWindow::GetWindows().size(), 2u);
  app_->BroadcastToWindows(88, reinterpret_cast<uintptr_t>(&bookId_));
  EXPECT_TRUE(qv::WaitUntil([] {
    qv::ProcessPending();
    return CAddrBookWindow::GetWindows().size() == 1;
  }));
  ASSERT_EQ(CAddrBookWindow::GetWindows().size(), 1u);
  EXPECT_EQ(CAddrBookWindow::GetWindows()[0], theirs);

  // Deleted elsewhere: the cache's notice closes it.
  ReportLog log;
  db_->AddressBookDeleteById(0, other);
  KDR_SharedData* cache = db_->GetSharedData();
  EXPECT_EQ(cache->RefreshAddressBook(other, 2), 0u);
  cache->NotifyChanges(nullptr, true);
  EXPECT_TRUE(qv::WaitUntil([] {
    qv::ProcessPending();
    return CAddrBookWindow::GetWindows().empty();
  }));
  std::string reports;
  for (const auto& e : log.entries)
    reports += e.module + ":" + std::to_string(e.label) + ":" + std::to_string(e.code) + " ";
  EXPECT_TRUE(log.entries.empty()) << reports;
}

TEST_F(AddrBookWindowGui, ABookThatCannotBeReadLeavesNoWindow) {
  InstallAddrBookHooks();
  ReportLog log;
  VELAPI_xAddressBookId missing = {4242, 1};
  EXPECT_EQ(CommandHooks::Get().openAddrBookWindow(missing, kMaren), nullptr);
  EXPECT_TRUE(CAddrBookWindow::GetWindows().empty());
  std::string modules;
  for (const auto& e : log.entries) modules += e.module + ":" + std::to_string(e.label) + " ";
  ASSERT_FALSE(log.entries.empty());
  EXPECT_EQ(log.entries.back().module, "KDR_AddrBookFrame") << modules;
}

class AddrBookDragGui : public AddrBookWindowGui {
 protected:
  void SetUp() override {
    AddrBookWindowGui::SetUp();
    if (HasFatalFailure()) return;
    InstallExchangeServices();
    KDR_DataView::InstallNotifier();  // as the program does at start-up
    SetupDragAndDrop(app(), display());
    CPopupOwner::RegisterPopupActions(app());
  }
  void TearDown() override {
    // The toolkit's drop requests wait on the windows' shells.
    qv::WaitUntil([] { return !CDrop::IsTransferInFlight(); }, 8000);
    for (CAddrBookWindow* w : others_) delete w;
    others_.clear();
    KDR_SetViewNotifier(nullptr);
    UninstallExchangeServices();
    AddrBookWindowGui::TearDown();
  }
  // A window of `book` with its shell at (x, y) of the screen, shown, with
  // the program's tree translations; the first is the fixture's window_.
  CAddrBookWindow* OpenAt(const VELAPI_xAddressBookId& book, int x, int y) {
    auto* w = new CAddrBookWindow(book, kMaren, false);
    if (w->IsBuilt()) {
      XtVaSetValues(w->GetShell(), XmNx, x, XmNy, y, XmNwidth, 620, XmNheight, 460, nullptr);
      w->Show();
      qv::WaitUntil([&] { return Viewable(w->GetShell()); });
      w->GetView()->GetListBox()->LayOutNow();
      UseProgramTreeTranslations(w->GetView()->GetTree());
    }
    if (window_ == nullptr)
      window_ = w;
    else
      others_.push_back(w);
    return w;
  }
  // Drags the row of `name` of the first window with the middle button
  // onto a point of `target`'s tree; `picture` names a picture of the
  // screen taken just before the release.
  bool DragRowOnto(const char* name, CAddrBookWindow* target, const std::string& picture = "") {
    const int y = RowY(RowOf(name));
    if (y < 0) return false;
    int fx = 0, fy = 0, gx = 0, gy = 0;
    qv::RootPoint(Tree(), 80, y, &fx, &fy);
    qv::RootPoint(target->GetView()->GetTree(), 120, 60, &gx, &gy);
    std::function<void()> shot;
    if (!picture.empty()) shot = [picture] { qv::SaveScreenshotHere(None, picture); };
    // A cursor limit below the drag icon's size shows the icon in a window
    // of its own, which the picture sees.
    XmScreen screen = reinterpret_cast<XmScreen>(XmGetXmScreen(XtScreen(shell())));
    const Cardinal width = screen->screen.maxCursorWidth;
    const Cardinal height = screen->screen.maxCursorHeight;
    if (!picture.empty()) screen->screen.maxCursorWidth = screen->screen.maxCursorHeight = 16;
    const bool dragged = qv::DragPointer(fx, fy, gx, gy, 2, "", shot);
    screen->screen.maxCursorWidth = width;
    screen->screen.maxCursorHeight = height;
    if (!dragged) return false;
    qv::WaitUntil([] { return CDrag::GetSourceWidget() == nullptr; }, 4000);
    return true;
  }
  uint32_t Count(const VELAPI_xAddressBookId& book) { return db_->ABCountBookEntries(book); }
  // A public book of the node, which Maren may only read.
  VELAPI_xAddressBookId MakePublicBook(const char* name) {
    VELAPI_AddressBook book = {};
    book.type = 1;
    book.owner = kMaren;
    std::snprintf(book.name, sizeof book.name, "%s", name);
    VELAPI_xAddressBookId id{};
    db_->AddressBookCreate(0, id, book);
    return id;
  }

  std::vector<CAddrBookWindow*> others_;
};

// A row dragged with the middle button from one book's window onto
// another book's window arrives there as an entry (through vCard text), its
// letter folder opened: a copy, read back from the store over a second
// session. A public book
// Maren may only read has no blank row and is no drop site: a row dragged
// onto it adds nothing.
TEST_F(AddrBookDragGui, ARowDraggedOntoAnotherBooksWindowBecomesAnEntryThere) {
  const VELAPI_xAddressBookId other = MakeBook("Colleagues");
  const VELAPI_xAddressBookId board = MakePublicBook("Notice Board");
  OpenAt(bookId_, 0, 0);
  ASSERT_TRUE(window_->IsBuilt());
  CAddrBookWindow* target = OpenAt(other, 640, 0);
  CAddrBookWindow* readOnly = OpenAt(board, 640, 520);
  ASSERT_TRUE(target->IsBuilt() && readOnly->IsBuilt());
  window_->Operation(WindowOp::kABOpenAllFolders, 0);
  qv::Settle();
  EXPECT_TRUE(target->GetView()->GetListBox()->IsDropSite());
  EXPECT_FALSE(readOnly->GetABFrame()->IsWritable());
  EXPECT_FALSE(readOnly->GetView()->GetListBox()->IsDropSite());
  std::vector<std::string> boardRows = Rows(readOnly);
  EXPECT_EQ(std::count(boardRows.begin(), boardRows.end(), "(blank)"), 0);

  ReportLog log;
  ASSERT_TRUE(DragRowOnto("Baker", target, "abwindow-drag"));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return Count(other) == 1;
  }, 8000));
  qv::Settle();
  EXPECT_EQ(Count(bookId_), 4u);  // copied, not moved
  // The dropped card's letter folder opened on it.
  const int row = RowOf("Baker", target);
  ASSERT_LT(row, static_cast<int>(Rows(target).size()));
  auto* folder = static_cast<KDR_ABEntryFolder*>(target->GetView()->GetListBox()->GetRowFolder(row));
  EXPECT_TRUE(folder->GetParent()->IsExpanded());
  const VELAPI_AddressBookEntry stored = ReadBack(folder->GetEntry()->GetRecordRef()->xABEntryId);
  EXPECT_STREQ(stored.last_name, "Baker");
  EXPECT_STREQ(stored.first_name, "Carl");
  EXPECT_STREQ(stored.company.company, "Moss & Co");
  EXPECT_EQ(xAddressBookIdCompare(&stored.xAddressBookId, &other), 0);

  // Onto the read-only book: refused.
  ASSERT_TRUE(DragRowOnto("Abbot", readOnly));
  qv::Settle();
  EXPECT_EQ(Count(board), 0u);
  EXPECT_EQ(Count(other), 1u);
  EXPECT_TRUE(log.entries.empty());
}

// Two windows with open folders: a window that makes its rows again reads
// its folders' entries into the cache anew, and the cache tells the other
// window; that is no change to show, so neither window keeps making its
// rows again.
TEST_F(AddrBookDragGui, TwoWindowsWithOpenFoldersDoNotRemakeEachOthersRows) {
  const VELAPI_xAddressBookId other = MakeBook("Colleagues");
  MakeEntry(other, "Zorn", "Ida");
  MakeEntry(other, "Moss", "Al");
  OpenAt(bookId_, 0, 0);
  CAddrBookWindow* second = OpenAt(other, 640, 0);
  window_->Operation(WindowOp::kABOpenAllFolders, 0);
  second->Operation(WindowOp::kABOpenAllFolders, 0);
  qv::Settle();
  window_->GetView()->BuildTree();  // as after an entries notice
  qv::Settle();
  EXPECT_FALSE(window_->GetView()->IsRebuildPending());
  EXPECT_FALSE(second->GetView()->IsRebuildPending());
  std::vector<std::string> rows = Rows(second);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Zorn"), 1);
}

// The blank row as a user meets it in the details pane: a name typed and left (another row clicked) becomes an
// entry of the book, its closed letter folder opened on it. Pictures of
// the pane with the new entry typed.
TEST_F(AddrBookWindowGui, WhatIsTypedIntoTheBlankRowBecomesAnEntry) {
  KDR_DataView::InstallNotifier();
  ASSERT_NO_FATAL_FAILURE(OpenWithDetails());
  window_->Operation(WindowOp::kABCloseAllFolders, 0);
  qv::Settle();
  CABDetailsPane* pane = window_->GetView()->GetDetails();
  Widget last = pane->GetLastName()->GetTextWidget();
  Widget first = pane->GetFirstName()->GetTextWidget();
  ASSERT_TRUE(ClickTheBlankRow());
  EXPECT_FALSE(XtIsManaged(pane->GetNoSelectionLabel()));

  ASSERT_TRUE(abgui::TypeOver(last, "Quill"));
  ASSERT_TRUE(abgui::TypeOver(first, "Rita"));
  qv::Settle();
  qv::SaveScreenshot(XtWindow(window_->GetShell()), "abwindow-blank-row-typed");
  {
    uidata::AlertAnswerer none({1});
    ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(0)));
    ASSERT_TRUE(qv::WaitUntil([&] {
      qv::ProcessPending();
      return db_->ABCountBookEntries(bookId_) == 5u;
    }));
    qv::Settle();
    EXPECT_TRUE(none.seen.empty());  // shown: no "not shown" notice
  }
  // The rows made again show the new entry in its opened folder.
  const int row = RowOf("Quill");
  ASSERT_LT(row, static_cast<int>(Rows().size()));
  auto* folder = static_cast<KDR_ABEntryFolder*>(window_->GetView()->GetListBox()->GetRowFolder(row));
  EXPECT_TRUE(folder->GetParent()->IsExpanded());
  const VELAPI_AddressBookEntry stored = ReadBack(folder->GetEntry()->GetRecordRef()->xABEntryId);
  EXPECT_STREQ(stored.first_name, "Rita");
  EXPECT_EQ(xAddressBookIdCompare(&stored.xAddressBookId, &bookId_), 0);
  EXPECT_FALSE(pane->IsNew());
}

// A new entry from the entry dialog opens its letter folder (the rows were
// made again while the dialog's loop ran) and is not announced as hidden.
TEST_F(AddrBookWindowGui, ANewEntryFromTheDialogShowsInItsFolderWithoutANotice) {
  KDR_DataView::InstallNotifier();
  CAddrBookView::s_runEntryDialog = [this](Widget, uint32_t mode, VELAPI_AddressBookEntry& record,
                                           const VELAPI_AddressBook&) {
    if (mode != 1) return false;
    std::snprintf(record.last_name, sizeof record.last_name, "Quill");
    VELAPI_xFHId id{};
    db_->ABEntryCreate(0, record, id);
    db_->GetSharedData()->RefreshABEntry(id, 0);
    db_->GetSharedData()->NotifyChanges(nullptr, false);
    qv::ProcessPending();  // the dialog's loop runs on until it closes
    return true;
  };
  window_ = new CAddrBookWindow(bookId_, kMaren);
  ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(window_->GetShell()) && RowY(0) >= 0; }));
  qv::Settle();
  uidata::AlertAnswerer none({1});
  EXPECT_EQ(window_->Operation(WindowOp::kABNewEntry, 0), 0);
  // The rows are made again once the dialog's work is over.
  auto quills = [&] {
    std::vector<std::string> rows = Rows();
    return std::count(rows.begin(), rows.end(), "Quill");
  };
  EXPECT_TRUE(qv::WaitUntil([&] { return quills() > 0; }));
  qv::Settle();
  EXPECT_TRUE(none.seen.empty()) << (none.seen.empty() ? "" : none.seen[0].message);
  EXPECT_EQ(quills(), 1);
}

// A book whose owner has room for one more personal entry.
class AddrBookRoomGui : public AddrBookDragGui {
 protected:
  std::vector<std::string> ServerLines() const override {
    return {"profile\tfile=/users/velden/misc/velden.ini\tsection=LIMITS\tkey=maxpersabentries"
            "\tvalue=5"};
  }
};

// Two cards dropped where one fits: the import asks first and, told yes,
// adds the first one.
TEST_F(AddrBookRoomGui, CardsDroppedBeyondTheRoomAskBeforeAddingTheFirstOnes) {
  const VELAPI_xAddressBookId other = MakeBook("Colleagues");
  OpenAt(bookId_, 0, 0);
  CAddrBookWindow* target = OpenAt(other, 640, 0);
  window_->Operation(WindowOp::kABOpenAllFolders, 0);
  qv::Settle();
  CAddrBookListBox* list = window_->GetView()->GetListBox();
  list->ClearSelection();
  list->SelectRow(static_cast<uint32_t>(RowOf("Abbot")));
  list->SelectRow(static_cast<uint32_t>(RowOf("Adams")));
  qv::Settle();
  ReportRecorder recorder;
  recorder.answer = 0;  // Yes
  ASSERT_TRUE(DragRowOnto("Adams", target));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return !recorder.questions.empty() && Count(other) == 1;
  }, 8000));
  EXPECT_EQ(recorder.questions[0],
            "Adding all 2 entries would exceed the maximum number (5) of entries for your "
            "personal address book(s).  Do you wish to add the first 1 entries?");
  qv::Settle();
  EXPECT_EQ(Count(other), 1u);
  EXPECT_TRUE(recorder.reports.empty());
}

// The last personal entry the limit allows typed into the blank row; then
// the blank row refuses with the limit's message and shows nothing.
TEST_F(AddrBookRoomGui, TheBlankRowRefusesOnceTheLimitIsReached) {
  KDR_DataView::InstallNotifier();
  ASSERT_NO_FATAL_FAILURE(OpenWithDetails());
  CABDetailsPane* pane = window_->GetView()->GetDetails();
  auto blankY = [&] { return RowY(static_cast<int>(Rows().size()) - 1); };
  ASSERT_TRUE(qv::ClickAt(Tree(), 80, blankY()));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return pane->IsNew();
  }));
  ASSERT_TRUE(abgui::TypeOver(pane->GetLastName()->GetTextWidget(), "Last"));
  ASSERT_TRUE(qv::ClickAt(Tree(), 80, RowY(RowOf("Baker"))));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return db_->ABCountBookEntries(bookId_) == 5u;
  }));
  qv::Settle();
  const std::string box = ClickForBox(blankY());
  EXPECT_NE(box.find("has reached the maximum allowed (5)"), std::string::npos) << box;
  EXPECT_FALSE(pane->HasEntry());
  EXPECT_EQ(db_->ABCountBookEntries(bookId_), 5u);
}

// Button 3 on the tree, as a user presses it: on an entry's row the
// window's context menu offers the cards' items named for the entry; below
// the rows, with nothing selected, New Address Book Entry; on the blank
// row for a new entry no menu opens.
TEST_F(AddrBookWindowGui, ButtonThreeOpensTheCardsMenuButNotOnTheBlankRow) {
  // The window's popup actions and the program's tree translations, as
  // the program has them at start-up.
  CPopupOwner::RegisterPopupActions(app());
  ASSERT_NO_FATAL_FAILURE(OpenShown());
  ASSERT_TRUE(UseProgramTreeTranslations(Tree()));
  EXPECT_EQ(window_->Operation(WindowOp::kABOpenAllFolders, 0), 0);
  qv::Settle();
  CPopupMenu* menu = window_->GetPopupMenu();
  ASSERT_NE(menu, nullptr);
  auto posted = [&] {
    Widget shell = XtParent(menu->GetMenuWidget());
    XWindowAttributes a{};
    return XtIsManaged(menu->GetMenuWidget()) && XtIsRealized(shell) &&
           XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &a) != 0 &&
           a.map_state == IsViewable;
  };
  // The shown items' labels, a dimmed one marked.
  auto items = [&] {
    std::vector<std::string> out;
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(menu->GetMenuWidget(), XmNchildren, &children, XmNnumChildren, &count,
                  nullptr);
    for (Cardinal i = 0; i < count; ++i)
      if (XtIsManaged(children[i]) && std::strcmp(XtName(children[i]), "Separator") != 0)
        out.push_back(qv::LabelText(children[i]) + (XtIsSensitive(children[i]) ? "" : " (dimmed)"));
    return out;
  };
  auto press = [&](int y) {
    return qv::PointerTo(Tree(), 80, y) && qv::Xdotool({"mousedown", "3"});
  };
  auto release = [&] {
    const bool closed = qv::Xdotool({"key", "Escape"}) && qv::WaitUntil([&] { return !posted(); });
    qv::Xdotool({"mouseup", "3"});
    qv::Settle();
    return closed;
  };

  ASSERT_TRUE(press(RowY(RowOf("Adams"))));
  ASSERT_TRUE(qv::WaitUntil(posted)) << "no menu on an entry's row";
  EXPECT_EQ(menu->GetKind(), kPopupKindCards);
  qv::SaveScreenshot(DefaultRootWindow(XtDisplay(window_->GetShell())), "addrbook-popup-entry");
  const std::vector<std::string> onEntry = items();
  ASSERT_EQ(onEntry.size(), 8u) << ::testing::PrintToString(onEntry);
  EXPECT_EQ(onEntry[0].rfind("Cut Address Book Entry", 0), 0u) << onEntry[0];
  EXPECT_EQ(onEntry[1], "Copy Address Book Entry");
  EXPECT_EQ(onEntry[3].rfind("Edit Address Book Entry...", 0), 0u) << onEntry[3];
  EXPECT_EQ(onEntry[5], "Print Address Book Entry...");
  EXPECT_EQ(onEntry[6], "Add Bookmark");
  uint32_t selected = 0;
  ASSERT_TRUE(window_->GetView()->GetListBox()->GetSelectedRow(selected));
  EXPECT_EQ(static_cast<int>(selected), RowOf("Adams"));
  ASSERT_TRUE(release());

  // Below the last row no row is the selection target: the window's own
  // item.
  const int below = RowY(static_cast<int>(Rows().size()) - 1) + 40;
  ASSERT_TRUE(press(below));
  ASSERT_TRUE(qv::WaitUntil(posted)) << "no menu below the rows";
  EXPECT_EQ(items(), (std::vector<std::string>{"New Address Book Entry..."}));
  ASSERT_TRUE(release());

  // The blank row: selected by the press, and no menu.
  const int blank = static_cast<int>(Rows().size()) - 1;
  ASSERT_EQ(Rows()[static_cast<size_t>(blank)], "(blank)");
  ASSERT_TRUE(press(RowY(blank)));
  ASSERT_TRUE(qv::WaitUntil([&] {
    uint32_t row = 0;
    return window_->GetView()->GetListBox()->GetSelectedRow(row) && static_cast<int>(row) == blank;
  }));
  qv::Settle();
  EXPECT_FALSE(posted()) << "a menu on the blank row";
  EXPECT_FALSE(window_->CanPopup());
  qv::Xdotool({"mouseup", "3"});
  if (posted()) release();
  qv::Settle();
}

}  // namespace

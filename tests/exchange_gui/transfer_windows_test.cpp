// The transfer windows in this process, over calserver signed on as Maren:
// the kind dialog and the export tab dialog opened by the command's hook,
// the import preview with its details, and the report; each pictured and
// driven with the real pointer.
#include "tests/app/session/session_fixture.h"

#include <X11/IntrinsicP.h>
#include <Xm/FileSB.h>
#include <X11/Shell.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandHooks.h"
#include "controls/CDateControl.h"
#include "controls/CDatePeriod.h"
#include "exchange/CExchangeServices.h"
#include "exchange/CImportVCalDialog.h"
#include "exchange/CImportVCalendar.h"
#include "exchange/CTransferBooks.h"
#include "exchange/CTransferDialog.h"
#include "exchange/CTransferPages.h"
#include "exchange/KDR_ExportBase.h"
#include "foundation/KDR_Profile.h"
#include "foundation/KDR_Stream.h"
#include "lists/TListBox.h"
#include "people/CNameVariants.h"
#include "people/CSearchMany.h"
#include "people/CSearchPages.h"
#include "platform/bx/bx.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/data/entry_support.h"
#include "tests/platform/guisupport/label_text.h"
#include "tests/platform/guisupport/motif_fields.h"
#include "ui/CTransferServices.h"
#include "ui/CWindowCore.h"
#include "tests/ui/uidata_fixture.h"

namespace {

std::vector<CDialog*> s_dialogs;

void AddTransferResources() {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/app/resources/QuorvaneCalendar.ad");
  std::vector<std::string> lines;
  std::string line;
  const char* classes[] = {"CTransferDialog",  "CExport",           "CImport",
                           "CExportCalendar",  "CImportCalendar",   "CImportVCalDialog",
                           "CImportVCalInfoDlg", "CImportReport", "CExportReport"};
  while (std::getline(in, line)) {
    for (const char* c : classes)
      if (line.compare(0, std::strlen(c), c) == 0 &&
          (line[std::strlen(c)] == '.' || line[std::strlen(c)] == '*'))
        lines.push_back(line);
  }
  qv::AddResourceLines(lines);
}

template <class T>
T* Last() {
  for (auto it = s_dialogs.rbegin(); it != s_dialogs.rend(); ++it)
    if (T* d = dynamic_cast<T*>(*it)) return d;
  return nullptr;
}


class TransferWindows : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    AddTransferResources();
    StartServer(serverLines_);
    SignOn();
    KDR_GenPrefsDlog::LoadGenPrefs(db_);
    previous_ = CommandHooks::Get().runDialog;
    CommandHooks::Get().runDialog = nullptr;
    InstallExchangeServices();
    s_dialogs.clear();
    g_onTransferDialog = [](CDialog* d) { s_dialogs.push_back(d); };
    g_onImportDialog = [](CDialog* d) { s_dialogs.push_back(d); };
  }
  void TearDown() override {
    g_onTransferDialog = nullptr;
    g_onImportDialog = nullptr;
    UninstallExchangeServices();
    CommandHooks::Get().runDialog = previous_;
    SessionTest::TearDown();
  }
  std::string ProfileText() {
    std::ifstream in(profile_->GetFileName());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::function<bool(CommandDialog, Widget, CWindow*)> previous_;
  std::vector<std::string> serverLines_;  // beside the sample's
};

// The kind dialog keeps the comma format chosen on OK; the tab dialog then
// shows the events of a text format only, the date controls answer the
// range kind, and Cancel writes no option.
TEST_F(TransferWindows, TheExportCommandsDialogs) {
  CTransferDialog* kinds = nullptr;
  CExport* book = nullptr;
  bool eventsOnly = false, datesFollow = false, periodDefaults = false;
  std::vector<std::string> texts;  // the kind dialog's title and label, the page's labels
  UiScript user({
      [&] {
        kinds = Last<CTransferDialog>();
        return kinds != nullptr && Viewable(kinds->baseWidget());
      },
      [&] {
        qv::SaveScreenshot(XtWindow(kinds->GetShell()), "transfer-kind-dialog");
        char* title = nullptr;
        XtVaGetValues(kinds->GetShell(), XmNtitle, &title, nullptr);
        texts.push_back(title != nullptr ? title : "");
        texts.push_back(qv::LabelText(XtNameToWidget(kinds->baseWidget(), "s_TransferType")));
        kinds->GetKindList()->SelectRow(3);  // "Comma Delimited Text File for Agendas"
        return qv::Settle() && uidata::ClickWidget(XtNameToWidget(kinds->baseWidget(), "btn_Ok"));
      },
      [&] {
        book = Last<CExport>();
        return book != nullptr && Viewable(book->GetForm());
      },
      [&] {
        qv::Settle();
        qv::SaveScreenshot(XtWindow(book->GetShell()), "transfer-export-tabs");
        CCalendarRangeWidgets& r = book->GetCalendar()->Range();
        texts.push_back(qv::LabelText(r.btn_Events));
        texts.push_back(qv::LabelText(r.s_AllEntries));
        eventsOnly = XmToggleButtonGetState(r.btn_Events) && !XmToggleButtonGetState(r.btn_Tasks) &&
                     !XtIsSensitive(r.btn_Events);
        // The options' defaults: a year before and after today.
        int32_t unit = 0;
        r.prevPeriodCtrl->GetUnit(unit);
        periodDefaults = r.prevPeriodCtrl->GetNumber() == 1 && unit == kRangeYears;
        return uidata::ClickWidget(r.btn_DateRange);
      },
      [&] {
        CCalendarRangeWidgets& r = book->GetCalendar()->Range();
        datesFollow = XmToggleButtonGetState(r.btn_DateRange) &&
                      !XmToggleButtonGetState(r.btn_AllEntries) &&
                      XtIsSensitive(r.fromDateCtrl->baseWidget());
        // The click reaches the page after xdotool returns: wait for it.
        if (!datesFollow) return false;
        qv::SaveScreenshot(XtWindow(book->GetShell()), "transfer-export-date-range");
        return uidata::ClickWidget(book->CancelButton());
      },
  });
  EXPECT_FALSE(CommandHooks::Get().runDialog(CommandDialog::kExportData, shell(), nullptr));
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(texts, (std::vector<std::string>{"Export", "Transfer Type", "Events", "All Entries"}));
  EXPECT_TRUE(eventsOnly);
  EXPECT_TRUE(periodDefaults);
  EXPECT_TRUE(datesFollow);
  std::string profile = ProfileText();
  EXPECT_NE(profile.find("ExportType = 22545"), std::string::npos) << profile;
  EXPECT_EQ(profile.find("EXPORTCALOPTIONS"), std::string::npos) << profile;
}

// The calendar page's Search button, as the program's installer joins it:
// the multiple-choice directory search comes up, a surname searched, the
// person found added and OK; the person joins the page's participants.
TEST_F(TransferWindows, TheCalendarPagesSearchAddsTheChosenPeople) {
  static CSearchBase* search = nullptr;
  search = nullptr;
  CSearchBase::s_onCreated = [](CSearchBase* d) { search = d; };
  CExport* book = nullptr;
  std::string chosen;
  std::vector<std::string> rows;
  UiScript user({
      [&] {
        CTransferDialog* kinds = Last<CTransferDialog>();
        return kinds != nullptr && Viewable(kinds->baseWidget()) && qv::Settle() &&
               uidata::ClickWidget(XtNameToWidget(kinds->baseWidget(), "btn_Ok"));
      },
      [&] {
        book = Last<CExport>();
        return book != nullptr && Viewable(book->GetForm()) && qv::Settle() &&
               uidata::ClickWidget(book->GetCalendar()->GetNameCtrl()->GetSearchButton());
      },
      [&] { return search != nullptr && Viewable(search->Form()) && qv::Settle(); },
      [&] {
        search->People()->Surname()->SetText(KDR_String("Okafor"));
        return uidata::ClickWidget(XtNameToWidget(search->People()->baseWidget(), "*btn_search"));
      },
      [&] {
        if (search->Found()->GetRowCount() == 0) return false;
        KDR_String text;
        search->Found()->GetRowString(0, text);
        chosen = text.GetBuffer();
        search->Found()->SelectRow(0);
        return qv::Settle() && uidata::ClickWidget(search->Button("*cSearchMany_btn_add"));
      },
      [&] {
        qv::Settle();
        qv::SaveScreenshot(XtWindow(XtParent(search->Form())), "transfer-export-search");
        return uidata::ClickWidget(search->Button("btn_ok"));
      },
      [&] {
        TListBox<VELAPI_xItemId>* list = book->GetCalendar()->GetParticipantList();
        if (list->GetRowCount() < 2) return false;
        for (uint16_t r = 0; r < list->GetRowCount(); ++r) {
          KDR_String text;
          list->GetRowString(r, text);
          rows.push_back(text.GetBuffer());
        }
        qv::Settle();
        qv::SaveScreenshot(XtWindow(book->GetShell()), "transfer-export-participants");
        return uidata::ClickWidget(book->CancelButton());
      },
  });
  EXPECT_FALSE(CommandHooks::Get().runDialog(CommandDialog::kExportData, shell(), nullptr));
  CSearchBase::s_onCreated = nullptr;
  EXPECT_TRUE(user.Finished()) << user.Done();
  // Beside the own agenda, the one chosen.
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_NE(chosen.find("Okafor"), std::string::npos) << chosen;
  EXPECT_NE(std::find(rows.begin(), rows.end(), chosen), rows.end());
}

// The preview of three entries: the details of the first, the first
// rejected, the rest added at once; then a text whose one entry comes with
// an item before 1991 ends with the report.
TEST_F(TransferWindows, ThePreviewAndTheReport) {
  const std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20270310T090000Z\r\nDTEND:20270310T100000Z\r\nSUMMARY:One\r\n"
      "DESCRIPTION:The agenda of the day\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20270311T090000Z\r\nDTEND:20270311T100000Z\r\nSUMMARY:Two\r\n"
      "RRULE:D1 #3\r\nEND:VEVENT\r\n"
      "BEGIN:VTODO\r\nSUMMARY:Three\r\nDUE:20270312T170000Z\r\nEND:VTODO\r\n"
      "END:VCALENDAR\r\n";
  KDR_ItemMap users;
  users.Add(kMaren, VELAPI_Item{});
  CImportVCalDialog* preview = nullptr;
  UiScript user({
      [&] {
        preview = Last<CImportVCalDialog>();
        return preview != nullptr && Viewable(preview->GetForm());
      },
      [&] {
        qv::SaveScreenshot(XtWindow(preview->GetShell()), "transfer-preview");
        return uidata::ClickWidget(XtNameToWidget(preview->GetForm(), "btn_view"));
      },
      [&] {
        CImportVCalInfoDlg* details = Last<CImportVCalInfoDlg>();
        if (details == nullptr || !Viewable(details->baseWidget())) return false;
        qv::Settle();
        qv::SaveScreenshot(XtWindow(details->GetShell()), "transfer-preview-details");
        return uidata::ClickWidget(XtNameToWidget(details->baseWidget(), "pushButton"));
      },
      [&] { return qv::Settle() && uidata::ClickWidget(XtNameToWidget(preview->GetForm(), "btn_reject")); },
      [&] { return qv::Settle() && uidata::ClickWidget(XtNameToWidget(preview->GetForm(), "btn_addAll")); },
  });
  {
    KDR_InStrStream in(text.data(), static_cast<uint32_t>(text.size()), KDR_BYTEORDER_HOST, 0);
    CImportVCalendar import(shell(), in, users, true, true, true, 44940, 24674700);
    EXPECT_TRUE(import.Run());
    EXPECT_TRUE(user.Finished()) << user.Done();
    EXPECT_EQ(import.GetItemsAdded(), 2u);
    EXPECT_TRUE(import.GetNotTaken().empty());
  }
  const std::string early =
      "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
      "BEGIN:VEVENT\r\nDTSTART:19850519T100000Z\r\nSUMMARY:Too early\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  CImportReport* report = nullptr;
  UiScript reader({
      [&] {
        report = Last<CImportReport>();
        return report != nullptr && Viewable(report->baseWidget());
      },
      [&] {
        qv::Settle();
        qv::SaveScreenshot(XtWindow(report->GetShell()), "transfer-report");
        return uidata::ClickWidget(XtNameToWidget(report->baseWidget(), "btn_ok"));
      },
  });
  KDR_InStrStream in(early.data(), static_cast<uint32_t>(early.size()), KDR_BYTEORDER_HOST, 0);
  CImportVCalendar import(shell(), in, users, true, true, true, 44940, 24674700);
  EXPECT_TRUE(import.Run());
  EXPECT_TRUE(reader.Finished()) << reader.Done();
  ASSERT_EQ(import.GetNotTaken().size(), 1u);
  EXPECT_EQ(import.GetNotTaken()[0].reason, "starts before 1991");
}

}  // namespace

namespace {

// The file-selection dialogs shown over `parent`.
std::vector<Widget> ShownFileDialogs(Widget parent) {
  std::vector<Widget> shown;
  if (parent == nullptr) return shown;
  for (Cardinal i = 0; i < parent->core.num_popups; ++i) {
    Widget dialog = XtNameToWidget(parent->core.popup_list[i], "fileSelection");
    if (dialog != nullptr && Viewable(dialog)) shown.push_back(dialog);
  }
  return shown;
}

// The file dialogs shown over the test's shell, the active shell (the
// export asks over its own dialog's) and the export dialog's shell.
std::vector<Widget> ShownExportFileDialogs(Widget shell, CExport* book) {
  std::vector<Widget> shown;
  std::vector<Widget> roots = {shell, CWindowCore::GetActiveShell()};
  if (book != nullptr) roots.push_back(book->GetShell());
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  for (Widget root : roots) {
    std::vector<Widget> more = ShownFileDialogs(root);
    shown.insert(shown.end(), more.begin(), more.end());
  }
  return shown;
}

// The first steps of a comma-delimited export of every entry: that kind
// chosen in the transfer dialog, All Entries, OK; `book` is set to the
// export's dialog on the way.
std::vector<std::function<bool()>> CommaExportOfEveryEntry(CExport*& book) {
  return {
      [] {
        CTransferDialog* kinds = Last<CTransferDialog>();
        if (kinds == nullptr || !Viewable(kinds->baseWidget())) return false;
        kinds->GetKindList()->SelectRow(3);  // "Comma Delimited Text File for Agendas"
        return qv::Settle() && uidata::ClickWidget(XtNameToWidget(kinds->baseWidget(), "btn_Ok"));
      },
      [&book] {
        book = Last<CExport>();
        return book != nullptr && Viewable(book->GetForm()) && qv::Settle() &&
               uidata::ClickWidget(book->GetCalendar()->Range().btn_AllEntries);
      },
      [&book] {
        if (!XmToggleButtonGetState(book->GetCalendar()->Range().btn_AllEntries)) return false;
        return uidata::ClickWidget(book->OkButton());
      },
  };
}

// Runs the import's file question from a button's activation, as the menu
// runs its command: inside the dispatch of a user's click.
struct AskedFile {
  AskedFile() = default;
  AskedFile(const AskedFile&) = delete;
  AskedFile& operator=(const AskedFile&) = delete;
  ~AskedFile() {
    if (window != nullptr) XtDestroyWidget(window);
  }
  Widget parent = nullptr;
  Widget window = nullptr;
  bool done = false;
  bool answer = true;
  KDR_String chosen;
  static void Activated(Widget, XtPointer client, XtPointer) {
    auto* self = static_cast<AskedFile*>(client);
    self->answer = CImport::AskImportFile(self->parent, self->chosen);
    self->done = true;
  }
  // Asks from a push button clicked with the pointer, as a menu item asks
  // (the test's own shell stays unmapped: the button has a window of its
  // own), and waits until the question has ended.
  bool AskFromAButton(Widget shell) {
    parent = shell;
    window = XtVaCreatePopupShell("menu", topLevelShellWidgetClass, shell, nullptr);
    Widget ask = XmCreatePushButton(window, const_cast<char*>("importData"), nullptr, 0);
    XtAddCallback(ask, XmNactivateCallback, Activated, this);
    XtManageChild(ask);
    if (!qv::ShowAndWait(ask) || !uidata::ClickWidget(ask)) return false;
    if (!qv::WaitUntil([&] { return done; }, 15 * 60 * 1000)) return false;
    qv::Settle();
    return true;
  }
};

// The import's file dialog refuses what it cannot read, each with its box
// shown alone, and asks again in one dialog: a folder and a program (both
// executable, so of an invalid type), a file that is not there, and a pipe,
// which would be read without end; then Cancel ends the question and no
// dialog is left.
TEST_F(TransferWindows, TheImportFileDialogRefusesWhatItCannotRead) {
  char folder[] = "/tmp/qvaskXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder;
  const std::string program = dir + "/tool.sh";
  std::ofstream(program) << "#!/bin/sh\n";
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  const std::string pipe = dir + "/pipe.vcs";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  const auto invalid = [](const std::string& path) {
    return "The file \"" + path +
           "\" is of an invalid file type and cannot be imported. Please choose another file.";
  };
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {dir + "/", invalid(dir + "/")},
      {program, invalid(program)},
      {dir + "/missing.vcs", "Cannot open the file " + dir + "/missing.vcs for read!"},
      {pipe, "Cannot open the file " + pipe + " for read!"},
  };
  // The dialog's buttons may be gadgets: each is clicked inside its parent.
  auto press = [](Widget dialog, unsigned char child) {
    Widget button = XmFileSelectionBoxGetChild(dialog, child);
    Position x = 0, y = 0;
    XtVaGetValues(button, XmNx, &x, XmNy, &y, nullptr);
    return qv::ClickAt(XtParent(button), x + 8, y + 8);
  };
  // The file dialogs shown each time the dialog or a box is up.
  std::vector<size_t> dialogsShown, dialogsUnderBox;
  auto shownDialog = [&]() -> Widget {
    std::vector<Widget> shown = ShownFileDialogs(shell());
    if (shown.empty()) return nullptr;
    qv::Settle();
    dialogsShown.push_back(ShownFileDialogs(shell()).size());
    return shown.back();
  };
  std::vector<std::string> seen;
  std::vector<std::function<bool()>> steps;
  for (const auto& c : cases) {
    const std::string path = c.path;
    steps.push_back([&, path] {
      Widget dialog = shownDialog();
      if (dialog == nullptr) return false;
      XmTextFieldSetString(XmFileSelectionBoxGetChild(dialog, XmDIALOG_TEXT),
                           const_cast<char*>(path.c_str()));
      return press(dialog, XmDIALOG_OK_BUTTON);
    });
    steps.push_back([&] {
      Widget form = uidata::FindShownAlert();
      if (form == nullptr) return false;
      qv::Settle();
      dialogsUnderBox.push_back(ShownFileDialogs(shell()).size());
      if (seen.empty()) qv::SaveScreenshot(None, "transfer-import-bad-path");
      seen.push_back(uidata::ReadAlert(form).message);
      return uidata::ClickWidget(uidata::AlertButton(form, 1));
    });
  }
  steps.push_back([&] {
    Widget dialog = shownDialog();
    if (dialog == nullptr) return false;
    qv::SaveScreenshot(None, "transfer-import-asked-again");
    return press(dialog, XmDIALOG_CANCEL_BUTTON);
  });
  UiScript user(steps);
  AskedFile asked;
  ASSERT_TRUE(asked.AskFromAButton(shell()));
  EXPECT_FALSE(asked.answer);
  EXPECT_TRUE(user.Finished()) << user.Done();
  std::vector<std::string> want;
  for (const auto& c : cases) want.push_back(c.message);
  EXPECT_EQ(seen, want);
  EXPECT_EQ(asked.chosen.GetLength(), 0u);
  // One dialog at a time, none behind a box, none after Cancel.
  EXPECT_EQ(dialogsShown, std::vector<size_t>(std::size(cases) + 1, 1u));
  EXPECT_EQ(dialogsUnderBox, std::vector<size_t>(std::size(cases), 0u));
  EXPECT_TRUE(ShownFileDialogs(shell()).empty());
  std::string cmd = "rm -rf '" + dir + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// Erases the file dialog's name with the keyboard (all of it selected,
// then BackSpace) and types `name` in its place.
bool TypeFileName(Widget dialog, const std::string& name) {
  Widget text = XmFileSelectionBoxGetChild(dialog, XmDIALOG_TEXT);
  Dimension width = 0, height = 0;
  XtVaGetValues(text, XmNwidth, &width, XmNheight, &height, nullptr);
  if (!qv::ClickAt(text, width / 2, height / 2)) return false;
  if (!qv::Xdotool({"key", "ctrl+slash", "BackSpace"})) return false;
  return name.empty() || qv::Xdotool({"type", "--delay", "30", name});
}

// Presses OK once the dialog's name reads `name`.
bool ConfirmFileName(Widget dialog, const std::string& name) {
  if (qv::FieldText(XmFileSelectionBoxGetChild(dialog, XmDIALOG_TEXT)) != name) return false;
  Widget ok = XmFileSelectionBoxGetChild(dialog, XmDIALOG_OK_BUTTON);
  Position x = 0, y = 0;
  XtVaGetValues(ok, XmNx, &x, XmNy, &y, nullptr);
  return qv::ClickAt(XtParent(ok), x + 8, y + 8);
}

const char kBadPath[] = "Specified path is bad. Enter a valid path.";

// OK on an emptied name in the import's file dialog says the path is bad
// and asks again, in one dialog; the name then typed is taken.
TEST_F(TransferWindows, TheImportFileDialogRefusesAnEmptyNameAndAsksAgain) {
  char folder[] = "/tmp/qvemiXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/agenda.vcs";
  std::ofstream(file) << "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nEND:VCALENDAR\r\n";
  std::vector<size_t> dialogsShown, dialogsUnderBox;
  std::vector<std::string> seen;
  Widget dialog = nullptr;
  auto shownDialog = [&] {
    std::vector<Widget> shown = ShownFileDialogs(shell());
    if (shown.empty()) return false;
    qv::Settle();
    dialogsShown.push_back(ShownFileDialogs(shell()).size());
    dialog = shown.back();
    return true;
  };
  UiScript user({
      [&] { return shownDialog() && TypeFileName(dialog, ""); },
      [&] { return ConfirmFileName(dialog, ""); },
      [&] {
        Widget form = uidata::FindShownAlert();
        if (form == nullptr) return false;
        qv::Settle();
        dialogsUnderBox.push_back(ShownFileDialogs(shell()).size());
        qv::SaveScreenshot(None, "transfer-import-empty-name");
        seen.push_back(uidata::ReadAlert(form).message);
        return uidata::ClickWidget(uidata::AlertButton(form, 1));
      },
      [&] { return shownDialog() && TypeFileName(dialog, file); },
      [&] { return ConfirmFileName(dialog, file); },
  });
  AskedFile asked;
  ASSERT_TRUE(asked.AskFromAButton(shell()));
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_TRUE(asked.answer);
  EXPECT_STREQ(asked.chosen.GetBuffer(), file.c_str());
  EXPECT_EQ(seen, std::vector<std::string>{kBadPath});
  EXPECT_EQ(dialogsShown, (std::vector<size_t>{1, 1}));
  EXPECT_EQ(dialogsUnderBox, std::vector<size_t>{0});
  EXPECT_TRUE(ShownFileDialogs(shell()).empty());
  std::string cmd = "rm -rf '" + std::string(folder) + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// The export's file dialog likewise: OK on an emptied name says the path
// is bad and asks again, in one dialog; the name then typed is written.
TEST_F(TransferWindows, TheExportFileDialogRefusesAnEmptyNameAndAsksAgain) {
  char folder[] = "/tmp/qvemeXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/agenda.csv";
  CExport* book = nullptr;
  Widget dialog = nullptr;
  // The export asks over the active shell: the export dialog's.
  auto shownDialogs = [&] {
    return ShownExportFileDialogs(shell(), book);
  };
  std::vector<size_t> dialogsShown, dialogsUnderBox;
  auto shownDialog = [&] {
    if (shownDialogs().empty()) return false;
    qv::Settle();
    std::vector<Widget> shown = shownDialogs();
    dialogsShown.push_back(shown.size());
    dialog = shown.empty() ? nullptr : shown.back();
    return dialog != nullptr;
  };
  std::vector<std::string> boxes;
  std::vector<std::function<bool()>> steps = CommaExportOfEveryEntry(book);
  steps.insert(steps.end(), {
      [&] { return shownDialog() && TypeFileName(dialog, ""); },
      [&] { return ConfirmFileName(dialog, ""); },
      [&] {
        Widget form = uidata::FindShownAlert();
        if (form == nullptr) return false;
        qv::Settle();
        dialogsUnderBox.push_back(shownDialogs().size());
        qv::SaveScreenshot(None, "transfer-export-empty-name");
        boxes.push_back(uidata::ReadAlert(form).message);
        return uidata::ClickWidget(uidata::AlertButton(form, 1));
      },
      [&] { return shownDialog() && TypeFileName(dialog, file); },
      [&] { return ConfirmFileName(dialog, file); },
      [&] {
        // Reached only when the book did not close after the export: a box
        // shown meanwhile is read and closed, then the book cancelled.
        if (!shownDialogs().empty()) return false;
        qv::Settle();
        if (Widget form = uidata::FindShownAlert()) {
          boxes.push_back(uidata::ReadAlert(form).message);
          uidata::ClickWidget(uidata::AlertButton(form, 1));
          return false;
        }
        return uidata::ClickWidget(book->CancelButton());
      },
  });
  UiScript user(steps);
  // The export done, the book closes as after OK.
  EXPECT_TRUE(CommandHooks::Get().runDialog(CommandDialog::kExportData, shell(), nullptr));
  EXPECT_EQ(user.Done(), 8u);
  EXPECT_EQ(boxes, std::vector<std::string>{kBadPath});
  EXPECT_EQ(dialogsShown, (std::vector<size_t>{1, 1}));
  EXPECT_EQ(dialogsUnderBox, std::vector<size_t>{0});
  struct stat st;
  EXPECT_EQ(stat(file.c_str(), &st), 0) << "not written";
  std::string cmd = "rm -rf '" + std::string(folder) + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// A folder that cannot be written, answered in three rounds: each round's
// dialog starts from the first round's path, and the question after each
// refusal offers that path; Yes on the third writes the export there.
TEST_F(TransferWindows, EveryRoundOfTheExportQuestionStartsFromTheFirstPath) {
  char folder[] = "/tmp/qvrndXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  {
    KDR_Profile* profile = db_->GetProfile();
    const char* section = profile->GetSection();
    profile->SetSection(kExportOptionsSection);
    profile->SetString(kExportPathKey, (std::string(folder) + "/").c_str());
    profile->SetSection(section);
  }
  // A folder even root may not write in.
  const std::string refused[] = {"/proc/self/one.csv", "/proc/self/two.csv",
                                 "/proc/self/three.csv"};
  CExport* book = nullptr;
  std::string first;
  std::vector<std::string> started, cannotOpen, offered;
  std::vector<std::function<bool()>> steps = CommaExportOfEveryEntry(book);
  for (size_t round = 0; round < std::size(refused); ++round) {
    const std::string answer = refused[round];
    const bool last = round + 1 == std::size(refused);
    steps.insert(steps.end(), {
        [&, answer, round] {
          std::vector<Widget> shown = ShownExportFileDialogs(shell(), book);
          if (shown.empty()) return false;
          qv::Settle();
          Widget dialog = shown.back();
          std::string text = qv::FieldText(XmFileSelectionBoxGetChild(dialog, XmDIALOG_TEXT));
          started.push_back(text);
          if (round == 0) {
            // The path offered first is a file that can be written.
            first = text;
            std::ofstream(first) << "old text\n";
          }
          if (round == 2) qv::SaveScreenshot(None, "transfer-export-third-round");
          return TypeFileName(dialog, answer);
        },
        [&, answer] {
          std::vector<Widget> shown = ShownExportFileDialogs(shell(), book);
          return !shown.empty() && ConfirmFileName(shown.back(), answer);
        },
        [&] {
          Widget form = uidata::FindShownAlert();
          if (form == nullptr) return false;
          std::string message = uidata::ReadAlert(form).message;
          if (message.rfind("Cannot open", 0) != 0) return false;
          qv::Settle();
          cannotOpen.push_back(message);
          return uidata::ClickWidget(uidata::AlertButton(form, 1));
        },
        [&, last] {
          Widget form = uidata::FindShownAlert();
          if (form == nullptr) return false;
          std::string message = uidata::ReadAlert(form).message;
          if (message.find("Export file to directory") == std::string::npos) return false;
          qv::Settle();
          if (last) qv::SaveScreenshot(None, "transfer-export-third-question");
          offered.push_back(message);
          // No twice, then Yes.
          return uidata::ClickWidget(uidata::AlertButton(form, last ? 1 : 2));
        },
    });
  }
  UiScript user(steps);
  // The export done, the book closes as after OK.
  EXPECT_TRUE(CommandHooks::Get().runDialog(CommandDialog::kExportData, shell(), nullptr));
  EXPECT_TRUE(user.Finished()) << user.Done();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.rfind(std::string(folder) + "/", 0), 0u) << first;
  EXPECT_EQ(started, std::vector<std::string>(3, first));
  std::vector<std::string> cannot;
  for (const std::string& r : refused) cannot.push_back("Cannot open the file " + r + " for write!");
  EXPECT_EQ(cannotOpen, cannot);
  EXPECT_EQ(offered,
            std::vector<std::string>(3, "\nExport file to directory:\n\"" + first + "?\""));
  std::ifstream in(first);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line.rfind("\"Export Item\",", 0), 0u) << line;
  std::string cmd = "rm -rf '" + std::string(folder) + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// A vCalendar export of a week with a meeting whose notes (300 KB) pass
// what the file holds: the file has the others, and the run ends with the
// report naming that meeting and why; OK there closes it and the book.
TEST_F(TransferWindows, TheExportReportNamesTheMeetingLeftOut) {
  char folder[] = "/tmp/qvlngXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/maren.vcs";
  VELAPI_xEvendId id = qvtest::CreateEntry(*db_, {kMaren}, 18909180 + 1440, 60, "Tour notes");
  db_->EvInstCommentReplace({id, 1}, KDR_String(std::string(300 * 1024, 'n').c_str()));
  CExport* book = nullptr;
  std::string heading, rows;
  std::vector<std::function<bool()>> steps = {
      [] {
        CTransferDialog* kinds = Last<CTransferDialog>();
        if (kinds == nullptr || !Viewable(kinds->baseWidget())) return false;
        kinds->GetKindList()->SelectRow(4);  // "vCalendar File"
        return qv::Settle() && uidata::ClickWidget(XtNameToWidget(kinds->baseWidget(), "btn_Ok"));
      },
      [&] {
        book = Last<CExport>();
        return book != nullptr && Viewable(book->GetForm()) && qv::Settle() &&
               uidata::ClickWidget(book->GetCalendar()->Range().btn_AllEntries);
      },
      [&] {
        if (!XmToggleButtonGetState(book->GetCalendar()->Range().btn_AllEntries)) return false;
        return uidata::ClickWidget(book->OkButton());
      },
      [&] {
        std::vector<Widget> shown = ShownExportFileDialogs(shell(), book);
        return !shown.empty() && qv::Settle() && TypeFileName(shown.back(), file);
      },
      [&] {
        std::vector<Widget> shown = ShownExportFileDialogs(shell(), book);
        return !shown.empty() && ConfirmFileName(shown.back(), file);
      },
      [&] {
        CImportReport* report = Last<CImportReport>();
        if (report == nullptr || !Viewable(report->baseWidget())) return false;
        qv::Settle();
        heading = qv::LabelText(XtNameToWidget(report->baseWidget(), "*s_heading"));
        char* text = XmTextGetString(XtNameToWidget(report->baseWidget(), "*data_rows"));
        rows = text != nullptr ? text : "";
        XtFree(text);
        qv::SaveScreenshot(None, "transfer-export-report");
        return uidata::ClickWidget(XtNameToWidget(report->baseWidget(), "*btn_ok"));
      },
  };
  UiScript user(steps);
  EXPECT_TRUE(CommandHooks::Get().runDialog(CommandDialog::kExportData, shell(), nullptr));
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(heading, "These entries were left out of the export:");
  EXPECT_EQ(rows.rfind("Date\tEntry\tReason\n", 0), 0u) << rows;
  EXPECT_NE(rows.find("\tTour notes\ttext or notes over 65,535 characters\n"), std::string::npos)
      << rows;
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 2) << rows;
  std::ifstream in(file, std::ios::binary);
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_NE(written.str().find("SUMMARY:Weekly planning\r\n"), std::string::npos);
  EXPECT_EQ(written.str().find("Tour notes"), std::string::npos);
  std::string cmd = "rm -rf '" + std::string(folder) + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// Pasted or dropped text of several entries goes through the same preview
// (here one entry rejected, then Done) and the report.
TEST_F(TransferWindows, PastedEntriesArePreviewed) {
  const std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20270410T090000Z\r\nDTEND:20270410T100000Z\r\nSUMMARY:Kept\r\n"
      "END:VEVENT\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20270411T090000Z\r\nDTEND:20270411T100000Z\r\nSUMMARY:Dropped\r\n"
      "END:VEVENT\r\n"
      "BEGIN:VEVENT\r\nDTSTART:19850519T100000Z\r\nSUMMARY:Too early\r\nEND:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  KDR_OwnersMap owners;
  owners.Add(kMaren, VELAPI_Item{});
  CImportVCalDialog* preview = nullptr;
  std::vector<std::string> shown;
  UiScript user({
      [&] {
        preview = Last<CImportVCalDialog>();
        return preview != nullptr && Viewable(preview->GetForm());
      },
      [&] {
        shown.push_back(preview->GetTexts().title.GetBuffer());
        return qv::Settle() && uidata::ClickWidget(XtNameToWidget(preview->GetForm(), "btn_add"));
      },
      [&] {
        shown.push_back(preview->GetTexts().title.GetBuffer());
        return qv::Settle() && uidata::ClickWidget(XtNameToWidget(preview->GetForm(), "btn_done"));
      },
      [&] {
        CImportReport* report = Last<CImportReport>();
        if (report == nullptr || !Viewable(report->baseWidget())) return false;
        return uidata::ClickWidget(XtNameToWidget(report->baseWidget(), "btn_ok"));
      },
  });
  KDR_InStrStream in(text.data(), static_cast<uint32_t>(text.size()), KDR_BYTEORDER_HOST, 0);
  GetTransferServices()->ImportVCalendar(shell(), in, owners, 1, 1, 1, kImportFirstMinute,
                                         kImportLastMinute);
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(shown, (std::vector<std::string>{"Kept", "Dropped"}));
}

}  // namespace

namespace {

// Maren's meeting whose creator is no item the server knows.
class TransferWindowsNoCreator : public TransferWindows {
 protected:
  TransferWindowsNoCreator() {
    serverLines_ = {
        "event\tid=50:1\towner=300:1\tcreator=999:1\tclass=0\tlevel=0\tpriority=2"
        "\ttitle=Orphaned minutes",
        "instance\tevent=50:1\tnumber=1\tstart=18909300\tduration=30\tlocation=",
        "attendance\tevent=50:1\tinstance=1\tattendee=300:1\tstart=18909300\tduration=30"
        "\treminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0",
    };
  }
};

// A name that cannot be read while a line is built fails the run: OK
// leaves the export dialog open, with no box of its own, and no file is
// left with the meeting missing from it.
TEST_F(TransferWindowsNoCreator, AnEventWhoseCreatorCannotBeReadFailsTheExport) {
  char folder[] = "/tmp/qvnocXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/agenda.csv";
  ReportLog reports;
  CExport* book = nullptr;
  // The export asks over the active shell: the export dialog's.
  auto ShownExportDialogs = [&] {
    return ShownExportFileDialogs(shell(), book);
  };
  bool openAfterOk = false;
  std::vector<std::string> boxes;
  std::vector<std::function<bool()>> steps = CommaExportOfEveryEntry(book);
  steps.insert(steps.end(), {
      [&] {
        std::vector<Widget> shown = ShownExportDialogs();
        if (shown.empty()) return false;
        qv::Settle();
        Widget dialog = shown.back();
        XmTextFieldSetString(XmFileSelectionBoxGetChild(dialog, XmDIALOG_TEXT),
                             const_cast<char*>(file.c_str()));
        Widget ok = XmFileSelectionBoxGetChild(dialog, XmDIALOG_OK_BUTTON);
        Position x = 0, y = 0;
        XtVaGetValues(ok, XmNx, &x, XmNy, &y, nullptr);
        return qv::ClickAt(XtParent(ok), x + 8, y + 8);
      },
      [&] {
        // The run has ended once the file dialog is gone and the book's
        // loop runs again; a box shown meanwhile is read and closed.
        if (!ShownExportDialogs().empty()) return false;
        qv::Settle();
        if (Widget form = uidata::FindShownAlert()) {
          boxes.push_back(uidata::ReadAlert(form).message);
          uidata::ClickWidget(uidata::AlertButton(form, 1));
          return false;
        }
        openAfterOk = Viewable(book->GetForm());
        qv::SaveScreenshot(XtWindow(book->GetShell()), "transfer-export-failed-run");
        return uidata::ClickWidget(book->CancelButton());
      },
  });
  UiScript user(steps);
  EXPECT_FALSE(CommandHooks::Get().runDialog(CommandDialog::kExportData, shell(), nullptr));
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_TRUE(openAfterOk);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_TRUE(reports.entries.empty()) << reports.entries.front().module;
  struct stat st;
  EXPECT_NE(stat(file.c_str(), &st), 0) << "written without the meeting";
  std::string cmd = "rm -rf '" + std::string(folder) + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace

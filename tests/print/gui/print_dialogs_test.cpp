// The print dialogs as a user meets them: the agenda print dialog on a
// week of the sample agenda, a layout and a printer picked with the
// pointer, OK through "Print Status" into the stand-in lp or a typed file;
// the dialog's checks answered in their boxes; a printer configuration
// made in "Printer Setup". What was printed is read back by Ghostscript,
// what was chosen from the profile.
#include "tests/app/session/session_fixture.h"

#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "controls/CDateControl.h"
#include "controls/CFileSelectionField.h"
#include "controls/CScrolledText.h"
#include "controls/CTextField.h"
#include "controls/CU32ComboBox.h"
#include "print/dialogs/CAgendaPrint.h"
#include "print/dialogs/CAskForText.h"
#include "print/dialogs/CPrintStatus.h"
#include "print/dialogs/CPrintToFile.h"
#include "print/dialogs/CPrinterSetup.h"
#include "print/dialogs/CPrintingOptionsDialog.h"
#include "platform/epak/epak.h"
#include "print/options/CPrinterConfig.h"
#include "print/options/KDR_PrintingOptions.h"
#include "tests/prefdialogs/prefdialogs_fixture.h"
#include "tests/print/dialogs/fake_printers.h"
#include "tests/print/engine/ps_test_support.h"

namespace {

CAgendaPrint* s_print = nullptr;
CPrintStatus* s_status = nullptr;
CPrintToFile* s_file = nullptr;
CPrinterSetup* s_setup = nullptr;
CAskForText* s_ask = nullptr;
CPrintingOptionsDialog* s_options = nullptr;

void AddPrintResources() {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/app/resources/QuorvaneCalendar.ad");
  std::vector<std::string> lines;
  const char* classes[] = {"CDefaultPrint", "CAgendaPrint", "CPrintStatus",
                           "CPrinterSetup", "CPrintToFile", "CAskForText",
                           "CPrintingOptionsDialog"};
  for (std::string line; std::getline(in, line);)
    for (const char* c : classes)
      if (line.compare(0, std::strlen(c), c) == 0 &&
          (line[std::strlen(c)] == '.' || line[std::strlen(c)] == '*'))
        lines.push_back(line);
  lines.push_back("*btn_ok.labelString: OK");
  lines.push_back("*btn_cancel.labelString: Cancel");
  lines.push_back("*btn_help.labelString: Help");
  qv::AddResourceLines(lines);
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(dir + "/" + e->d_name);
    closedir(d);
  }
  return names;
}

bool Sensitive(Widget w) { return XtIsSensitive(w) != False; }

Widget Child(Widget form, const char* name) {
  return XtNameToWidget(form, (std::string("*") + name).c_str());
}

class PrintDialogs : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    AddPrintResources();
    KDR_PrintingOptions::ResetCurrent();
    CPrinterConfig::ResetCurrent();
    s_print = nullptr;
    s_status = nullptr;
    s_file = nullptr;
    s_setup = nullptr;
    s_ask = nullptr;
    CDefaultPrint::s_onCreated = [](CDefaultPrint* d) { s_print = dynamic_cast<CAgendaPrint*>(d); };
    CPrintStatus::s_onCreated = [](CPrintStatus* d) { s_status = d; };
    CPrintToFile::s_onCreated = [](CPrintToFile* d) { s_file = d; };
    CPrinterSetup::s_onCreated = [](CPrinterSetup* d) { s_setup = d; };
    CAskForText::s_onCreated = [](CAskForText* d) { s_ask = d; };
    s_options = nullptr;
    CPrintingOptionsDialog::s_onCreated = [](CPrintingOptionsDialog* d) { s_options = d; };
    CDefaultPrint::SetOptionsHook([](Widget parent, KDR_PagesToPrint* request) {
      CPrintingOptionsDialog::Run(parent, *request);
    });
    StartServer();
    SignOn();
    KDR_GenPrefsDlog::LoadGenPrefs(db_);
    KDR_CalPrefsDlog::LoadGenPrefs(db_);
  }
  void TearDown() override {
    CDefaultPrint::s_onCreated = nullptr;
    CPrintStatus::s_onCreated = nullptr;
    CPrintToFile::s_onCreated = nullptr;
    CPrinterSetup::s_onCreated = nullptr;
    CAskForText::s_onCreated = nullptr;
    CPrintingOptionsDialog::s_onCreated = nullptr;
    CDefaultPrint::SetOptionsHook(nullptr);
    KDR_PrintingOptions::ResetCurrent();
    CPrinterConfig::ResetCurrent();
    SessionTest::TearDown();
  }
  // The sample week, Monday 14 to Sunday 20 December 2026, as the week
  // view hands it over.
  KDR_PagesToPrint Week() {
    KDR_PagesToPrint request;
    BK_DATE monday{};
    BK_DateSet(&monday, 14, 11, 2026);
    request.SetWeekly(&monday, 1, 1);
    return request;
  }
  bool DialogShown() { return s_print != nullptr && Viewable(s_print->GetForm()); }
  // Print Status ran to its end: the status is pictured and its OK pressed.
  bool StatusDone(const std::string& picture, std::string* text) {
    if (s_status == nullptr || !Sensitive(s_status->GetOkButton()) ||
        !Viewable(s_status->GetOkButton()))
      return false;
    qv::SaveScreenshot(None, picture);
    KDR_String shown;
    s_status->GetStatusText()->GetText(shown);
    *text = shown.GetBuffer();
    // The text widget hands its lines back with CR LF ends.
    text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
    cancelSensitive_ = Sensitive(s_status->GetCancelButton());
    return uidata::ClickWidget(s_status->GetOkButton());
  }
  bool cancelSensitive_ = true;
};

// Alt+P's dialog on a week: the weekly page ticked, the group pages out of
// reach, the week's dates shown; "Four pages on one" picked with the
// pointer and OK: the sheets reach the stand-in lp, which answers with a
// request id, and the temporary file is gone.
TEST_F(PrintDialogs, AWeekPrintsThroughTheChosenLayoutToThePrinter) {
  FakePrinters fakes;
  KDR_PagesToPrint request = Week();
  std::string status;
  bool weekly = false, groupDaily = true, daily = true;
  std::string from, to;
  UiScript user({
      [&] { return DialogShown(); },
      [&] {
        qv::SaveScreenshot(None, "print-agenda-dialog");
        weekly = XmToggleButtonGetState(s_print->GetToggle(1));
        daily = XmToggleButtonGetState(s_print->GetToggle(0));
        groupDaily = Sensitive(s_print->GetToggle(6));
        KDR_String a, b;
        s_print->GetStartDate()->GetText(a);
        s_print->GetEndDate()->GetText(b);
        from = a.GetBuffer();
        to = b.GetBuffer();
        return PickWithPointer(s_print->GetLayoutCombo()->baseWidget(), 6);
      },
      [&] { return qv::Settle() && uidata::ClickWidget(Child(s_print->GetForm(), "btn_ok")); },
      [&] { return StatusDone("print-status", &status); },
  });
  CAgendaPrint::Print(shell(), &request, KDR_String("AgendaMaren Lindqvist"));
  ASSERT_TRUE(user.Finished()) << user.Done();
  EXPECT_TRUE(weekly);
  EXPECT_FALSE(daily);
  EXPECT_FALSE(groupDaily);
  EXPECT_NE(from.find("14"), std::string::npos) << from;
  EXPECT_NE(to.find("20"), std::string::npos) << to;
  EXPECT_FALSE(cancelSensitive_);
  EXPECT_EQ(ProfileKey(Slurp(profile_->GetFileName()), "PRINTOUT", "PR_LAYOUT"),
            "21070");
  std::vector<std::string> received = FilesIn(fakes.received);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(status.rfind("lp ", 0), 0u) << status;
  EXPECT_NE(status.find("request id is fake-42 (1 file(s))\nOperation Completed."),
            std::string::npos)
      << status;
  // The temporary file the command was given is gone after OK.
  std::string sent = status.substr(3, status.find('\n') - 3);
  EXPECT_FALSE(std::ifstream(sent).good()) << sent;
  qvprint::GsResult run = qvprint::RunGs("-sDEVICE=nullpage", "letter", received[0]);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  qvprint::GsResult box = qvprint::RunGs("-sDEVICE=bbox", "letter", received[0]);
  for (size_t at = box.output.find("%%BoundingBox:"); at != std::string::npos;
       at = box.output.find("%%BoundingBox:", at + 1)) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(std::sscanf(box.output.c_str() + at, "%%%%BoundingBox: %d %d %d %d", &x0, &y0, &x1,
                          &y1),
              4);
    EXPECT_GE(x0, 0);
    EXPECT_GE(y0, 0);
    EXPECT_LE(x1, 612);
    EXPECT_LE(y1, 792);
  }
  std::string text =
      qvprint::RunGs("-q -sDEVICE=txtwrite -sOutputFile=-", "letter", received[0]).output;
  for (const char* title : {"Weekly planning.", "Design review.", "Harbour call.", "Stand"})
    EXPECT_NE(text.find(title), std::string::npos) << title;
}

// "File(A4)" picked with the pointer: OK asks for the file with the name
// made from the window's, the typed path is written, and kept.
TEST_F(PrintDialogs, AFileConfigurationPrintsIntoTheTypedFile) {
  qvprint::ScratchDir dir;
  std::string target = dir.Path("week a4.ps");
  KDR_PagesToPrint request = Week();
  std::string proposed, status;
  UiScript user({
      [&] { return DialogShown(); },
      [&] { return PickWithPointer(s_print->GetPrinterCombo()->baseWidget(), 3); },
      [&] { return qv::Settle() && uidata::ClickWidget(Child(s_print->GetForm(), "btn_ok")); },
      [&] {
        if (s_file == nullptr || !Viewable(s_file->baseWidget())) return false;
        qv::SaveScreenshot(None, "print-select-file");
        KDR_String text;
        s_file->GetField()->GetText(text);
        proposed = text.GetBuffer();
        return TypeInto(Child(s_file->GetField()->baseWidget(), "edit_file"), target);
      },
      [&] { return qv::Settle() && uidata::ClickWidget(Child(s_file->baseWidget(), "btn_ok")); },
      [&] { return StatusDone("print-status-file", &status); },
  });
  CAgendaPrint::Print(shell(), &request, KDR_String("AgendaRoom 4.B"));
  ASSERT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(proposed, "AgendaRoom4B.ps");
  EXPECT_EQ(status, "");
  EXPECT_EQ(ProfileKey(Slurp(profile_->GetFileName()), "CONFIG", "PR_CONFIG"),
            "4173");
  qvprint::GsResult run = qvprint::RunGs("-sDEVICE=nullpage", "a4", target);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(qvprint::ReadFile(target).find("%!PS-Adobe-2.0"), std::string::npos);
}

// An end date before the start and a request without pages are refused
// in their boxes; the dialog stays open and Cancel prints nothing.
TEST_F(PrintDialogs, TheAgendaChecksKeepTheDialogOpen) {
  FakePrinters fakes;
  KDR_PagesToPrint request = Week();
  uidata::AlertAnswerer alerts({1, 1}, "print-agenda-check");
  bool open = false;
  UiScript user({
      [&] { return DialogShown(); },
      [&] {
        s_print->GetEndDate()->SetMinutes(s_print->GetStartDate()->GetMinutes() - 1440);
        return uidata::ClickWidget(Child(s_print->GetForm(), "btn_ok"));
      },
      [&] { return alerts.seen.size() == 1 && uidata::FindShownAlert() == nullptr; },
      [&] {
        s_print->GetEndDate()->SetMinutes(s_print->GetStartDate()->GetMinutes());
        return uidata::ClickWidget(s_print->GetToggle(1));
      },
      [&] { return qv::Settle() && uidata::ClickWidget(Child(s_print->GetForm(), "btn_ok")); },
      [&] { return alerts.seen.size() == 2 && uidata::FindShownAlert() == nullptr; },
      [&] {
        open = Viewable(s_print->GetForm());
        return uidata::ClickWidget(Child(s_print->GetForm(), "btn_cancel"));
      },
  });
  CAgendaPrint::Print(shell(), &request, KDR_String("Agenda"));
  ASSERT_TRUE(user.Finished()) << user.Done();
  ASSERT_EQ(alerts.seen.size(), 2u);
  EXPECT_EQ(alerts.seen[0].message, "Please enter a valid date interval.");
  EXPECT_EQ(alerts.seen[1].message, "No Agenda page to print!");
  EXPECT_TRUE(open);
  EXPECT_TRUE(FilesIn(fakes.received).empty());
  EXPECT_EQ(s_status, nullptr);
  // The caller's request is untouched.
  EXPECT_EQ(request.printWeekly, 1u);
}

// Setup... then New...: the name typed in the ask-for-text dialog makes a
// user configuration from the one shown; back in the print dialog it is
// the chosen printer.
TEST_F(PrintDialogs, SetupMakesANewConfiguration) {
  KDR_PagesToPrint request = Week();
  bool okWhileEmpty = true, builtInEditable = true;
  std::string chosen;
  UiScript user({
      [&] { return DialogShown(); },
      [&] { return uidata::ClickWidget(Child(s_print->GetForm(), "btn_setup")); },
      [&] {
        if (s_setup == nullptr || !Viewable(s_setup->baseWidget())) return false;
        qv::SaveScreenshot(None, "print-printer-setup");
        builtInEditable = Sensitive(s_setup->GetWidget("btn_rename"));
        return uidata::ClickWidget(s_setup->GetWidget("btn_new"));
      },
      [&] {
        if (s_ask == nullptr || !Viewable(s_ask->baseWidget())) return false;
        qv::SaveScreenshot(None, "print-ask-for-text");
        Widget text = s_ask->GetField()->baseWidget();
        XmTextFieldSetString(text, const_cast<char*>(""));
        return uidata::ClickWidget(text);
      },
      [&] {
        okWhileEmpty = Sensitive(s_ask->GetOkButton());
        return TypeText("   Floor 2");
      },
      [&] { return qv::Settle() && uidata::ClickWidget(s_ask->GetOkButton()); },
      [&] { return qv::Settle() && uidata::ClickWidget(s_setup->GetWidget("btn_ok")); },
      [&] {
        // Back in the print dialog once its list holds the new printer.
        if (s_print->GetPrinterCombo()->GetItemCount() != 5) return false;
        KDR_String text;
        uint16_t index = 0;
        if (s_print->GetPrinterCombo()->GetSelectedIndex(index))
          s_print->GetPrinterCombo()->GetItemText(index, text);
        chosen = text.GetBuffer();
        return uidata::ClickWidget(Child(s_print->GetForm(), "btn_cancel"));
      },
  });
  CAgendaPrint::Print(shell(), &request, KDR_String("Agenda"));
  ASSERT_TRUE(user.Finished()) << user.Done();
  EXPECT_FALSE(builtInEditable);
  EXPECT_FALSE(okWhileEmpty);
  EXPECT_EQ(chosen, "Floor 2");
  std::string profile = Slurp(profile_->GetFileName());
  EXPECT_EQ(ProfileKey(profile, "UPR1", "UPR_PRINTER_NAME"), "Floor 2");
  EXPECT_EQ(ProfileKey(profile, "UPR1", "UPR_COMMAND"), "lp");
  EXPECT_EQ(ProfileKey(profile, "CONFIG", "PR_CONFIG"), "1");
}

// Options... opens "Layout Options" on the week's own tab; every tab is
// pictured; New... names a layout from the shown one, and OK makes it the
// layout the print dialog then has chosen.
TEST_F(PrintDialogs, LayoutOptionsMakeANewLayout) {
  KDR_PagesToPrint request = Week();
  bool weeklyFirst = false, renameOff = false;
  std::string chosen;
  UiScript user({
      [&] { return DialogShown(); },
      [&] { return uidata::ClickWidget(Child(s_print->GetForm(), "btn_options")); },
      [&] {
        if (s_options == nullptr || !Viewable(s_options->GetForm())) return false;
        Widget stack = Child(s_options->GetForm(), "tabStack");
        weeklyFirst = XiTabStackGetCurrentTab(stack) == s_options->GetTab(KDR_PrintOptionsDialog::kWeekly);
        renameOff = !Sensitive(Child(s_options->GetForm(), "btn_rename"));
        const char* names[] = {"daily", "weekly", "monthly", "multiweek",
                               "daylist", "tasklist", "fonts", "margins"};
        for (int i = 0; i < KDR_PrintOptionsDialog::kPages; ++i) {
          XiTabStackSelectTab(stack, s_options->GetTab(i), True);
          qv::Settle();
          qv::SaveScreenshot(None, std::string("print-layout-options-") + names[i]);
        }
        return uidata::ClickWidget(Child(s_options->GetForm(), "btn_new"));
      },
      [&] {
        if (s_ask == nullptr || !Viewable(s_ask->baseWidget())) return false;
        XmTextFieldSetString(s_ask->GetField()->baseWidget(), const_cast<char*>(""));
        return uidata::ClickWidget(s_ask->GetField()->baseWidget());
      },
      [&] { return TypeText("Mine"); },
      [&] { return qv::Settle() && uidata::ClickWidget(s_ask->GetOkButton()); },
      [&] {
        if (Sensitive(Child(s_options->GetForm(), "btn_rename")) == false) return false;
        return qv::Settle() && uidata::ClickWidget(Child(s_options->GetForm(), "btn_ok"));
      },
      [&] {
        if (s_print->GetLayoutCombo()->GetItemCount() != 25) return false;
        KDR_String text;
        uint16_t index = 0;
        if (s_print->GetLayoutCombo()->GetSelectedIndex(index))
          s_print->GetLayoutCombo()->GetItemText(index, text);
        chosen = text.GetBuffer();
        return uidata::ClickWidget(Child(s_print->GetForm(), "btn_cancel"));
      },
  });
  CAgendaPrint::Print(shell(), &request, KDR_String("Agenda"));
  ASSERT_TRUE(user.Finished()) << user.Done();
  EXPECT_TRUE(weeklyFirst);
  EXPECT_TRUE(renameOff);
  EXPECT_EQ(chosen, "Mine");
  std::string profile = Slurp(profile_->GetFileName());
  EXPECT_EQ(ProfileKey(profile, "PR1", "PR_LAYOUTNAME"), "Mine");
  EXPECT_EQ(ProfileKey(profile, "PRINTOUT", "PR_LAYOUT"), "1");
}

// A window-manager close of "Print Status" while sheets are still being
// written stops the run as Cancel does: the partly written file is removed,
// the one the user named included, and nothing reaches a printer command.
TEST_F(PrintDialogs, ClosingPrintStatusWhileWritingCancels) {
  FakePrinters fakes;
  qvprint::ScratchDir dir;
  std::string target = dir.Path("year.ps");
  profile_->SetSection("CONFIG");
  profile_->SetUShort("PR_CONFIG", 4173);
  KDR_PagesToPrint request;
  BK_DATE first{};
  BK_DateSet(&first, 1, 0, 2026);
  BK_DATE last{};
  BK_DateSet(&last, 31, 11, 2026);
  request.SetLayoutRange(21001, &first, &last);  // a year of daily pages
  int written = -1;
  UiScript user({
      [&] { return DialogShown(); },
      [&] { return uidata::ClickWidget(Child(s_print->GetForm(), "btn_ok")); },
      [&] {
        if (s_file == nullptr || !Viewable(s_file->baseWidget())) return false;
        return TypeInto(Child(s_file->GetField()->baseWidget(), "edit_file"), target);
      },
      [&] { return qv::Settle() && uidata::ClickWidget(Child(s_file->baseWidget(), "btn_ok")); },
      [&] {
        if (s_status == nullptr || !Viewable(s_status->GetOkButton())) return false;
        if (s_status->GetDriver().sheetsPrinted < 2) return false;
        written = s_status->GetDriver().sheetsPrinted;
        uidata::SendDeleteWindow(s_status->GetShell());
        return true;
      },
  });
  CAgendaPrint::Print(shell(), &request, KDR_String("Agenda"));
  ASSERT_TRUE(user.Finished()) << user.Done();
  EXPECT_GE(written, 2);
  EXPECT_LT(written, 300);
  EXPECT_TRUE(FilesIn(fakes.received).empty());
  EXPECT_FALSE(std::ifstream(target).good());
  std::vector<std::string> left;
  for (const std::string& f : FilesIn(home_ + "/.QuorvaneCalendar/cache"))
    if (f.find("qvtmp") != std::string::npos) left.push_back(f);
  EXPECT_TRUE(left.empty()) << left[0];
}

}  // namespace

// The address-book print dialog under Xvfb: "3 columns", "Column Fields"
// and "Marked Entries" chosen with the pointer reach the preview's layout
// options and are offered again by the next dialog of the run; an entries
// request shows no entries box and the fields box at the frame's left.
#include "tests/app/session/session_fixture.h"

#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "controls/CU32ComboBox.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "print/dialogs/CAddrBookPrint.h"
#include "print/options/CPrinterConfig.h"
#include "print/options/KDR_PagesToPrint.h"
#include "print/options/KDR_PrintingOptions.h"
#include "tests/prefdialogs/prefdialogs_fixture.h"

namespace {

// Set by the creation hook. The script steps need it because they run while the print call is
// still busy with the dialog and has returned nothing yet. It is not cleared when a dialog closes.
CAddrBookPrint* s_dialog = nullptr;

// Takes from the application's resource file only the lines that begin with the dialog's name, 14
// letters, followed by "." or "*", hence the 15 characters compared.
void AddResources() {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/app/resources/QuorvaneCalendar.ad");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, 15, "CAddrBookPrint.") == 0 || line.compare(0, 15, "CAddrBookPrint*") == 0)
      lines.push_back(line);
  lines.push_back("*btn_ok.labelString: OK");
  lines.push_back("*btn_cancel.labelString: Cancel");
  lines.push_back("*btn_help.labelString: Help");
  qv::AddResourceLines(lines);
}

// The leading "*" finds the widget at any depth below the form, so the tests need not know the
// boxes in between.
Widget Child(Widget form, const char* name) {
  return XtNameToWidget(form, (std::string("*") + name).c_str());
}

// The 9s are values that a toggle cannot deliver, so options that were never passed on fail the
// test. A requestId of 0 means that the preview has not been called.
struct Seen {
  uint32_t columns = 0, marked = 9, fields = 9;
  int32_t requestId = 0;
};

class AddrBookPrint : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    AddResources();
    KDR_PrintingOptions::ResetCurrent();
    CPrinterConfig::ResetCurrent();
    s_dialog = nullptr;
    // Must be in place before a dialog is opened, since it is the only way the tests get hold of
    // one.
    CAddrBookPrint::s_onCreated = [](CAddrBookPrint* d) { s_dialog = d; };
    StartServer();
    SignOn();
    KDR_GenPrefsDlog::LoadGenPrefs(db_);
    KDR_CalPrefsDlog::LoadGenPrefs(db_);
  }
  void TearDown() override {
    CAddrBookPrint::s_onCreated = nullptr;
    // Cleared here and not in the test that sets it, so the hook also goes away when an assertion
    // ends that test early.
    CDefaultPrint::SetPreviewHook(nullptr);
    KDR_PrintingOptions::ResetCurrent();
    CPrinterConfig::ResetCurrent();
    SessionTest::TearDown();
  }
  bool Shown() { return s_dialog != nullptr && Viewable(s_dialog->GetForm()); }
};

TEST_F(AddrBookPrint, ChoicesReachThePreviewAndAreOfferedAgain) {
  // Static because the hook captures nothing and could not reach a local variable; the assignment
  // below clears what an earlier run of the test left.
  static Seen seen;
  seen = Seen();
  CDefaultPrint::SetPreviewHook([](Widget, KDR_PrintingOptions* o, KDR_PagesToPrint* r, int32_t,
                                   int32_t, int) {
    seen.columns = o->abColumns;
    seen.marked = o->abMarkedEntriesOnly;
    seen.fields = o->abColumnFieldsOnly;
    seen.requestId = r->requestId;
  });
  KDR_PagesToPrint request;
  request.SetAddressBookView(nullptr, 0, 0);
  // Each step is tried until it returns true, and then the next one follows. A step that only
  // tests a condition, such as the one on requestId, therefore waits for it.
  UiScript user({
      [&] { return Shown(); },
      [&] {
        qv::SaveScreenshot(None, "print-addrbook-dialog");
        // The index counts from 0, so 2 is the third entry: three columns in the options, and
        // index 2 again in the next dialog.
        return PickWithPointer(s_dialog->GetColumnsCombo()->baseWidget(), 2);
      },
      [&] { return qv::Settle() && uidata::ClickWidget(s_dialog->GetToggle(1)); },
      [&] { return qv::Settle() && uidata::ClickWidget(s_dialog->GetToggle(3)); },
      [&] { return qv::Settle() && uidata::ClickWidget(Child(s_dialog->GetForm(), "btn_preview")); },
      [&] { return seen.requestId != 0; },
      [&] { return uidata::ClickWidget(Child(s_dialog->GetForm(), "btn_cancel")); },
  });
  // Returns only after the script has cancelled the dialog, so the script has to be set up first.
  CAddrBookPrint::PrintAs(shell(), &request, KDR_String("My Contacts"));
  ASSERT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(seen.requestId, 22700);
  EXPECT_EQ(seen.columns, 3u);
  EXPECT_EQ(seen.marked, 1u);
  EXPECT_EQ(seen.fields, 1u);

  // The next dialog of the run offers them again, though the last one was
  // cancelled.
  bool marked = false, columnFields = false;
  uint16_t index = 9;
  UiScript again({
      [&] { return Shown(); },
      [&] {
        marked = XmToggleButtonGetState(s_dialog->GetToggle(1));
        columnFields = XmToggleButtonGetState(s_dialog->GetToggle(3));
        s_dialog->GetColumnsCombo()->GetSelectedIndex(index);
        return uidata::ClickWidget(Child(s_dialog->GetForm(), "btn_cancel"));
      },
  });
  // Without this, Shown() would be asked about the dialog that has just been closed.
  s_dialog = nullptr;
  CAddrBookPrint::PrintAs(shell(), &request, KDR_String("My Contacts"));
  ASSERT_TRUE(again.Finished()) << again.Done();
  EXPECT_TRUE(marked);
  EXPECT_TRUE(columnFields);
  EXPECT_EQ(index, 2);
}

// The selected entries: no choice of entries; the fields box moves to the
// frame's left edge.
TEST_F(AddrBookPrint, AnEntriesRequestOffersNoChoiceOfEntries) {
  KDR_PagesToPrint request;
  request.SetAddressBookEntries(nullptr, 0);
  // Both start with values the test does not accept, so it fails if the step never runs.
  bool entriesManaged = true;
  Position fieldsX = 0;
  UiScript user({
      [&] { return Shown(); },
      [&] {
        qv::SaveScreenshot(None, "print-addrbook-entries-dialog");
        entriesManaged = XtIsManaged(s_dialog->GetEntriesBox()) != False;
        // XtVaGetValues writes through the address without knowing the type, so the variable must
        // be a Position and not an int.
        XtVaGetValues(s_dialog->GetFieldsBox(), XmNx, &fieldsX, nullptr);
        return uidata::ClickWidget(Child(s_dialog->GetForm(), "btn_cancel"));
      },
  });
  CAddrBookPrint::Print(shell(), &request);
  ASSERT_TRUE(user.Finished()) << user.Done();
  EXPECT_FALSE(entriesManaged);
  EXPECT_EQ(fieldsX, 10);
}

}  // namespace

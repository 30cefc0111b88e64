// Export Data... and Import Data... in the program, signed in to calserver
// as Maren: File, Export Data... with the kind dialog and the tab dialog
// writes her agenda to a file in the folder of her last export; File,
// Import Data... reads it back through the preview, and a phone's file
// with a value it cannot take ends with the report. What was made is read
// back over a second connection.
#include "tests/platform/guisupport/gui_test.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lib/api/api_attach.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_export.h"
#include "lib/vobject/vcal_writer.h"
#include "tests/data/entry_support.h"
#include "tests/program/program_support.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/vobject/realworld_support.h"

namespace {

using qvprog::Child;
using qvprog::TempHome;

class TransferProgram : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    clickTime_ = qvprog::UseProgramClickTime();
    ASSERT_FALSE(home_.path.empty());
    out_ = home_.path + "/out/";
    ASSERT_EQ(mkdir(out_.c_str(), 0700), 0);
    server_.reset(new qvprog::SampleServer(home_.path,
                                           "[EXPORTCALOPTIONS]\nExportPath = " + out_ + "\n"));
    ASSERT_NE(server_->port, 0);
  }
  void TearDown() override {
    server_.reset();
    qvprog::RestoreClickTime(clickTime_);
    GuiTest::TearDown();
  }
  static bool Gone(const std::string& text) {
    return qv::WaitUntil([&] { return qvprog::WindowsNamed(text).empty(); }, 15000);
  }
  // File, then the item of the mnemonic.
  static void FileMenu(unsigned long agenda, const std::string& key) {
    ASSERT_TRUE(qvprog::ClickIn(agenda, 20, 16));
    qvprog::SettleProgram();
    qv::Xdotool({"key", key});
    qvprog::SettleProgram();
  }
  // File, Export Data...: the kind dialog and the tab dialog each taken
  // as it opens (Return), then the file dialog that follows; each pictured
  // when `pictures` names them ("-kind", "-tabs", "-file" after it).
  static unsigned long ExportFileDialog(Child& child, unsigned long agenda,
                                        const std::string& pictures = "") {
    FileMenu(agenda, "o");
    unsigned long files = 0;
    const struct {
      const char* title;
      const char* picture;
    } steps[] = {{"Export", "-kind"}, {"Export", "-tabs"}, {"File Selection", "-file"}};
    for (const auto& step : steps) {
      unsigned long window = qvprog::WaitForWindowNamed(step.title, child);
      EXPECT_NE(window, 0u) << step.title << " " << qvprog::ReadText(child.output);
      if (window == 0) return 0;
      qvprog::SettleProgram();
      if (!pictures.empty()) qv::SaveScreenshot(None, pictures + step.picture);
      if (step.picture == steps[2].picture) {
        files = window;
      } else {
        EXPECT_TRUE(qvprog::TypeKeysIn(window, {"Return"}));
        qvprog::SettleProgram();
      }
    }
    return files;
  }
  // Waits for the report window of `title`, pictures it and closes it
  // with Return.
  static void CloseReport(Child& child, const std::string& title, const std::string& picture) {
    unsigned long report = qvprog::WaitForWindowNamed(title, child);
    ASSERT_NE(report, 0u) << qvprog::ReadText(child.output);
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, picture);
    ASSERT_TRUE(qvprog::TypeKeysIn(report, {"Return"}));
    ASSERT_TRUE(Gone(title));
  }
  std::vector<std::string> Files(const std::string& suffix) const {
    std::vector<std::string> names;
    DIR* d = opendir(out_.c_str());
    while (dirent* e = d != nullptr ? readdir(d) : nullptr) {
      std::string n = e->d_name;
      if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
        names.push_back(n);
    }
    if (d != nullptr) closedir(d);
    return names;
  }
  // Types a path into the file dialog's selection field and confirms.
  static void ChooseFile(unsigned long dialog, const std::string& path) {
    ASSERT_TRUE(qvprog::TypeKeysIn(dialog, {"ctrl+slash", "BackSpace"}));
    qv::Xdotool({"type", path});
    qv::Xdotool({"key", "Return"});
  }

  // A session of Maren's own, beside the program's, for `use`.
  template <class Use>
  void AsMaren(Use use) {
    BA_PTR session = nullptr;
    std::string profile = home_.path + "/second.ini";
    std::ofstream(profile) << "[BKSCHED]\nhost = 127.0.0.1\nso_force_af_inet = TRUE\nservice = "
                           << server_->port << "\nerrlog = FALSE\ntr_timeout = 20\n";
    ASSERT_EQ(ConnectAndSignOn(&session, profile, kMaren, kMarenPassword), 0u);
    use(session);
    DisconnectFromSerice(&session);
  }
  // Maren's agenda read through a session of its own, as vCalendar text.
  std::string AgendaText() {
    std::string text;
    AsMaren([&](BA_PTR session) { text = AgendaText(session); });
    return text;
  }
  static std::string AgendaText(BA_PTR session) {
    ParseTreeHandle* tree = nullptr;
    uint32_t count = 0;
    EXPECT_EQ(vCal_ExportAllEventTodo(&tree, session, &kMaren, 44940, 24674700, nullptr,
                                      VCAL_EXPORT_ALL, nullptr, &count, "1.0"),
              0u);
    std::string text;
    if (tree != nullptr) {
      vCal_ParseTreeToStreamPutEx(tree, &text, Put, "1.0", "test", nullptr);
      DestroyParseTree(&tree);
    }
    return text;
  }
  static uint32_t Put(void* stream, int byte) {
    static_cast<std::string*>(stream)->push_back(static_cast<char>(byte));
    return 0;
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  TempHome home_;
  std::unique_ptr<qvprog::SampleServer> server_;
  int clickTime_ = 0;
  std::string out_;
};

TEST_F(TransferProgram, ExportAndImportFromTheFileMenu) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/log");
  unsigned long agenda = qvprog::SignInAsMaren(child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);

  // Export: the kind dialog offers the vCalendar file first time; then the
  // tab dialog; OK asks for the file, starting in the remembered folder.
  unsigned long files = ExportFileDialog(child, agenda, "exchange-export");
  ASSERT_NE(files, 0u);
  ASSERT_TRUE(qvprog::TypeKeysIn(files, {"Return"}));
  ASSERT_TRUE(Gone("Export")) << qvprog::ReadText(child.output);
  std::vector<std::string> written = Files(".vcs");
  ASSERT_EQ(written.size(), 1u);
  std::string text = qvprog::ReadText(out_ + written[0]);
  EXPECT_EQ(text.find("BEGIN:VCALENDAR\r\nPRODID:-//Quorvane Calendar\r\n"), 0u) << text;
  EXPECT_NE(text.find("SUMMARY:Weekly planning"), std::string::npos) << text;

  // Import the file back: the kind dialog, the file, the tab dialog, then
  // the preview of its entries: one looked at in detail, then all added.
  FileMenu(agenda, "m");
  unsigned long kinds = qvprog::WaitForWindowNamed("Import", child);
  ASSERT_NE(kinds, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(kinds, {"Return"}));
  files = qvprog::WaitForWindowNamed("File Selection", child);
  ASSERT_NE(files, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  ChooseFile(files, out_ + written[0]);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "exchange-import-file");
  unsigned long tabs = qvprog::WaitForWindowNamed("Import", child);
  ASSERT_NE(tabs, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "exchange-import-tabs");
  ASSERT_TRUE(qvprog::TypeKeysIn(tabs, {"Return"}));
  unsigned long preview = qvprog::WaitForWindowNamed("vCalendar Import", child);
  ASSERT_NE(preview, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "exchange-import-preview");
  ASSERT_TRUE(qvprog::ClickIn(preview, 483, 338));  // View
  unsigned long details = qvprog::WaitForWindowNamed("Entry Details", child);
  ASSERT_NE(details, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "exchange-import-details");
  ASSERT_TRUE(qvprog::TypeKeysIn(details, {"Return"}));
  ASSERT_TRUE(Gone("Entry Details"));
  ASSERT_TRUE(qvprog::ClickIn(preview, 160, 388));  // Add All
  ASSERT_TRUE(Gone("vCalendar Import"));
  // All was taken: a box says how many entries were added.
  unsigned long added = qvprog::WaitForWindowNamed("Import Finished", child);
  ASSERT_NE(added, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(qvprog::TypeKeysIn(added, {"Return"}));
  ASSERT_TRUE(Gone("Import Finished"));
  ASSERT_TRUE(Gone("Import")) << qvprog::ReadText(child.output);

  // A phone's file with one entry: no preview; the report lists the value
  // it left out. The file is one of the real-world files beside the source
  // tree, found as the other real-world tests find them.
  const std::string realFiles = realworld::Folder();
  if (realFiles.empty()) GTEST_SKIP() << realworld::kMissing;
  FileMenu(agenda, "m");
  kinds = qvprog::WaitForWindowNamed("Import", child);
  ASSERT_NE(kinds, 0u);
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(kinds, {"Return"}));
  files = qvprog::WaitForWindowNamed("File Selection", child);
  ASSERT_NE(files, 0u);
  qvprog::SettleProgram();
  ChooseFile(files, realFiles + "/vcs/gammu__se-p990.vcs");
  tabs = qvprog::WaitForWindowNamed("Import", child);
  ASSERT_NE(tabs, 0u);
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(tabs, {"Return"}));
  ASSERT_NO_FATAL_FAILURE(CloseReport(child, "Import Report", "exchange-import-report"));
  ASSERT_TRUE(Gone("Import"));

  // Over a second connection: the sample week's entries are there twice
  // (the imported copies beside the originals), the phone's repeating one too.
  std::string agendaText = AgendaText();
  EXPECT_EQ(Count(agendaText, "SUMMARY:Weekly planning\r\n"), 2u) << agendaText;
  EXPECT_GT(Count(agendaText, "SUMMARY:Test appointment\r\n"), 0u) << agendaText;

  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

// A file of one event has no preview; once it is added the user is told
// so, and does not import it a second time to see whether it worked.
TEST_F(TransferProgram, ImportOfOneEventSaysItWasAdded) {
  const std::string file = out_ + "dentist.vcs";
  std::ofstream(file, std::ios::binary)
      << "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\n"
         "SUMMARY:Dentist appointment\r\nDTSTART:20261216T090000Z\r\n"
         "DTEND:20261216T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  Child child = qvprog::Start({}, home_.path, home_.path + "/log");
  unsigned long agenda = qvprog::SignInAsMaren(child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);

  FileMenu(agenda, "m");
  unsigned long kinds = qvprog::WaitForWindowNamed("Import", child);
  ASSERT_NE(kinds, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(kinds, {"Return"}));
  unsigned long files = qvprog::WaitForWindowNamed("File Selection", child);
  ASSERT_NE(files, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  ChooseFile(files, file);
  unsigned long tabs = qvprog::WaitForWindowNamed("Import", child);
  ASSERT_NE(tabs, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(tabs, {"Return"}));

  unsigned long added = qvprog::WaitForWindowNamed("Import Finished", child);
  ASSERT_NE(added, 0u) << qvprog::ReadText(child.output);
  EXPECT_TRUE(qvprog::WindowsNamed("vCalendar Import").empty());
  EXPECT_TRUE(qvprog::WindowsNamed("Import Report").empty());
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "exchange-import-one-added");
  ASSERT_TRUE(qvprog::TypeKeysIn(added, {"Return"}));
  ASSERT_TRUE(Gone("Import Finished"));
  ASSERT_TRUE(Gone("Import")) << qvprog::ReadText(child.output);

  // The one entry the box spoke of is in the agenda, once.
  std::string agendaText = AgendaText();
  EXPECT_EQ(Count(agendaText, "SUMMARY:Dentist appointment\r\n"), 1u) << agendaText;

  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

// A meeting whose notes (300 KB) pass what a vCalendar field holds is left
// out of the exported file; the others are in it, and the export ends with
// a report that names the one left out and why.
TEST_F(TransferProgram, AnExportNamesTheMeetingItLeftOut) {
  // The sample's Weekly planning starts at this minute; two more meetings
  // follow it on the next days, one with notes too long for the file.
  const uint32_t planning = 18909180;
  AsMaren([&](BA_PTR session) {
    const struct {
      const char* title;
      uint32_t start;
      size_t notes;
    } meetings[] = {{"Tour notes", planning + 1440, 300 * 1024},
                    {"Short notes", planning + 2 * 1440, 200}};
    for (const auto& m : meetings) {
      VELAPI_xEvendId id = qvtest::CreateEntryOver(session, {kMaren}, {m.start}, 60, m.title);
      VELAPI_xInstanceId instance = {id, 1};
      uint32_t stringId = 0;
      const std::string notes(m.notes, 'n');
      ASSERT_EQ(EvInstCommentReplace(session, 0, &instance, notes.c_str(), &stringId), 0u);
    }
  });
  Child child = qvprog::Start({}, home_.path, home_.path + "/log");
  unsigned long agenda = qvprog::SignInAsMaren(child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);

  unsigned long files = ExportFileDialog(child, agenda);
  ASSERT_NE(files, 0u);
  ASSERT_TRUE(qvprog::TypeKeysIn(files, {"Return"}));

  ASSERT_NO_FATAL_FAILURE(CloseReport(child, "Export Report", "exchange-export-report"));
  // The export stands: the book closes as after any export.
  ASSERT_TRUE(Gone("Export")) << qvprog::ReadText(child.output);
  std::vector<std::string> written = Files(".vcs");
  ASSERT_EQ(written.size(), 1u);
  const std::string text = qvprog::ReadText(out_ + written[0]);
  EXPECT_NE(text.find("SUMMARY:Weekly planning\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("SUMMARY:Short notes\r\n"), std::string::npos);
  EXPECT_EQ(text.find("SUMMARY:Tour notes"), std::string::npos);

  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

}  // namespace

/*
 * Holds the set-up, tear-down and server start that PeopleGuiTest's tests share. SetUp feeds the
 * fallback resources to the test program before creating the application object, and StartServer
 * then brings up calserver, the profile made from it and the database over that profile. TearDown
 * takes these down again, the database first.
 */
#include "tests/people/gui_fixture.h"

#include "app/CFallbackResources.h"
#include "people/CNameCtrl.h"

void PeopleGuiTest::SetUp() {
  qv::GuiTest::SetUp();
  if (HasFatalFailure()) return;
  // The program's lines, anchored at this program's class instead.
  std::vector<std::string> lines;
  for (int i = 0; fallback[i] != nullptr; ++i) {
    std::string line = fallback[i];
    // Both prefixes are 17 characters long, so "QuorvaneCalendar*x" and "QuorvaneCalendar.x" each
    // become "*x".
    if (line.compare(0, 17, "QuorvaneCalendar*") == 0 ||
        line.compare(0, 17, "QuorvaneCalendar.") == 0)
      line = "*" + line.substr(17);
    lines.push_back(line);
  }
  qv::AddResourceLines(lines);
  application_ = new CApplication(shell(), app(), 0, nullptr);
  CNameCtrl::RegisterActions(app());
}

void PeopleGuiTest::TearDown() {
  if (db_ != nullptr) {
    // A thrown int is swallowed here so that the deletes below still run.
    try {
      db_->Disconnect();
    } catch (int) {
    }
    delete db_;
    db_ = nullptr;
  }
  profile_.reset();
  server_.reset();
  delete application_;
  application_ = nullptr;
  qv::GuiTest::TearDown();
}

void PeopleGuiTest::StartServer(const std::string& profileLines) {
  server_.reset(new CalServer({"--clock", std::to_string(kClock)}));
  ASSERT_TRUE(server_->Start());
  profile_.reset(new CMotifProfile(KDR_String(server_->Profile(false, profileLines).c_str())));
  db_ = new PeopleDatabase(profile_.get());
}

std::string PeopleGuiTest::Key(const char* key) {
  KDR_String value;
  profile_->SetSection("BKSCHED");
  static_cast<KDR_ProfileBase*>(profile_.get())->GetString(key, value, "<none>");
  return value.GetBuffer();
}

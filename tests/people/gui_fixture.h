// The Motif side's ground: the GUI fixture's shell with the application
// object on it, the fallback resources of the program (anchored at the test
// program's class), calserver and the database over a profile of the
// test's own.
#ifndef QV_TESTS_PEOPLE_GUI_FIXTURE_H
#define QV_TESTS_PEOPLE_GUI_FIXTURE_H

#include "tests/platform/guisupport/gui_test.h"

#include <memory>
#include <string>
#include <vector>

#include "app/CApplication.h"
#include "foundation/CMotifProfile.h"
#include "tests/people/people_fixture.h"

class PeopleGuiTest : public qv::GuiTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // calserver with its sample, the profile with these extra lines.
  void StartServer(const std::string& profileLines = "");
  std::string Key(const char* key);

  CApplication* application_ = nullptr;
  std::unique_ptr<CalServer> server_;
  std::unique_ptr<CMotifProfile> profile_;
  PeopleDatabase* db_ = nullptr;
};

#endif

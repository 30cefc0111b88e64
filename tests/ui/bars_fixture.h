// Ground for the tool-bar and status-bar tests: the real application object
// with a chosen tool-box look and an icon table that records which icons
// were drawn on which background, and plain main windows over the real
// CWindow, deleted by the fixture.
#ifndef QV_TESTS_UI_BARS_FIXTURE_H
#define QV_TESTS_UI_BARS_FIXTURE_H

#include "tests/platform/guisupport/gui_test.h"

#include <X11/IntrinsicP.h>
#include <Xm/Xm.h>
#include <stdlib.h>

#include <string>
#include <utility>
#include <vector>

#include "app/CApplication.h"
#include "foundation/KDR_DataServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_TextProfile.h"
#include "foundation/KDR_TimeZones.h"
#include "foundation/KDR_String.h"
#include "ui/CIconTable.h"
#include "ui/CStatusBar.h"
#include "ui/CWindow.h"

// The real icon table, recording every picture made on a background.
class RecordingIconTable : public CIconTable {
 public:
  Pixmap GetIconOnBackground(int id, Pixel background) override {
    drawn.emplace_back(id, background);
    given.push_back(CIconTable::GetIconOnBackground(id, background));
    return given.back();
  }
  std::vector<std::pair<int, Pixel>> drawn;
  std::vector<Pixmap> given;  // the pictures answered, in order
};

// The clock and time zone of a session: the local clock, zone "UCT" of the
// test zone file. Installed while it lives.
class LocalClock : public KDR_DataServices {
 public:
  LocalClock()
      : file_(std::string(QV_TEST_DATA_DIR) + "/bars_timezone.ini"),
        profile_(KDR_String(file_.c_str())) {
    KDR_SetDataServices(this);
    zones_ = new KDR_TimeZones(this);
    zones_->SetTimeZone("UCT");
  }
  ~LocalClock() override {
    delete zones_;
    KDR_SetDataServices(nullptr);
  }
  uint32_t GetServerTimeDiv60() override {
    return KDR_DateAndTime::GetUnixOffsetSeconds() / 60;
  }
  uint32_t TimeStampGetCurrent() override {
    return KDR_DateAndTime::GetUnixOffsetSeconds();
  }
  KDR_ProfileBase* GetTimeZoneProfile() override { return &profile_; }
  KDR_TimeZones* GetTimeZones() override { return zones_; }
  void TimeZoneRulesGet(const KDR_String& zoneName, BK_TZRULES* out) override {
    BK_TZRulesCreate(out, file_.c_str(), zoneName.GetBuffer());
  }
  void UserTimeZoneIndexUpdate(uint8_t) override {}

 private:
  std::string file_;
  CMotifTextProfile profile_;
  KDR_TimeZones* zones_ = nullptr;
};

class BarsApplication : public CApplication {
 public:
  BarsApplication(Widget topLevel, XtAppContext context, bool quorvane)
      : CApplication(topLevel, context, 0, nullptr), quorvane_(quorvane) {
    icons.Init(topLevel);
  }
  CIconTable* GetIconTable() override { return &icons; }
  bool UseQuorvaneGUI() override { return quorvane_; }

  RecordingIconTable icons;

 private:
  bool quorvane_;
};

class BarsWindow : public CWindow {
 public:
  BarsWindow() : CWindow("BarsWindow") {}
};

class BarsTest : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    char dir[] = "/tmp/qvbarsXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    home_ = dir;
    if (const char* old = getenv("HOME")) oldHome_ = old;
    setenv("HOME", home_.c_str(), 1);
    XtVaSetValues(shell(), XmNwidth, 200, XmNheight, 100, nullptr);
    ASSERT_TRUE(qv::ShowAndWait(shell()));
    clock_ = new LocalClock();
    app_ = new BarsApplication(shell(), app(), true);
  }
  void TearDown() override {
    for (BarsWindow* w : windows_) delete w;
    windows_.clear();
    CStatusBar::StopClock();
    delete app_;
    app_ = nullptr;
    delete clock_;
    clock_ = nullptr;
    qv::ProcessPending();
    GuiTest::TearDown();
    std::string cmd = "rm -rf '" + home_ + "'";
    int ignored = system(cmd.c_str());
    (void)ignored;
    if (!oldHome_.empty()) setenv("HOME", oldHome_.c_str(), 1);
  }

  // A new application object with the other look (no window may be open).
  void UseLook(bool quorvane) {
    delete app_;
    app_ = new BarsApplication(shell(), app(), quorvane);
  }

  // A main window, created, shown and mapped.
  BarsWindow* Open(bool show = true) {
    BarsWindow* w = new BarsWindow();
    w->create(shell());
    windows_.push_back(w);
    if (show) {
      w->Show();
      EXPECT_TRUE(qv::ShowAndWait(w->GetMainForm()));
      qv::ProcessPending();
    }
    return w;
  }

  BarsApplication* application() const { return app_; }

  std::vector<BarsWindow*> windows_;

 private:
  BarsApplication* app_ = nullptr;
  LocalClock* clock_ = nullptr;
  std::string home_;
  std::string oldHome_;
};

#endif

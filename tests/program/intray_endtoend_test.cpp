// The in-tray of a colleague while the organiser moves a meeting: Maren's
// program and Tobin's, each with a home and profile of its own, on one
// calserver. Tobin declined "Harbour review" asking for another time;
// Maren moves it to the next day. The move leaves his answer as it was, so
// the entry does not come to "New Entries" in his running program when it
// reads the agenda again; the refused folder, which shows today's dates,
// no longer lists it.
#include "tests/platform/guisupport/gui_test.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "lib/api/api_connect.h"
#include "lib/api/api_event.h"
#include "tests/program/program_fixture.h"
#include "tests/program/program_support.h"
#include "tests/lib/api/api_test_util.h"

namespace {

using qvprog::Child;

constexpr VELAPI_xItemId kTobin = {301, 1};
constexpr VELAPI_xEvendId kReview = {61, 1};
// Tuesday 08:30 in Maren's zone (07:30 UTC), the minute the meeting starts.
constexpr uint32_t kTuesday0830 = 18910530;
// In a new in-tray window: the plus signs of the folders, the row of
// "Entries you've refused", and the column of the entry rows' pictures,
// in rows of 18 pixels from the user's row at 88.
constexpr int kFolderSignX = 44;
constexpr int kRefusedRowY = 160;
constexpr int kPictureX = 70;
constexpr int kPictureWidth = 26;
constexpr int kRowHeight = 18;
// The first row under "New Entries" (at 106).
constexpr int kUnderNewY = 124 - kRowHeight / 2;

using qvprog::StopAtEnd;

class IntrayOfAColleague : public ProgramWithServer {
 protected:
  // "Harbour review" on the sample's Tuesday at 08:30, Maren's; Tobin
  // declined it and would prefer another time.
  std::vector<std::string> ExtraServerLines() override {
    return {
        "event\tid=61:1\towner=300:1\tclass=0\tlevel=0\tpriority=2\ttitle=Harbour review",
        "instance\tevent=61:1\tnumber=1\tstart=18910530\tduration=30\tlocation=",
        "attendance\tevent=61:1\tinstance=1\tattendee=300:1\tstart=18910530\tduration=30\t"
        "reminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0",
        "attendance\tevent=61:1\tinstance=1\tattendee=301:1\tstart=18910530\tduration=30\t"
        "reminder=0,0\tflags=0\treply=0,0,1,0,0,0,0,0",
    };
  }
  // Tobin's program in a home of its own whose profile names the test's
  // server; his agenda window, or 0.
  unsigned long SignInAsTobin(Child& child) {
    const std::string dir = tobinHome_.path + "/.QuorvaneCalendar";
    if (mkdir(dir.c_str(), 0700) != 0) return 0;
    std::ofstream(dir + "/profile") << "[BKSCHED]\nerrlog = FALSE\nservice = " << port_
                                    << "\nso_force_af_inet = TRUE\ntr_timeout = 30\n"
                                       "HostCount = 1\nHost1 = 127.0.0.1, 1\n"
                                       "HostServer = 127.0.0.1, 1\nUserName = Tobin Okafor\n";
    child = qvprog::Start({}, tobinHome_.path, tobinHome_.path + "/out");
    unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", child);
    if (dialog == 0 || !qvprog::TypeKeysIn(dialog, {})) return 0;
    qv::Xdotool({"type", "tobin-sample"});
    qv::Xdotool({"key", "Return"});
    return qvprog::WaitForWindowNamed("Okafor", child);
  }
  // Tobin's attendance of the meeting as the server holds it.
  bool TobinsAttendance(VELAPI_EventAttendance& out) {
    BA_PTR s = SessionOf(kTobin, "tobin-sample");
    if (s == nullptr) return false;
    VELAPI_xEvInstAttId id{};
    id.xInstanceId = {kReview, 1};
    id.xItemId = kTobin;
    const uint32_t code = EvInstAttGetById(s, &id, nullptr, nullptr, &out);
    SessionDisconnect(&s);
    return code == 0;
  }
  // The coloured pixels (an entry row's picture; the folders' rows are
  // black on white) of a rectangle of the window.
  static int ColouredIn(unsigned long window, int x, int y, int width, int height) {
    Display* d = qv::TestDisplay();
    XSync(d, False);
    XImage* image = XGetImage(d, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    int n = 0;
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i) {
        const unsigned long p = XGetPixel(image, i, j);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        n += std::max({r, g, b}) - std::min({r, g, b}) > 60 ? 1 : 0;
      }
    XDestroyImage(image);
    return n;
  }
  // The coloured pixels of the entry pictures in the in-tray's rows from
  // `y` to `y` + `height`.
  static int EntryPictures(unsigned long intray, int y, int height) {
    return ColouredIn(intray, kPictureX, y, kPictureWidth, height);
  }
  // The in-tray windows shown now.
  static std::vector<unsigned long> Intrays() { return qvprog::WindowsNamed("^In-tray$"); }
  static void Shot(unsigned long window, const std::string& name) {
    qv::Xdotool({"windowraise", std::to_string(window)});
    qv::SaveScreenshot(None, name);
  }

  qvprog::PinnedSampleClock pinned_;
  qvprog::TempHome tobinHome_;
};

// Tobin's in-tray shows the declined meeting under "Entries you've
// refused". Maren opens it from her day view, moves it on with the date's
// up arrow and presses Update (No to the mail question). The server
// holds Tobin's attendance at the new time with his answer as it was, and
// after View, Refresh in his agenda his in-tray lists nothing under "New
// Entries", and the refused folder no longer holds the moved date.
TEST_F(IntrayOfAColleague, AMovedMeetingKeepsTheAnswerOfWhoDeclinedIt) {
  Child maren, tobin;
  StopAtEnd stopMaren{maren}, stopTobin{tobin};
  unsigned long agenda = SignInAsMaren(maren);
  ASSERT_NE(agenda, 0u);
  ASSERT_TRUE(qv::WaitUntil([] { return Intrays().size() == 1; }, 20000));
  const unsigned long marensIntray = Intrays().front();
  qvprog::SettleProcess(maren.pid);

  unsigned long tobinsAgenda = SignInAsTobin(tobin);
  ASSERT_NE(tobinsAgenda, 0u) << qvprog::ReadText(tobin.output);
  ASSERT_TRUE(qv::WaitUntil([] { return Intrays().size() == 2; }, 20000));
  unsigned long tobinsIntray = 0;
  for (unsigned long w : Intrays())
    if (w != marensIntray) tobinsIntray = w;
  // Tobin's windows below Maren's, his in-tray on top of his agenda.
  qv::Xdotool({"windowmove", std::to_string(tobinsAgenda), "380", "520"});
  qv::Xdotool({"windowmove", std::to_string(tobinsIntray), "0", "520"});
  qvprog::SettleProcess(tobin.pid);
  // "Entries you've refused" opened with its row's plus sign.
  ASSERT_TRUE(qvprog::ClickIn(tobinsIntray, kFolderSignX, kRefusedRowY));
  qvprog::SettleProcess(tobin.pid);
  Shot(tobinsIntray, "program-colleagues-intray-refused");
  // One entry, the first row under "Entries you've refused"; none under
  // "New Entries".
  EXPECT_GT(EntryPictures(tobinsIntray, kRefusedRowY + kRowHeight / 2, kRowHeight), 20);
  EXPECT_EQ(EntryPictures(tobinsIntray, kUnderNewY, 3 * kRowHeight), 0);

  // Maren moves the meeting on with the date's up arrow.
  qv::Xdotool({"windowraise", std::to_string(agenda)});
  unsigned long editor = 0;
  for (int attempt = 0; attempt < 3 && editor == 0; ++attempt) {
    qv::Xdotool({"mousemove", "--sync", "--window", std::to_string(agenda), "300", "179",
                 "click", "--repeat", "2", "--delay", "80", "1"});
    editor = qvprog::WaitForWindowNamed("Harbour review", maren, 5000);
  }
  ASSERT_NE(editor, 0u) << qvprog::ReadText(maren.output);
  qvprog::SettleProcess(maren.pid);
  ASSERT_TRUE(qvprog::ClickIn(editor, 228, 333));  // the date's up arrow
  qvprog::SettleProcess(maren.pid);
  ASSERT_TRUE(qvprog::ClickIn(editor, 37, 50));  // Update
  unsigned long question = qvprog::WaitForWindowNamed("Changed Meeting", maren, 20000);
  ASSERT_NE(question, 0u) << qvprog::ReadText(maren.output);
  qv::SaveScreenshot(None, "program-colleagues-move-question");
  ASSERT_TRUE(qvprog::TypeKeysIn(question, {"Tab", "space"}));  // No

  VELAPI_EventAttendance moved{};
  ASSERT_TRUE(qv::WaitUntil([&] {
    return TobinsAttendance(moved) && moved.start != kTuesday0830;
  }, 10000));
  EXPECT_EQ(moved.reply[EVATT_REPLY_CONFIRMED], 1);
  EXPECT_EQ(moved.reply[EVATT_REPLY_ATTENDING], 0);
  EXPECT_EQ(moved.reply[EVATT_REPLY_TIME_ACCEPTED], 0);

  // Tobin reads the agenda again: View, Refresh.
  qv::Xdotool({"windowraise", std::to_string(tobinsAgenda)});
  ASSERT_TRUE(qvprog::ClickIn(tobinsAgenda, 101, 16));  // View
  qvprog::SettleProcess(tobin.pid);
  qv::SaveScreenshot(None, "program-colleagues-view-menu");
  qv::Xdotool({"key", "r"});
  qvprog::SettleProcess(tobin.pid);
  Shot(tobinsIntray, "program-colleagues-intray-after-the-move");
  // His answer stands, so nothing comes to "New Entries"; the refused
  // folder shows only dates within its window (today, as the in-tray
  // preferences come), which the moved date has left.
  EXPECT_EQ(EntryPictures(tobinsIntray, kRefusedRowY + kRowHeight / 2, kRowHeight), 0);
  EXPECT_EQ(EntryPictures(tobinsIntray, kUnderNewY, 3 * kRowHeight), 0);
  EXPECT_GE(qvprog::Stop(tobin, 10000), -1000 - 15);
  EXPECT_GE(qvprog::Stop(maren, 10000), -1000 - 15);
}

}  // namespace

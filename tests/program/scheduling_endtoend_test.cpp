// The scheduling aids in the program: the week window's Delete of the
// repeating "Stand-up" through "Delete Entries", and Send Mail on the
// popup of "Weekly planning" through "Mail Message", each checked over a
// second connection to the server.
#include "tests/platform/guisupport/gui_test.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "lib/api/api_connect.h"
#include "lib/api/api_event.h"
#include "lib/api/api_tz.h"
#include "tests/program/editres_support.h"
#include "tests/program/program_fixture.h"
#include "tests/program/program_support.h"
#include "tests/lib/api/api_test_util.h"

namespace {

using qvprog::Child;

class SchedulingEndToEnd : public ProgramWithServer {
 protected:
  // A viewable window of the program other than those given, once one is
  // up; 0 when none came.
  static unsigned long OtherWindow(std::vector<unsigned long> known) {
    unsigned long other = 0;
    qv::WaitUntil([&] {
      for (unsigned long w : qvprog::ProgramWindows()) {
        bool seen = false;
        for (unsigned long k : known) seen = seen || k == w;
        if (!seen) other = w;
      }
      return other != 0;
    });
    return other;
  }
  // Maren's agenda in the week window (the tool bar's Week button).
  unsigned long WeekWindow(Child& child) {
    unsigned long agenda = SignInAsMaren(child);
    if (agenda == 0) return 0;
    qvprog::SettleProgram();
    qvprog::ClickIn(agenda, 252, 52);
    qvprog::SettleProgram();
    return agenda;
  }
  // A session of `who` on the test's server; the caller disconnects it.
  BA_PTR Session(const VELAPI_xItemId& who, const char* password) {
    return SessionOf(who, password);
  }
  // The instances of the event the server holds now, as Tobin (or Maren)
  // sees them.
  uint32_t Instances(const VELAPI_xEvendId& id, bool asMaren = false) {
    BA_PTR s = asMaren ? Session({300, 1}, "maren-sample") : Session({301, 1}, "tobin-sample");
    VELAPI_Event e;
    BK_LIST instances = nullptr;
    uint32_t n = 0;
    if (EventGetById(s, &id, &e, &instances, nullptr) == 0 && instances != nullptr)
      BK_ListGetElemNum(instances, &n);
    if (instances != nullptr) BK_ListDestroy(&instances);
    SessionDisconnect(&s);
    return n;
  }
  void Quit(unsigned long agenda, Child& child) {
    ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
    EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  }
  // The posted menu (a viewable override-redirect window at the root)
  // that covers the point of the screen, its place into `at`; 0 when none
  // does.
  static Window PostedMenuAt(int x, int y, XWindowAttributes* at) {
    Display* d = qv::TestDisplay();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
    Window menu = 0;
    for (unsigned int i = 0; i < count && menu == 0; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
          a.override_redirect && x >= a.x && y >= a.y && x < a.x + a.width &&
          y < a.y + a.height) {
        menu = children[i];
        *at = a;
      }
    }
    if (children != nullptr) XFree(children);
    return menu;
  }
  // The middle of each line of black label text in the menu, from the top
  // (window coordinates).
  static std::vector<int> TextLines(Window menu, const XWindowAttributes& a) {
    std::vector<int> lines;
    XImage* image = XGetImage(qv::TestDisplay(), menu, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (image == nullptr) return lines;
    int top = -1, last = -10;
    for (int y = 0; y < a.height; ++y) {
      bool text = false;
      for (int x = 4; x < a.width - 4 && !text; ++x) text = (XGetPixel(image, x, y) & 0xFFFFFF) == 0;
      if (!text) continue;
      if (y - last > 3) {  // a new line
        if (top >= 0) lines.push_back((top + last) / 2);
        top = y;
      }
      last = y;
    }
    if (top >= 0) lines.push_back((top + last) / 2);
    XDestroyImage(image);
    return lines;
  }
  // Send Mail... on the popup of the agenda's entry at (x, y), as a user
  // drags to it: button 3 pressed there posts the popup at the pointer,
  // and once the menu stands there and is drawn, the pointer moves onto
  // the item and the button is released over it. The item (named
  // "Item81", after the command's number) is placed where the program
  // reports it; a program whose widgets lie beyond the 32 bits the
  // resource-editor protocol names them by (a sanitizer build) cannot
  // report a gadget's place, and there it is the fourth line of the menu
  // from the bottom (the three view toggles below it). False when no menu
  // came.
  static bool SendMailFromPopup(unsigned long agenda, int x, int y) {
    Display* d = qv::TestDisplay();
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(d, agenda, DefaultRootWindow(d), x, y, &rootX, &rootY, &child);
    if (!qv::Xdotool({"mousemove", "--sync", std::to_string(rootX), std::to_string(rootY),
                      "mousedown", "3"}))
      return false;
    Window menu = 0;
    XWindowAttributes at{};
    qv::WaitUntil([&] { return (menu = PostedMenuAt(rootX + 4, rootY + 4, &at)) != 0; }, 15000);
    if (menu == 0) {
      qv::SaveScreenshot(None, "program-send-mail-no-popup");
      qv::Xdotool({"mouseup", "3"});
      return false;
    }
    qvprog::SettleProgram();  // the menu drawn
    int itemX = -1, itemY = -1;
    qveditres::WidgetEntry entry;
    qveditres::Placement item;
    if (qveditres::FindWidgetOfShell(agenda, "Item81", &entry) &&
        qveditres::WidgetPlacement(agenda, entry, &item) && item.shown) {
      itemX = item.x + item.width / 2;
      itemY = item.y + item.height / 2;
    } else {
      const std::vector<int> lines = TextLines(menu, at);
      if (lines.size() >= 4) {
        itemX = at.x + at.width / 2;
        itemY = at.y + lines[lines.size() - 4];
      }
    }
    const bool inMenu = itemX >= at.x && itemY >= at.y && itemX < at.x + at.width &&
                        itemY < at.y + at.height;
    if (!inMenu) {
      qv::SaveScreenshot(None, "program-send-mail-not-found");
      qv::Xdotool({"mouseup", "3"});
      return false;
    }
    return qv::Xdotool({"mousemove", "--sync", std::to_string(itemX), std::to_string(itemY),
                        "mouseup", "3"});
  }
};

constexpr VELAPI_xEvendId kStandUp = {6, 1};

// Tuesday's "Stand-up" clicked, Delete: "Delete Entries" lists the entry
// and both its dates; Cancel deletes nothing; Delete All..., Yes, and No
// to the mail question delete both on the server.
TEST_F(SchedulingEndToEnd, DeleteOfTheStandUpGoesThroughDeleteEntries) {
  Child child;
  unsigned long agenda = WeekWindow(child);
  ASSERT_NE(agenda, 0u);
  for (int pass = 0; pass < 2; ++pass) {
    unsigned long dialog = 0;
    for (int attempt = 0; attempt < 3 && dialog == 0; ++attempt) {
      ASSERT_TRUE(qvprog::ClickIn(agenda, 300, 216));  // 09:30 on Maren's clock
      qvprog::SettleProgram();
      ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"Delete"}));
      dialog = qvprog::WaitForWindowNamed("Delete Entries", child, 5000);
    }
    ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
    qvprog::SettleProgram();
    if (pass == 0) {
      qv::SaveScreenshot(None, "program-delete-entries");
      ASSERT_TRUE(qvprog::ClickIn(dialog, 285, 288));  // Cancel
      ASSERT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Delete Entries").empty(); }));
      EXPECT_EQ(Instances(kStandUp), 2u);
      continue;
    }
    ASSERT_TRUE(qvprog::ClickIn(dialog, 173, 288));  // Delete All...
    unsigned long sure = OtherWindow({agenda, dialog});
    ASSERT_NE(sure, 0u);
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, "program-delete-all-question");
    ASSERT_TRUE(qvprog::TypeKeysIn(sure, {"Return"}));
  }
  // The server allows mail and MailOnDelete is on: the attendees' question,
  // answered No.
  qvprog::SettleProgram();
  unsigned long question = OtherWindow({agenda});
  ASSERT_NE(question, 0u);
  qv::SaveScreenshot(None, "program-delete-mail-question");
  ASSERT_TRUE(qvprog::TypeKeysIn(question, {"Tab", "space"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return Instances(kStandUp) == 0; }, 10000));
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-delete-done");
  Quit(agenda, child);
}

// The popup of Monday's "Weekly planning", Send Mail...: "Mail Message"
// with the entry described and Tobin and Ilse listed; OK hands it to the
// server, and Tobin reads it.
TEST_F(SchedulingEndToEnd, SendMailOnWeeklyPlanningReachesTheAttendees) {
  Child child;
  unsigned long agenda = WeekWindow(child);
  ASSERT_NE(agenda, 0u);
  ASSERT_TRUE(SendMailFromPopup(agenda, 138, 238)) << qvprog::ReadText(child.output);
  const unsigned long mail = qvprog::WaitForWindowNamed("Mail Message", child, 20000);
  ASSERT_NE(mail, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-mail-message");
  ASSERT_TRUE(qvprog::ClickIn(mail, 274, 437));  // OK
  unsigned long mailed = OtherWindow({agenda, mail});
  ASSERT_NE(mailed, 0u);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-mail-sent");
  ASSERT_TRUE(qvprog::TypeKeysIn(mailed, {"Return"}));
  ASSERT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Mail Message").empty(); }));

  // The sample's first request id is 1.
  BA_PTR tobin = Session({301, 1}, "tobin-sample");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  char t1[16], t2[16];
  BK_LIST to = nullptr;
  EXPECT_EQ(MailMessageByRequestIdGet(tobin, 0, 1, &to, t1, sizeof t1, t2, sizeof t2, fds[1]),
            0u);
  close(fds[1]);
  std::string body;
  char buf[1024];
  ssize_t n = 0;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) body.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  SessionDisconnect(&tobin);
  EXPECT_EQ(body.rfind("<id=1.1.1>", 0), 0u) << body;
  EXPECT_NE(body.find("Message regarding:"), std::string::npos) << body;
  EXPECT_NE(body.find("Subject: Weekly planning"), std::string::npos) << body;
  uint32_t recipients = 0;
  if (to != nullptr) BK_ListGetElemNum(to, &recipients);
  if (to != nullptr) BK_ListDestroy(&to);
  EXPECT_EQ(recipients, 2u);  // Tobin and Ilse; not Maren, not the room
  Quit(agenda, child);
}

}  // namespace

namespace {

// "Harbour solo", Maren's own meeting on Tuesday and Thursday at 08:30
// that nobody else attends, on the sample's Tuesday at 10:00.
class SoloMeetingOnTheSampleDay : public SchedulingEndToEnd {
 protected:
  std::vector<std::string> ExtraServerLines() override {
    return {
        "event\tid=60:1\towner=300:1\tclass=0\tlevel=0\tpriority=2\ttitle=Harbour solo",
        "instance\tevent=60:1\tnumber=1\tstart=18910530\tduration=30\tlocation=",
        "instance\tevent=60:1\tnumber=2\tstart=18913410\tduration=30\tlocation=",
        "attendance\tevent=60:1\tinstance=1\tattendee=300:1\tstart=18910530\tduration=30\t"
        "reminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0",
        "attendance\tevent=60:1\tinstance=2\tattendee=300:1\tstart=18913410\tduration=30\t"
        "reminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0",
    };
  }
  qvprog::PinnedSampleClock pinned_;
};

// Tuesday's date of "Harbour solo" clicked in the day view, Delete, the
// selected date's Delete... and Yes: the view's Delete asks about mailing
// the attendees whoever attends (the server allows mail, MailOnDelete is
// on); No, and the date goes; Thursday's stays.
TEST_F(SoloMeetingOnTheSampleDay, DeletingADateOfAMeetingNobodyElseAttendsStillAsksAboutMail) {
  constexpr VELAPI_xEvendId kSolo = {60, 1};
  Child child;
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  qvprog::SettleProgram();
  unsigned long dialog = 0;
  for (int attempt = 0; attempt < 3 && dialog == 0; ++attempt) {
    ASSERT_TRUE(qvprog::ClickIn(agenda, 300, 179));  // 08:30 in the day view
    qvprog::SettleProgram();
    ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"Delete"}));
    dialog = qvprog::WaitForWindowNamed("Delete Entries", child, 5000);
  }
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-delete-solo-date");
  ASSERT_TRUE(qvprog::ClickIn(dialog, 58, 288));  // Delete...
  unsigned long sure = OtherWindow({agenda, dialog});
  ASSERT_NE(sure, 0u);
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(sure, {"Return"}));
  const unsigned long question = qvprog::WaitForWindowNamed("Deleted Meeting", child, 10000);
  ASSERT_NE(question, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-delete-solo-mail-question");
  // The deletion waits for the answer: No.
  EXPECT_EQ(Instances(kSolo, true), 2u);
  ASSERT_TRUE(qvprog::TypeKeysIn(question, {"Tab", "space"}));
  EXPECT_TRUE(qv::WaitUntil([&] { return Instances(kSolo, true) == 1; }, 10000));
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-delete-solo-done");
  EXPECT_EQ(qvprog::ProgramWindows(), (std::vector<unsigned long>{agenda}));
  Quit(agenda, child);
}

}  // namespace

namespace {

// "Harbour review", Maren's meeting with Ilse on the sample's Tuesday at
// 08:30, and Tobin, who may see only the times of Maren's entries.
class ReviewSeenByTobin : public SchedulingEndToEnd {
 protected:
  std::vector<std::string> ExtraServerLines() override {
    return {
        "event\tid=61:1\towner=300:1\tclass=0\tlevel=0\tpriority=2\ttitle=Harbour review",
        "instance\tevent=61:1\tnumber=1\tstart=18910530\tduration=60\tlocation=",
        "attendance\tevent=61:1\tinstance=1\tattendee=300:1\tstart=18910530\tduration=60\t"
        "reminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0",
        "attendance\tevent=61:1\tinstance=1\tattendee=302:1\tstart=18910530\tduration=60\t"
        "reminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0",
    };
  }
  // The program started with the profile naming Tobin, signed in: his
  // agenda window, or 0.
  unsigned long SignInAsTobin(Child& child) {
    const std::string path = home_.path + "/.QuorvaneCalendar/profile";
    std::string text = qvprog::ReadText(path);
    const std::string maren = "Maren Lindqvist";
    const size_t at = text.find(maren);
    if (at != std::string::npos) text.replace(at, maren.size(), "Tobin Okafor");
    std::ofstream(path) << text;
    child = qvprog::Start({}, home_.path, home_.path + "/out");
    unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", child);
    EXPECT_NE(dialog, 0u) << qvprog::ReadText(child.output);
    if (dialog == 0 || !qvprog::TypeKeysIn(dialog, {})) return 0;
    qv::Xdotool({"type", "tobin-sample"});
    qv::Xdotool({"key", "Return"});
    unsigned long agenda = qvprog::WaitForWindowNamed("Okafor", child);
    EXPECT_NE(agenda, 0u) << qvprog::ReadText(child.output);
    // The in-tray opens beside the agenda at a moment of its own.
    qvprog::WaitForWindowNamed("In-tray", child, 5000);
    qvprog::SettleProgram();
    return agenda;
  }
  // From `agenda`: File, Open Agenda (alt+o), Maren's name checked and
  // OK; her agenda's window, or 0.
  static unsigned long OpenMarensAgenda(const Child& child, unsigned long agenda) {
    if (!qvprog::TypeKeysIn(agenda, {"alt+o"})) return 0;
    unsigned long dialog = qvprog::WaitForWindowNamed("Open Agenda", child, 10000);
    EXPECT_NE(dialog, 0u) << qvprog::ReadText(child.output);
    if (dialog == 0) return 0;
    qvprog::TypeKeysIn(dialog, {});
    qv::Xdotool({"type", "--delay", "40", "Maren Lindqvist"});
    qv::Xdotool({"key", "Return"});
    qvprog::SettleProgram();
    qv::Xdotool({"key", "Return"});
    unsigned long marens = qvprog::WaitForWindowNamed("Lindqvist", child, 20000);
    EXPECT_NE(marens, 0u) << qvprog::ReadText(child.output);
    qvprog::SettleProgram();
    return marens;
  }
  // The mail the server keeps under the request id, as Ilse reads it: the
  // reading's result code (0 when there is such a mail) and the body.
  std::pair<uint32_t, std::string> IlsesMail(uint32_t request) {
    BA_PTR ilse = Session({302, 1}, "ilse-sample");
    std::pair<uint32_t, std::string> out;
    int fds[2];
    if (pipe(fds) != 0) return out;
    char t1[16], t2[16];
    BK_LIST to = nullptr;
    out.first = MailMessageByRequestIdGet(ilse, 0, request, &to, t1, sizeof t1, t2, sizeof t2,
                                          fds[1]);
    close(fds[1]);
    char buf[1024];
    ssize_t n = 0;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.second.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    if (to != nullptr) BK_ListDestroy(&to);
    SessionDisconnect(&ilse);
    return out;
  }
  // A program window other than the `known` ones, now; 0 when none.
  static unsigned long OtherWindowThan(const std::vector<unsigned long>& known) {
    for (unsigned long w : qvprog::ProgramWindows())
      if (std::find(known.begin(), known.end(), w) == known.end()) return w;
    return 0;
  }
  qvprog::PinnedSampleClock pinned_;
};

// Tobin opens Maren's agenda and deletes her "Harbour review" (Delete on
// the selected meeting, Yes to the question): the server refuses him, so
// no question about mailing the attendees comes and no notice reaches
// them; the refusal is reported and the meeting stays. (A question that
// came all the same is answered Yes and its mail sent, as a user would.)
TEST_F(ReviewSeenByTobin, ARefusedDeleteIsNotAnnouncedToTheAttendees) {
  constexpr VELAPI_xEvendId kReview = {61, 1};
  Child child;
  unsigned long own = SignInAsTobin(child);
  ASSERT_NE(own, 0u);
  unsigned long agenda = OpenMarensAgenda(child, own);
  ASSERT_NE(agenda, 0u);
  qv::SaveScreenshot(None, "program-tobin-sees-marens-agenda");
  // His agenda, its in-tray and hers.
  const std::vector<unsigned long> windows = qvprog::ProgramWindows();
  unsigned long sure = 0;
  for (int attempt = 0; attempt < 3 && sure == 0; ++attempt) {
    ASSERT_TRUE(qvprog::ClickIn(agenda, 300, 190));  // 08:30 to 09:30 in the day view
    qvprog::SettleProgram();
    ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"Delete"}));
    qv::WaitUntil([&] { return (sure = OtherWindowThan(windows)) != 0; }, 5000);
  }
  ASSERT_NE(sure, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-tobin-delete-question");
  ASSERT_TRUE(qvprog::TypeKeysIn(sure, {"Return"}));  // Yes

  // What comes next: the refusal (the end of the case), or first the
  // question about mail.
  unsigned long refusal = 0, question = 0;
  auto first = [](const char* name) {
    const std::vector<unsigned long> named = qvprog::WindowsNamed(name);
    return named.empty() ? 0ul : named.front();
  };
  ASSERT_TRUE(qv::WaitUntil([&] {
    refusal = first("Unexpected");
    question = first("Deleted Meeting");
    return refusal != 0 || question != 0;
  }, 15000)) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-tobin-after-delete");
  EXPECT_EQ(question, 0u) << "the attendees were offered a notice of a deletion refused";
  if (question != 0) {
    ASSERT_TRUE(qvprog::TypeKeysIn(question, {"Return"}));  // Yes
    const unsigned long mail = qvprog::WaitForWindowNamed("Mail Message", child, 20000);
    ASSERT_NE(mail, 0u) << qvprog::ReadText(child.output);
    qvprog::SettleProgram();
    ASSERT_TRUE(qvprog::ClickIn(mail, 274, 437));  // OK
    qv::WaitUntil([] { return qvprog::WindowsNamed("Mail Message").empty(); }, 10000);
    // "Message sent", then the refusal.
    for (int i = 0; i < 2 && refusal == 0; ++i) {
      const unsigned long box = OtherWindowThan(windows);
      if (box != 0 && first("Unexpected") == 0) qvprog::TypeKeysIn(box, {"Return"});
      qv::WaitUntil([&] { return (refusal = first("Unexpected")) != 0; }, 5000);
    }
  }
  EXPECT_NE(refusal, 0u) << "the refusal was not reported";
  if (refusal != 0) qvprog::TypeKeysIn(refusal, {"Return"});
  // The meeting stays, and the server keeps no mail for Ilse.
  EXPECT_EQ(Instances(kReview, true), 1u);
  const std::pair<uint32_t, std::string> mail = IlsesMail(1);
  EXPECT_NE(mail.first, 0u) << mail.second;
  EXPECT_EQ(mail.second.find("has been deleted"), std::string::npos) << mail.second;
  qvprog::Stop(child, 10000);
}

}  // namespace

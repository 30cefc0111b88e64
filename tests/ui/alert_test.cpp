// Alerts and message boxes as the user meets them: texts read from the
// message widget, button rows, defaults, answers by pointer, keys and the
// window manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/KDR_String.h"
#include "tests/ui/ui_fixture.h"
#include "tests/ui/uidata_fixture.h"
#include "ui/CAlert.h"

namespace {

using Alert = UiTest;

TEST_F(Alert, ButtonRowsOfOneTwoAndThreeButtons) {
  struct Case {
    const char* b1;
    const char* b2;
    const char* b3;
    int icon;
    int left;  // x of btn1
    const char* shot;
  };
  const Case cases[] = {
      {"OK", nullptr, nullptr, kAlertInformation, 169, "ui_alert_one_button"},
      {"OK", "Retry", nullptr, kAlertError, 87, "ui_alert_two_buttons"},
      {"Yes", "No", "Cancel", kAlertQuestion, 20, "ui_alert_three_buttons"},
  };
  for (const Case& c : cases) {
    AlertWatcher watcher(shell());
    watcher.Then({AlertAnswer::kActivate, 1, "", c.shot});
    int result = CAlert::Show(shell(), "Title", "A message that is long enough to wrap over "
                              "more than one line of the alert's text area.",
                              c.b1, c.b2, c.b3, c.icon, 1, true);
    EXPECT_EQ(result, kAlertButton1) << c.shot;
    ASSERT_EQ(watcher.seen.size(), 1u) << c.shot;
    const SeenAlert& seen = watcher.seen[0];
    EXPECT_EQ(seen.left[0], c.left) << c.shot;
    EXPECT_EQ(seen.formWidth, 450) << c.shot;
    // Each next button stands 32 pixels right of its neighbour (Motif
    // widens every button of a form that has a default button by the
    // default-button shadow).
    if (c.b2 != nullptr) {
      EXPECT_EQ(seen.left[1], seen.left[0] + seen.width[0] + 32) << c.shot;
    }
    if (c.b3 != nullptr) {
      EXPECT_EQ(seen.left[2], seen.left[1] + seen.width[1] + 32) << c.shot;
    }
    EXPECT_EQ(seen.buttons.size(), size_t(1 + (c.b2 != nullptr) + (c.b3 != nullptr)));
    EXPECT_TRUE(seen.iconSet) << c.shot;
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.title, "Title");
  }
}

// A box shows the title it is given, as it stands: the boxes without a
// title of their own show message 1131, a single blank, and the program's
// name is no stand-in for it.
TEST_F(Alert, ABoxShowsItsTitleAsGivenAndTheBlankOneAsABlank) {
  struct Case {
    const char* title;
    const char* shown;
  };
  const Case cases[] = {
      {nullptr, ""}, {"", ""}, {" ", " "}, {" \t \n", " \t \n"},
      {"Change Password", "Change Password"}, {" Export ", " Export "},
  };
  for (const Case& c : cases) {
    AlertWatcher watcher(shell());
    watcher.ThenPress(1);
    CAlert::Show(shell(), c.title, "The old password is not correct.", "OK", nullptr, nullptr,
                 kAlertError, 1, true);
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].title, c.shown) << (c.title != nullptr ? c.title : "(null)");
  }
  // The boxes that name the blank title by its id.
  AlertWatcher watcher(shell());
  watcher.ThenPress(1).ThenPress(1).ThenPress(2);
  CAlert::ShowWarning(shell(), KDR_String("Export failed."), 1131);
  ShowMessageBox(2, 2460, 0, nullptr);
  AskThreeWay(4, 22799, 22800, 22605, 22801, 0, nullptr);
  ASSERT_EQ(watcher.seen.size(), 3u);
  for (const SeenAlert& seen : watcher.seen) EXPECT_EQ(seen.title, " ");
}

TEST_F(Alert, EachButtonAnswersItsResultAndTheWindowManagerOne) {
  struct Case {
    AlertAnswer answer;
    int result;
  };
  const Case cases[] = {
      {{AlertAnswer::kActivate, 1, "", ""}, 4},
      {{AlertAnswer::kActivate, 2, "", ""}, 5},
      {{AlertAnswer::kActivate, 3, "", ""}, 6},
      {{AlertAnswer::kWindowManagerClose, 0, "", ""}, 1},
      {{AlertAnswer::kXdotoolClick, 3, "", ""}, 6},
  };
  for (const Case& c : cases) {
    AlertWatcher watcher(shell());
    watcher.Then(c.answer);
    EXPECT_EQ(CAlert::Show(shell(), "T", "Which one?", "One", "Two", "Three", kAlertWarning, 1,
                           true),
              c.result);
  }
}

TEST_F(Alert, ARealKeypressAnswersTheDefaultButton) {
  AlertWatcher watcher(shell());
  AlertAnswer key{AlertAnswer::kXdotoolKey, 0, "Return", ""};
  watcher.Then(key);
  int result = CAlert::Show(shell(), "T", "Keys", "One", "Two", nullptr, kAlertQuestion, 2, true);
  EXPECT_EQ(result, kAlertButton2);
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].defaultButton, 2);

  // Cancel is the default of this question, yet the cancel key answers No.
  watcher.Then({AlertAnswer::kXdotoolKey, 0, "Escape", ""});
  EXPECT_EQ(CAlert::AskQuestion(shell(), KDR_String("Keep it?"), 1131, 2, true), 1);
}

TEST_F(Alert, QuestionsMapTheirButtonsAndTheCancelKeyAnswersNo) {
  {
    AlertWatcher watcher(shell());
    watcher.ThenPress(3);
    EXPECT_EQ(CAlert::AskQuestion(shell(), KDR_String("Save changes?"), 1131, 2, true), 2);
    ASSERT_EQ(watcher.seen.size(), 1u);
    const SeenAlert& seen = watcher.seen[0];
    EXPECT_EQ(seen.buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
    EXPECT_EQ(seen.defaultButton, 3);  // "Cancel" is the default ...
    EXPECT_EQ(seen.cancelButton, 2);   // ... while the cancel key answers "No"
    EXPECT_EQ(seen.title, " ");
  }
  {
    AlertWatcher watcher(shell());
    watcher.ThenPress(1).ThenPress(2).Then({AlertAnswer::kWindowManagerClose, 0, "", ""});
    EXPECT_EQ(CAlert::AskQuestion(shell(), KDR_String("Q"), KDR_String("T")), 0);
    EXPECT_EQ(CAlert::AskQuestion(shell(), KDR_String("Q"), KDR_String("T")), 1);
    // Closed without a Cancel button: still Cancel.
    EXPECT_EQ(CAlert::AskQuestion(shell(), KDR_String("Q"), KDR_String("T")), 2);
    EXPECT_EQ(watcher.seen[2].buttons, (std::vector<std::string>{"Yes", "No"}));
  }
}

TEST_F(Alert, StaticBoxesShowTheirCatalogueTexts) {
  AlertWatcher watcher(shell());
  watcher.ThenPress(1).ThenPress(2).Then({AlertAnswer::kWindowManagerClose, 0, "", ""})
      .ThenPress(1).ThenPress(1);
  CAlert::ShowHelpNotImplemented(shell());
  EXPECT_TRUE(CAlert::ShowError(shell(), KDR_String("Disk full"), 1129, 4139));
  EXPECT_TRUE(CAlert::ShowError(shell(), KDR_String("Disk full"), 1129));  // closed
  EXPECT_FALSE(CAlert::ShowError(shell(), KDR_String("Disk full"), KDR_String("Oops")));
  CAlert::ShowWarning(shell(), 2460, 1129);
  ASSERT_EQ(watcher.seen.size(), 5u);
  EXPECT_EQ(watcher.seen[0].message, "Help has not been implemented");
  EXPECT_EQ(watcher.seen[0].title, "HELP");
  EXPECT_EQ(watcher.seen[0].buttons, (std::vector<std::string>{"OK"}));
  EXPECT_EQ(watcher.seen[1].buttons, (std::vector<std::string>{"OK", "Retry"}));
  EXPECT_EQ(watcher.seen[1].title, "Unexpected Error");
  EXPECT_EQ(watcher.seen[3].title, "Oops");
  EXPECT_EQ(watcher.seen[4].message, "This data may have been deleted.");
}

TEST_F(Alert, AWideButtonTextWidensItsButtonAndMovesTheNextOne) {
  AlertWatcher watcher(shell());
  watcher.ThenPress(1);
  CAlert::Show(shell(), "T", "M", "A rather long button label", "No", nullptr, kAlertWarning, 1,
               true);
  ASSERT_EQ(watcher.seen.size(), 1u);
  const SeenAlert& seen = watcher.seen[0];
  EXPECT_GT(seen.width[0], seen.width[1] + 50);
  EXPECT_EQ(seen.left[1], seen.left[0] + seen.width[0] + 32);
}

TEST_F(Alert, MessageBoxesOverTheActiveShell) {
  struct Case {
    int kind;
    int answerButton;  // 0: window manager close
    int result;
    size_t buttons;
  };
  const Case cases[] = {
      {0, 1, 0, 1}, {1, 1, 0, 1}, {2, 1, 0, 1}, {3, 1, 0, 2}, {3, 2, 1, 2}, {3, 0, 1, 2},
  };
  for (const Case& c : cases) {
    AlertWatcher watcher(shell());
    if (c.answerButton == 0)
      watcher.Then({AlertAnswer::kWindowManagerClose, 0, "", ""});
    else
      watcher.ThenPress(c.answerButton);
    EXPECT_EQ(ShowMessageBox(c.kind, KDR_String("Go on?"), uint16_t(0)), c.result) << c.kind;
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].title, " ");  // title id 0
    EXPECT_EQ(watcher.seen[0].buttons.size(), c.buttons);
  }
  // Any other kind shows nothing.
  EXPECT_EQ(ShowMessageBox(9, KDR_String("nothing"), KDR_String("T")), 0);
}

// Caller texts are formatted only by the checked formatter: the insert is
// a plain argument, and conversions it cannot check stay as text.
TEST_F(Alert, InsertsAreArgumentsNeverFormats) {
  AlertWatcher watcher(shell());
  watcher.ThenPress(1).ThenPress(1).ThenPress(1);
  ShowMessageBox(0, KDR_String("Cannot open %1."), uint16_t(1129), "%s%n%x");
  ShowMessageBox(0, KDR_String("Width %1 and %n here %*d."), KDR_String("T"), "x");
  ShowMessageBox(1, 3582, 0, "/home/u/%s.ini");
  ASSERT_EQ(watcher.seen.size(), 3u);
  EXPECT_EQ(watcher.seen[0].message, "Cannot open %s%n%x.");
  EXPECT_EQ(watcher.seen[1].message, "Width x and %n here %*d.");
  EXPECT_EQ(watcher.seen[2].message,
            "The initialization file /home/u/%s.ini, is missing or has been corrupted.");
}

TEST_F(Alert, ThreeWayQuestion) {
  struct Case {
    AlertAnswer answer;
    int result;
  };
  const Case cases[] = {
      {{AlertAnswer::kActivate, 1, "", ""}, 0},
      {{AlertAnswer::kActivate, 2, "", ""}, 1},
      {{AlertAnswer::kActivate, 3, "", ""}, 2},
      {{AlertAnswer::kWindowManagerClose, 0, "", ""}, 1},  // closed: its Cancel
  };
  for (const Case& c : cases) {
    AlertWatcher watcher(shell());
    watcher.Then(c.answer);
    EXPECT_EQ(AskThreeWay(4, 22799, 22800, 22605, 22801, 0, nullptr), c.result);
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].buttons,
              (std::vector<std::string>{"Reconcile", "Cancel", "Download only"}));
    EXPECT_EQ(watcher.seen[0].message,
              "Your off-line Agenda has new entries.  To work on-line, you must either "
              "reconcile your off-line Agenda with the server, or download a new Agenda.");
    EXPECT_EQ(watcher.seen[0].title, " ");
    EXPECT_EQ(watcher.seen[0].defaultButton, 1);
    EXPECT_TRUE(watcher.seen[0].iconSet);
  }
}

TEST_F(Alert, ModelessInformationIsNotModal) {
  AlertWatcher watcher(shell());
  watcher.ThenPress(1);
  CAlert::ShowInformationModeless(shell(), KDR_String("Done."), 1131);
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_FALSE(watcher.seen[0].modal);
}

// A question opened while another is up (from a time-out inside the first
// one's loop, over the same window) runs its own loop: answered first, by
// its button or by the window manager's close, it gives its own answer,
// and the first question is still up afterwards for the user to answer.
TEST_F(Alert, ANestedQuestionGetsItsOwnAnswerAndTheOuterOneStays) {
  struct Case {
    const char* name;
    int inner;  // the button clicked, 0 for the window manager's close
    int innerAnswer;
    int outer;
    int outerAnswer;
  };
  const Case cases[] = {
      {"No inside, then Yes", 2, 1, 1, 0},
      {"Yes inside, then No", 1, 0, 2, 1},
      {"closed inside, then Yes", 0, 2, 1, 0},
  };
  // Opens the inner question once the outer one is on the screen, and
  // answers each: the inner first, the outer once the inner has returned.
  struct Driver {
    Widget parent = nullptr;
    const Case* c = nullptr;
    Window outerWindow = None;
    int innerAnswer = -1;
    bool outerStayed = false;
    bool innerAnswered = false;
    bool outerAnswered = false;
    int looks = 0;
    XtIntervalId opener = 0;
    XtIntervalId answerer = 0;
    static void Open(XtPointer p, XtIntervalId*) {
      Driver* d = static_cast<Driver*>(p);
      d->opener = 0;
      const std::vector<Widget> alerts = uidata::ShownAlerts();
      if (alerts.size() != 1 || ++d->looks < 3) {
        d->opener = XtAppAddTimeOut(qv::TestAppContext(), 20, Open, p);
        return;
      }
      d->outerWindow = XtWindow(alerts[0]);
      d->answerer = XtAppAddTimeOut(qv::TestAppContext(), 20, Answer, p);
      d->innerAnswer = CAlert::AskQuestion(d->parent, KDR_String("Inner?"), KDR_String("T"), 1);
      const std::vector<Widget> after = uidata::ShownAlerts();
      d->outerStayed = after.size() == 1 && XtWindow(after[0]) == d->outerWindow;
    }
    static void Answer(XtPointer p, XtIntervalId*) {
      Driver* d = static_cast<Driver*>(p);
      d->answerer = 0;
      const std::vector<Widget> alerts = uidata::ShownAlerts();
      if (!d->innerAnswered && alerts.size() == 2) {
        const uidata::SeenAlert seen = uidata::ReadAlert(alerts[1]);
        EXPECT_EQ(seen.message, "Inner?");
        if (d->c->inner == 0)
          uidata::SendDeleteWindow(XtParent(alerts[1]));
        else
          uidata::ClickWidget(uidata::AlertButton(alerts[1], d->c->inner));
        d->innerAnswered = true;
      } else if (d->innerAnswer >= 0 && !d->outerAnswered && alerts.size() == 1 &&
                 XtWindow(alerts[0]) == d->outerWindow) {
        EXPECT_EQ(uidata::ReadAlert(alerts[0]).message, "Outer?");
        uidata::ClickWidget(uidata::AlertButton(alerts[0], d->c->outer));
        d->outerAnswered = true;
        return;
      }
      d->answerer = XtAppAddTimeOut(qv::TestAppContext(), 20, Answer, p);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Driver driver;
    driver.parent = shell();
    driver.c = &c;
    driver.opener = XtAppAddTimeOut(app(), 20, Driver::Open, &driver);
    const int outerAnswer =
        CAlert::AskQuestion(shell(), KDR_String("Outer?"), KDR_String("T"), 1);
    if (driver.opener != 0) XtRemoveTimeOut(driver.opener);
    if (driver.answerer != 0) XtRemoveTimeOut(driver.answerer);
    EXPECT_EQ(driver.innerAnswer, c.innerAnswer);
    EXPECT_TRUE(driver.outerStayed);
    EXPECT_TRUE(driver.outerAnswered);
    EXPECT_EQ(outerAnswer, c.outerAnswer);
    EXPECT_TRUE(uidata::ShownAlerts().empty());
  }
}

}  // namespace

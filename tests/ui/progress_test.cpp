// The progress windows under a real X server: jobs run step by step in
// the progress dialog's modal loop and are cancelled through its question
// with the pointer; the popup's bar only moves forward; the dual window
// asks before it tells its owner to stop, also on the window manager's
// close.
// GoogleTest first (through the fixture): X11 macros would break it.
#include "tests/ui/uidata_fixture.h"

#include <unistd.h>

#include <Xm/MwmUtil.h>
#include <Xm/Xm.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/data/recording_upload.h"
#include "platform/grid/XmLProgress.h"
#include "ui/CColorTable.h"
#include "ui/CDualProgressWindow.h"
#include "ui/CProgressDialog.h"
#include "ui/CProgressPopup.h"
#include "ui/CUtils.h"
#include "ui/CWindowCore.h"

namespace {

using uidata::AlertAnswerer;

// A job of `length` steps; each step moves the dialog's bar and runs
// `during` with the step's number.
struct Job {
  int length = 1;
  int answer = 2;  // what the last step returns
  int steps = 0;
  std::function<void(KDR_ProgressDlog*, int)> during;
};

int JobStep(KDR_ProgressDlog* progress, uintptr_t argument) {
  Job* job = reinterpret_cast<Job*>(argument);
  ++job->steps;
  progress->SetPosition(static_cast<uint32_t>(job->steps));
  if (job->during) job->during(progress, job->steps);
  return job->steps >= job->length ? job->answer : 0;
}

int BarValue(Widget bar, const char* resource) {
  int value = -1;
  XtVaGetValues(bar, resource, &value, nullptr);
  return value;
}

std::string Label(Widget w) {
  KDR_String text;
  GetLabelString(w, text);
  return text.GetBuffer();
}

std::string Title(Widget shell) {
  char* title = nullptr;
  XtVaGetValues(shell, XmNtitle, &title, nullptr);
  return title != nullptr ? title : "";
}

CProgressDialog* NewDialog() {
  return dynamic_cast<CProgressDialog*>(KDR_ProgressDlog::CreateProgressDialog());
}

// The portable side alone: the order in which Setup and Refresh reach the
// virtual setters (a dialog shows each value as it comes), message ids
// loaded through the text setters, and the cancel flag.
class RecordingProgress : public KDR_ProgressDlog {
 public:
  using KDR_ProgressDlog::SetCaption;
  using KDR_ProgressDlog::SetQuestion;
  using KDR_ProgressDlog::SetTitle;
  void SetStepCallback(KDR_ProgressStep step, uintptr_t argument) override {
    calls.push_back("step");
    KDR_ProgressDlog::SetStepCallback(step, argument);
  }
  void SetTotal(uint32_t total) override {
    calls.push_back("total " + std::to_string(total));
    KDR_ProgressDlog::SetTotal(total);
  }
  void SetPosition(uint32_t position) override {
    calls.push_back("position " + std::to_string(position));
    KDR_ProgressDlog::SetPosition(position);
  }
  void SetTitle(const KDR_String& text) override {
    calls.push_back(std::string("title ") + text.GetBuffer());
    KDR_ProgressDlog::SetTitle(text);
  }
  void SetCaption(const KDR_String& text) override {
    calls.push_back(std::string("caption ") + text.GetBuffer());
    KDR_ProgressDlog::SetCaption(text);
  }
  void SetQuestion(const KDR_String& text) override {
    calls.push_back(std::string("question ") + text.GetBuffer());
    KDR_ProgressDlog::SetQuestion(text);
  }
  bool ConfirmCancel() override { return confirm; }
  std::vector<std::string> calls;
  bool confirm = false;
};

TEST(ProgressLogic, SetupRefreshAndCancelFlag) {
  RecordingProgress progress;
  EXPECT_EQ(progress.GetTotal(), 0u);
  EXPECT_EQ(progress.GetStepCallback(), nullptr);
  EXPECT_EQ(progress.DoStep(), 0);
  Job job;
  job.length = 2;
  progress.Setup(JobStep, reinterpret_cast<uintptr_t>(&job), KDR_String("Export"),
                 KDR_String("Writing"), KDR_String("Stop?"), 40, 5);
  EXPECT_EQ(progress.calls, (std::vector<std::string>{"step", "title Export", "caption Writing",
                                                      "question Stop?", "total 40",
                                                      "position 5"}));
  progress.calls.clear();
  progress.Refresh();
  EXPECT_EQ(progress.calls, (std::vector<std::string>{"title Export", "caption Writing",
                                                      "total 40", "position 5"}));
  progress.calls.clear();
  progress.SetTitle(static_cast<uint16_t>(4824));
  progress.SetQuestion(static_cast<uint16_t>(4141));
  EXPECT_EQ(progress.calls,
            (std::vector<std::string>{"title Conversion in Progress", "question Cancel"}));
  // The step protocol: the callback gets the object and its argument.
  EXPECT_EQ(progress.DoStep(), 0);
  EXPECT_EQ(progress.DoStep(), 2);
  EXPECT_EQ(job.steps, 2);
  EXPECT_EQ(progress.GetPosition(), 2u);
  progress.SetUserValue(9);
  EXPECT_EQ(progress.GetUserValue(), 9u);
  // The cancel flag follows the last answer.
  EXPECT_FALSE(progress.AskCancel());
  EXPECT_FALSE(progress.IsCancelled());
  progress.confirm = true;
  EXPECT_TRUE(progress.AskCancel());
  EXPECT_TRUE(progress.IsCancelled());
}

class ProgressTest : public UiDataTest {};

TEST_F(ProgressTest, FinishedJobsEndTheDialog) {
  struct Case {
    const char* name;
    int length;
    int answer;
  };
  const Case cases[] = {
      {"2 at the first step", 1, 2},
      {"1 at the first step", 1, 1},
      {"2 after 30 steps", 30, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Job job;
    job.length = c.length;
    job.answer = c.answer;
    bool finished = KDR_ProgressDlog::RunProgressDialog(
        JobStep, reinterpret_cast<uintptr_t>(&job), KDR_String("Export"),
        KDR_String("Writing entries"), KDR_String("Stop the export?"), 30, 0);
    EXPECT_TRUE(finished);
    EXPECT_EQ(job.steps, c.length);
    EXPECT_EQ(CWindowCore::GetModalLoopCount(), 0);
  }
}

// The user presses Cancel with the pointer while the job runs; the job
// stands still while the question is up. "No" lets it go on from where
// it stood to its end; "Yes" ends it with no further step.
TEST_F(ProgressTest, CancelAsksAndOnlyYesStopsTheJob) {
  for (int answer : {2, 1}) {
    SCOPED_TRACE(answer == 1 ? "Yes" : "No");
    CProgressDialog* dialog = NewDialog();
    ASSERT_NE(dialog, nullptr);
    Job job;
    job.length = 300;
    bool clicked = false;
    job.during = [&](KDR_ProgressDlog*, int step) {
      usleep(2000);
      if (step == 20 && answer == 2)
        qv::SaveScreenshot(XtWindow(dialog->GetShell()), "progress_dialog");
      if (step >= 20 && !clicked && uidata::IsShown(dialog->GetCancelButton()))
        clicked = uidata::ClickWidget(dialog->GetCancelButton());
    };
    dialog->Setup(JobStep, reinterpret_cast<uintptr_t>(&job), KDR_String("Import"),
                  KDR_String("Reading the file"), KDR_String("Do you want to stop the import?"),
                  300, 0);
    int stepsAsked = -1, stepsAnswered = -1;
    AlertAnswerer answerer({answer}, answer == 2 ? "progress_cancel_question" : "");
    answerer.onShown = [&](Widget) { stepsAnswered = job.steps; };
    int polls = 0;
    // The steps when the question first appeared: recorded by a poll of
    // our own, well before the answer.
    XtIntervalId watch = 0;
    struct Watch {
      Job* job;
      int* asked;
      int* polls;
      XtIntervalId* id;
      static void Tick(XtPointer p, XtIntervalId*) {
        Watch* w = static_cast<Watch*>(p);
        *w->id = 0;
        if (*w->asked < 0 && uidata::FindShownAlert() != nullptr) *w->asked = w->job->steps;
        ++*w->polls;
        *w->id = XtAppAddTimeOut(qv::TestAppContext(), 5, Tick, p);
      }
    } state{&job, &stepsAsked, &polls, &watch};
    watch = XtAppAddTimeOut(app(), 5, Watch::Tick, &state);

    bool finished = dialog->Run();  // deletes the dialog
    if (watch != 0) XtRemoveTimeOut(watch);

    ASSERT_TRUE(clicked);
    ASSERT_EQ(answerer.seen.size(), 1u);
    EXPECT_EQ(answerer.fallbacks, 0);
    const uidata::SeenAlert& question = answerer.seen[0];
    EXPECT_EQ(question.message, "Do you want to stop the import?");
    EXPECT_EQ(question.title, " ");
    EXPECT_EQ(question.buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(question.defaultButton, 1);
    // Standing still while asked.
    EXPECT_GE(stepsAsked, 20);
    EXPECT_EQ(stepsAnswered, stepsAsked);
    if (answer == 2) {
      EXPECT_TRUE(finished);
      EXPECT_EQ(job.steps, 300);
    } else {
      EXPECT_FALSE(finished);
      EXPECT_EQ(job.steps, stepsAsked);
    }
    EXPECT_EQ(CWindowCore::GetModalLoopCount(), 0);
  }
}

TEST_F(ProgressTest, SetupShowsTheJobOnTheDialog) {
  CProgressDialog* dialog = NewDialog();
  ASSERT_NE(dialog, nullptr);
  struct Case {
    const char* name;
    uint32_t total, position;
    int complete, value;
  };
  // The value stays where it was when the position is 0.
  const Case cases[] = {
      {"total 0 shows a maximum of 1", 0, 0, 1, 0},
      {"half", 80, 40, 80, 40},
      {"position 0 leaves the bar", 80, 0, 80, 40},
      {"counts beyond the bar's range", 0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFF, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog->Setup(nullptr, 0, KDR_String("Export"), KDR_String("Writing entries"),
                  KDR_String("Stop?"), c.total, c.position);
    EXPECT_EQ(BarValue(dialog->GetProgress(), xml::res::completeValue), c.complete);
    EXPECT_EQ(BarValue(dialog->GetProgress(), xml::res::value), c.value);
  }
  EXPECT_EQ(Title(dialog->GetShell()), "Export");
  EXPECT_EQ(Label(dialog->GetCaptionLabel()), "Writing entries");
  EXPECT_EQ(Label(dialog->GetCancelButton()), "Cancel");
  // The bar in the progress colours of the colour table.
  Pixel background = 0, foreground = 0;
  XtVaGetValues(dialog->GetProgress(), XmNbackground, &background, XmNforeground, &foreground,
                nullptr);
  ASSERT_NE(app_->GetColorTable(), nullptr);
  EXPECT_EQ(background, app_->GetColorTable()->GetColorByNumber(23));
  EXPECT_EQ(foreground, app_->GetColorTable()->GetColorByNumber(24));
  // Message ids are loaded; the question is only kept.
  dialog->SetButtonLabel(static_cast<uint16_t>(4143));
  dialog->SetCaption(static_cast<uint16_t>(4824));
  EXPECT_EQ(Label(dialog->GetCancelButton()), "No");
  EXPECT_EQ(Label(dialog->GetCaptionLabel()), "Conversion in Progress");
  EXPECT_EQ(std::string(dialog->GetQuestion().GetBuffer()), "Stop?");
  EXPECT_EQ(dialog->DoStep(), 0);  // no callback
  // The window manager cannot close it.
  unsigned char response = 0;
  int functions = 0;
  XtVaGetValues(dialog->GetShell(), XmNdeleteResponse, &response, XmNmwmFunctions, &functions,
                nullptr);
  EXPECT_EQ(response, XmDO_NOTHING);
  // With the "all" bit the other bits are the functions taken away.
  bool closeOffered = (functions & MWM_FUNC_ALL) != 0 ? (functions & MWM_FUNC_CLOSE) == 0
                                                      : (functions & MWM_FUNC_CLOSE) != 0;
  EXPECT_FALSE(closeOffered) << "functions " << functions;
  delete dialog;

  // Run answers false for a progress object that is no dialog.
  KDR_ProgressDlog plain;
  EXPECT_FALSE(plain.Run());
}

// A failing step ends the dialog; Run throws the failure on once the
// dialog is gone, with the modal loop closed.
TEST_F(ProgressTest, FailingStepIsThrownByRun) {
  Job job;
  job.length = 10;
  job.during = [](KDR_ProgressDlog*, int step) {
    if (step == 3) throw 77;
  };
  int thrown = 0;
  try {
    KDR_ProgressDlog::RunProgressDialog(JobStep, reinterpret_cast<uintptr_t>(&job),
                                        KDR_String("Export"), KDR_String(""), KDR_String(""),
                                        10, 0);
  } catch (int kind) {
    thrown = kind;
  }
  EXPECT_EQ(thrown, 77);
  EXPECT_EQ(job.steps, 3);
  EXPECT_EQ(CWindowCore::GetModalLoopCount(), 0);
}

TEST_F(ProgressTest, PopupBarOnlyMovesForward) {
  CProgressPopup popup("Attachment Progress", shell(), 4824);
  popup.Show();
  ASSERT_TRUE(qv::WaitUntil([&] { return uidata::IsShown(popup.GetBoard()); }));
  EXPECT_EQ(Title(popup.GetShell()), "Conversion in Progress");
  struct Step {
    uint16_t percent;
    int shown;
  };
  const Step steps[] = {{50, 50}, {30, 50}, {150, 50}, {50, 50}, {100, 100}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.percent);
    popup.SetPercent(s.percent);
    EXPECT_EQ(BarValue(popup.GetProgress(), xml::res::value), s.shown);
    if (s.percent == 50 && s.shown == 50 && &s == &steps[0]) {
      qv::ProcessPending();
      qv::SaveScreenshot(XtWindow(popup.GetShell()), "progress_popup");
    }
  }
  // The window manager's close changes nothing.
  uidata::SendDeleteWindow(popup.GetShell());
  qv::ProcessPending();
  EXPECT_TRUE(uidata::IsShown(popup.GetBoard()));
  popup.Hide();
  EXPECT_TRUE(qv::WaitUntil([&] { return !uidata::IsShown(popup.GetBoard()); }));
}

TEST_F(ProgressTest, DualWindowAsksBeforeItStopsItsOwner) {
  RecordingUpload upload(nullptr);
  CDualProgressWindow window("CDualProgressWindow", shell(), 22396, "Uploading", &upload);
  window.Show();
  EXPECT_EQ(CWindowCore::GetModalLoopCount(), 1);
  ASSERT_TRUE(qv::WaitUntil([&] { return uidata::IsShown(window.GetForm()); }));
  EXPECT_EQ(Title(window.GetShell()), "Uploading");

  // The total's text goes to the upper label, the current's to the lower.
  window.SetProgress(3, 10, "Event changes 3 of 10", 0, 0, "Entry 1");
  EXPECT_EQ(BarValue(window.GetTotalProgress(), xml::res::completeValue), 10);
  EXPECT_EQ(BarValue(window.GetTotalProgress(), xml::res::value), 3);
  EXPECT_EQ(BarValue(window.GetCurrentProgress(), xml::res::completeValue), 1);
  EXPECT_EQ(BarValue(window.GetCurrentProgress(), xml::res::value), 0);
  EXPECT_EQ(Label(window.GetTotalLabel()), "Event changes 3 of 10");
  EXPECT_EQ(std::string(XtName(window.GetTotalLabel())), "data_current");
  EXPECT_EQ(Label(window.GetCurrentLabel()), "Entry 1");
  window.SetCurrent(0, 4, 0, nullptr);
  EXPECT_EQ(BarValue(window.GetCurrentProgress(), xml::res::completeValue), 4);
  EXPECT_EQ(BarValue(window.GetCurrentProgress(), xml::res::value), 0);
  EXPECT_EQ(Label(window.GetCurrentLabel()), "Entry 1");
  window.SetTotal(0, 10, 6, nullptr);
  window.SetCurrent(0, 4, 2, "Entry 2");
  EXPECT_EQ(BarValue(window.GetTotalProgress(), xml::res::value), 6);
  EXPECT_EQ(BarValue(window.GetCurrentProgress(), xml::res::value), 2);
  EXPECT_EQ(Label(window.GetCurrentLabel()), "Entry 2");
  qv::ProcessPending();
  qv::SaveScreenshot(XtWindow(window.GetShell()), "progress_dual_window");

  // The window manager's close asks; No leaves the upload running.
  {
    AlertAnswerer answerer({2});
    uidata::SendDeleteWindow(window.GetShell());
    ASSERT_TRUE(qv::WaitUntil([&] { return answerer.seen.size() == 1; }));
    ASSERT_TRUE(qv::WaitUntil([&] { return uidata::FindShownAlert() == nullptr; }));
    EXPECT_EQ(answerer.seen[0].message,
              "Your host Agenda has not been completely updated.\n"
              "Are you sure you want to stop uploading?");
    EXPECT_EQ(answerer.seen[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(answerer.seen[0].defaultButton, 2);
    EXPECT_EQ(answerer.fallbacks, 0);
  }
  EXPECT_FALSE(upload.IsCancelled());
  EXPECT_TRUE(uidata::IsShown(window.GetForm()));

  // Cancel with the pointer, Yes: the owner is told; the window stays.
  {
    AlertAnswerer answerer({1});
    ASSERT_TRUE(uidata::ClickWidget(window.GetCancelButton()));
    ASSERT_TRUE(qv::WaitUntil([&] { return answerer.seen.size() == 1; }));
    ASSERT_TRUE(qv::WaitUntil([&] { return uidata::FindShownAlert() == nullptr; }));
    EXPECT_EQ(answerer.fallbacks, 0);
  }
  EXPECT_TRUE(upload.IsCancelled());
  EXPECT_TRUE(uidata::IsShown(window.GetForm()));
  window.Hide();
  EXPECT_EQ(CWindowCore::GetModalLoopCount(), 0);
}

// The user presses Cancel, and while that question is up closes the
// window through the window manager: the close asks once more, over the
// first question. The second question is answered first; the first is
// still up then and gets its own answer. Any Yes stops the upload; the
// window stays until its owner hides it.
namespace nested {

constexpr int kYes = 1;
constexpr int kNo = 2;

// Answers the two questions from a time-out inside their modal loops.
struct Driver {
  enum State { kWaitOuter, kWaitInner, kInnerAnswered, kOuterAnswered, kDone, kOuterLost };
  Widget dualShell = nullptr;
  std::string screenshot;  // the screen with both questions up, when named
  int inner = kNo;
  int outer = kNo;
  State state = kWaitOuter;
  int looks = 0;
  Window outerWindow = None;  // the first question's X window
  Window innerWindow = None;
  std::vector<uidata::SeenAlert> seen;  // in the order they were answered
  std::vector<std::string> answered;
  int fallbacks = 0;
  XtIntervalId id = 0;

  void Arm() { id = XtAppAddTimeOut(qv::TestAppContext(), 20, Tick, this); }
  // The button clicked; when the click does not reach the box in time,
  // the button's own callbacks answer it.
  void Answer(Widget form, int button) {
    if (++looks > 150) {
      ++fallbacks;
      XtCallCallbacks(uidata::AlertButton(form, button), XmNactivateCallback, nullptr);
      looks = 0;
    } else if (looks == 1) {
      uidata::ClickWidget(uidata::AlertButton(form, button));
    }
  }
  static void Tick(XtPointer p, XtIntervalId*) {
    Driver* d = static_cast<Driver*>(p);
    d->id = 0;
    const std::vector<Widget> alerts = uidata::ShownAlerts();
    switch (d->state) {
      case kWaitOuter:
        if (alerts.size() == 1 && ++d->looks >= 3) {
          d->outerWindow = XtWindow(alerts[0]);
          uidata::SendDeleteWindow(d->dualShell);
          d->state = kWaitInner;
          d->looks = 0;
        }
        break;
      case kWaitInner:
        if (alerts.empty() || XtWindow(alerts[0]) != d->outerWindow) {
          d->state = kOuterLost;
        } else if (alerts.size() == 2 && ++d->looks >= 3) {
          d->innerWindow = XtWindow(alerts[1]);
          d->seen.push_back(uidata::ReadAlert(alerts[1]));
          if (!d->screenshot.empty())
            qv::SaveScreenshot(DefaultRootWindow(XtDisplay(d->dualShell)), d->screenshot);
          d->state = kInnerAnswered;
          d->looks = 0;
        }
        break;
      case kInnerAnswered:
        if (alerts.empty() || XtWindow(alerts[0]) != d->outerWindow) {
          d->state = kOuterLost;
        } else if (alerts.size() == 2 && XtWindow(alerts[1]) == d->innerWindow) {
          d->Answer(alerts[1], d->inner);
        } else if (alerts.size() == 1) {
          d->answered.push_back(d->inner == kYes ? "inner Yes" : "inner No");
          d->seen.push_back(uidata::ReadAlert(alerts[0]));
          d->state = kOuterAnswered;
          d->looks = 0;
        }
        break;
      case kOuterAnswered:
        if (alerts.size() == 1 && XtWindow(alerts[0]) == d->outerWindow) {
          d->Answer(alerts[0], d->outer);
        } else if (alerts.empty()) {
          d->answered.push_back(d->outer == kYes ? "outer Yes" : "outer No");
          d->state = kDone;
        }
        break;
      case kDone:
      case kOuterLost:
        return;
    }
    if (d->state != kDone && d->state != kOuterLost) d->Arm();
  }
};

}  // namespace nested

TEST_F(ProgressTest, DualWindowAsksAgainForACloseWhileItsQuestionIsUp) {
  using nested::kNo;
  using nested::kYes;
  struct Case {
    const char* name;
    int inner;
    int outer;
    bool stopped;
  };
  const Case cases[] = {
      {"No to both: the upload goes on", kNo, kNo, false},
      {"No to the close, Yes to the Cancel", kNo, kYes, true},
      {"Yes to the close, No to the Cancel", kYes, kNo, true},
  };
  const std::string question =
      "Your host Agenda has not been completely updated.\n"
      "Are you sure you want to stop uploading?";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingUpload upload(nullptr);
    CDualProgressWindow window("CDualProgressWindow", shell(), 22396, "Uploading", &upload);
    window.Show();
    ASSERT_TRUE(qv::WaitUntil([&] { return uidata::IsShown(window.GetForm()); }));

    nested::Driver driver;
    driver.dualShell = window.GetShell();
    driver.inner = c.inner;
    driver.outer = c.outer;
    if (&c == &cases[0]) driver.screenshot = "progress_dual_close_over_question";
    driver.Arm();
    ASSERT_TRUE(uidata::ClickWidget(window.GetCancelButton()));
    const bool ended = qv::WaitUntil([&] {
      return driver.state == nested::Driver::kDone || driver.state == nested::Driver::kOuterLost;
    });
    if (driver.id != 0) XtRemoveTimeOut(driver.id);
    ASSERT_TRUE(ended);
    ASSERT_EQ(driver.state, nested::Driver::kDone) << "the first question went unanswered";
    EXPECT_EQ(driver.answered,
              (std::vector<std::string>{c.inner == kYes ? "inner Yes" : "inner No",
                                        c.outer == kYes ? "outer Yes" : "outer No"}));
    ASSERT_EQ(driver.seen.size(), 2u);
    for (const uidata::SeenAlert& seen : driver.seen) {
      EXPECT_EQ(seen.message, question);
      EXPECT_EQ(seen.buttons, (std::vector<std::string>{"Yes", "No"}));
      EXPECT_EQ(seen.defaultButton, 2);
    }
    EXPECT_EQ(driver.fallbacks, 0);
    EXPECT_EQ(upload.IsCancelled(), c.stopped);
    EXPECT_TRUE(uidata::IsShown(window.GetForm()));
    EXPECT_EQ(CWindowCore::GetModalLoopCount(), 1);
    window.Hide();
    EXPECT_EQ(CWindowCore::GetModalLoopCount(), 0);
  }
}

// A window run modally with no owner: the window manager's close asks,
// and Yes ends its loop (there is no owner to stop).
TEST_F(ProgressTest, DualWindowWithoutOwnerEndsItsLoopOnYes) {
  struct Closer {
    XtIntervalId id = 0;
    bool sent = false;
    static void Tick(XtPointer p, XtIntervalId*) {
      Closer* c = static_cast<Closer*>(p);
      c->id = 0;
      Widget form = nullptr;
      if (CApplication* app = CApplication::GetApplication())
        form = XtNameToWidget(app->GetTopLevel(), "*CDualProgressWindow.CDualProgressWindow");
      if (!c->sent && form != nullptr && uidata::IsShown(form)) {
        uidata::SendDeleteWindow(XtParent(form));
        c->sent = true;
        return;
      }
      c->id = XtAppAddTimeOut(qv::TestAppContext(), 20, Tick, p);
    }
  } closer;
  closer.id = XtAppAddTimeOut(app(), 20, Closer::Tick, &closer);
  AlertAnswerer answerer({1});
  std::unique_ptr<CDualProgressWindow> window(CDualProgressWindow::Run(shell(), 22396, nullptr));
  if (closer.id != 0) XtRemoveTimeOut(closer.id);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(closer.sent);
  EXPECT_EQ(answerer.seen.size(), 1u);
  EXPECT_EQ(window->GetResult(), 3);
  EXPECT_EQ(CWindowCore::GetModalLoopCount(), 0);
}

}  // namespace

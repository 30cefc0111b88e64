// Dialogs and tab dialogs: the nested modal loop and its results, the size
// hook, the text-field translations, and the remembered tab.
#include <gtest/gtest.h>

#include <X11/Shell.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/CMotifProfile.h"
#include "platform/bx/bx.h"
#include "platform/epak/epak.h"
#include "tests/ui/ui_fixture.h"
#include "ui/CDialog.h"
#include "ui/CTabDialog.h"

namespace {

// A generated-style dialog: a component with a form and one button that
// ends the loop with its own result.
class TestDialog : public BxUIComponent, public CDialog {
 public:
  // The form is created in the body because its parent m_shell comes from the CDialog base, which
  // must be constructed first.
  TestDialog(Widget parent, int buttonResult)
      : BxUIComponent("TestDialog"), CDialog("TestDialog", parent, false),
        buttonResult_(buttonResult) {
    _w = XtVaCreateWidget("TestDialog", xmFormWidgetClass, m_shell, XmNwidth, 220, XmNheight,
                          120, nullptr);
    installDestroyHandler();
    button = XtVaCreateManagedWidget("btn_ok", xmPushButtonWidgetClass, _w, XmNleftAttachment,
                                     XmATTACH_FORM, XmNtopAttachment, XmATTACH_FORM, nullptr);
    XtAddCallback(button, XmNactivateCallback, Pressed, this);
  }
  const char* className() override { return "TestDialog"; }
  void OnResize() override { ++resizes; }
  void OnBeforePopup() override { ++beforePopups; }

  Widget button = nullptr;
  int resizes = 0;
  int beforePopups = 0;

 private:
  // Static because Xt calls a plain function; the dialog arrives as the client data given to
  // XtAddCallback. It is cast back to TestDialog, the same type that was passed, which matters in
  // a class with two bases.
  static void Pressed(Widget, XtPointer self, XtPointer) {
    auto* d = static_cast<TestDialog*>(self);
    d->SetResult(d->buttonResult_);
  }
  // Tests use 7 to tell the button from a close by the window manager, which gives 1.
  int buttonResult_;
};

// Runs `step` from a time-out inside the modal loop once the dialog is
// on screen.
struct InLoop {
  // The time-out is only queued here and fires once RunModal dispatches events, so an InLoop is
  // declared before the run. Xt keeps the bare pointer, so the object must stay alive until step
  // has run.
  InLoop(Widget shell, std::function<void()> step) : shell_(shell), step_(std::move(step)) {
    XtAppAddTimeOut(XtWidgetToApplicationContext(shell), 30, Tick, this);
  }
  // An Xt time-out fires once, so it is queued again every 30 ms until the shell can be seen.
  // After that step runs a single time and nothing more is queued.
  static void Tick(XtPointer self, XtIntervalId*) {
    auto* me = static_cast<InLoop*>(self);
    XWindowAttributes attrs;
    // XtWindow has no window to give before realization, so that test comes first and
    // short-circuits the others.
    if (!XtIsRealized(me->shell_) ||
        !XGetWindowAttributes(XtDisplay(me->shell_), XtWindow(me->shell_), &attrs) ||
        attrs.map_state != IsViewable) {
      XtAppAddTimeOut(XtWidgetToApplicationContext(me->shell_), 30, Tick, self);
      return;
    }
    me->step_();
  }
  Widget shell_;
  std::function<void()> step_;
};

using Dialog = UiTest;

TEST_F(Dialog, TheWindowManagersCloseEndsRunModalWithOne) {
  TestDialog dialog(shell(), 7);
  // The button's result would be 7, so the 1 below can only come from the close request. The loop
  // count must be back at 0 once RunModal returns.
  InLoop close(dialog.GetShell(), [&] { SendDeleteWindow(dialog.GetShell()); });
  EXPECT_EQ(dialog.RunModal(&dialog), 1);
  EXPECT_EQ(dialog.beforePopups, 1);
  EXPECT_EQ(CWindowCore::GetModalLoopCount(), 0);
}

TEST_F(Dialog, AButtonsResultEndsTheLoopAndTheNextRunStartsAtZero) {
  TestDialog dialog(shell(), 7);
  int loopsInside = 0;
  InLoop press(dialog.GetShell(), [&] {
    // Counts are taken inside the loop, since after RunModal returns the number has dropped again.
    loopsInside = CWindowCore::GetModalLoopCount();
    EXPECT_EQ(dialog.GetResult(), 0);
    qv::SendButton(dialog.button, 5, 5);
  });
  EXPECT_EQ(dialog.RunModal(&dialog), 7);
  EXPECT_EQ(loopsInside, 1);
  // The widgets survive the loop; a second run starts with result 0.
  InLoop again(dialog.GetShell(), [&] {
    // The first run ended with 7, so reading 0 here shows that RunModal resets the result before
    // its loop starts.
    EXPECT_EQ(dialog.GetResult(), 0);
    qv::ClickAt(dialog.button, 8, 8);  // a real pointer click this time
  });
  EXPECT_EQ(dialog.RunModal(&dialog), 7);
}

// Without a window manager the first ConfigureNotify comes with the first
// move; it always differs from the initial 0 x 0.
TEST_F(Dialog, ResizeHookRunsForNewSizesOnly) {
  TestDialog dialog(shell(), 2);
  // The -1 makes the checks after the loop fail if the steps never ran.
  int afterMap = -1, afterFirst = -1, afterMove = -1;
  InLoop steps(dialog.GetShell(), [&] {
    Display* dpy = XtDisplay(dialog.GetShell());
    Window window = XtWindow(dialog.GetShell());
    qv::ProcessPending();
    afterMap = dialog.resizes;
    XMoveWindow(dpy, window, 65, 75);
    // The wait has a limit and its answer isn't checked; a hook that never runs shows up in the
    // counts compared after the loop.
    qv::WaitUntil([&] { return dialog.resizes > afterMap; }, 2000);
    afterFirst = dialog.resizes;
    XMoveWindow(dpy, window, 90, 95);
    // Nothing is expected to change after the second move, so there is no condition to wait for;
    // the events just get time to arrive. The size is the same as before, so the count stays at 1.
    qv::Settle();
    afterMove = dialog.resizes;
    XResizeWindow(dpy, window, 300, 180);
    qv::WaitUntil([&] { return dialog.resizes > afterMove; }, 2000);
    // Nobody presses the button in this test, so the step has to end the loop itself.
    dialog.SetResult(2);
  });
  dialog.RunModal(&dialog);
  EXPECT_EQ(afterMap, 0);
  EXPECT_EQ(afterFirst, 1);
  EXPECT_EQ(afterMove, 1);
  EXPECT_EQ(dialog.resizes, 2);
  EXPECT_EQ(dialog.GetLastWidth(), 300);
  EXPECT_EQ(dialog.GetLastHeight(), 180);
}

TEST_F(Dialog, ADialogOutlivingItsParentWindowIsDeletedSafely) {
  Widget window = XtVaCreatePopupShell("window", topLevelShellWidgetClass, shell(), nullptr);
  // On the heap, so that the test can delete the dialog after its parent window is gone.
  auto* dialog = new TestDialog(window, 2);
  XtDestroyWidget(window);  // takes the dialog's shell with it
  qv::ProcessPending();
  // A null shell shows that the dialog noticed the destruction. Its destructor is then not left
  // with a pointer to a widget that no longer exists.
  EXPECT_EQ(dialog->GetShell(), nullptr);
  delete dialog;
}

TEST_F(Dialog, TextFieldsGetTheGlobalTranslationsExceptInsideMenuBars) {
  // The application reads its translation tables from the resources.
  qv::AddResourceLines({"*preferences.globalTextFieldTranslations: "
                        "<Key>F5: beginning-of-line()"});
  // The resource line has to be in place before this call, because the application picks up its
  // translation table when it is created.
  RecreateApplication();
  ASSERT_NE(application()->GetGlobalTextFieldTranslations(), nullptr);

  TestDialog dialog(shell(), 2);
  Widget field = XtVaCreateManagedWidget("field", xmTextFieldWidgetClass, dialog.baseWidget(),
                                         XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                                         dialog.button, nullptr);
  Widget text = XtVaCreateManagedWidget("text", xmTextWidgetClass, dialog.baseWidget(),
                                        XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, field,
                                        nullptr);
  Widget bar = XmCreateMenuBar(dialog.baseWidget(), const_cast<char*>("bar"), nullptr, 0);
  Widget inBar = XtVaCreateWidget("inBar", xmTextFieldWidgetClass, bar, nullptr);
  // Returns the widget's current translation table as a pointer, so comparing two results tells
  // whether the table was replaced, not what it binds.
  auto table = [](Widget w) {
    XtTranslations t = nullptr;
    XtVaGetValues(w, XmNtranslations, &t, nullptr);
    return t;
  };
  XtTranslations before[3] = {table(field), table(text), table(inBar)};
  // The call is given the shell, while the text widgets sit further down inside the form, so it
  // has to walk the widget tree. The field in the menu bar must keep its table.
  dialog.InstallTextFieldTranslations(dialog.GetShell());
  EXPECT_NE(table(field), before[0]);
  EXPECT_NE(table(text), before[1]);
  EXPECT_EQ(table(inBar), before[2]);
}

// A tab dialog with three pages; the test decides whether a page may be
// left and records the pages shown.
class TestTabDialog : public BxUIComponent, public CTabDialog {
 public:
  // cls is what className() returns and so names the entry in the profile's TABS section. Two
  // dialogs built with the same cls share one remembered tab.
  explicit TestTabDialog(Widget parent, const char* cls = "CTaskDialog")
      : BxUIComponent("TestTabs"), CTabDialog("TestTabs", parent), cls_(cls) {
    _w = XtVaCreateWidget("TestTabs", xmFormWidgetClass, m_shell, nullptr);
    installDestroyHandler();
    tabs = XiCreateTabStack(_w, "tabs", nullptr, 0);
    XtVaSetValues(tabs, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  nullptr);
    for (const char* name : {"tab_general", "tab_details", "tab_mail"}) {
      Widget page = XtVaCreateManagedWidget(name, xmFormWidgetClass, tabs, XmNwidth, 260,
                                            XmNheight, 120, nullptr);
      // Skips the four characters of "tab_", so "tab_general" is labelled "general". The widget
      // name keeps the prefix and is what gets remembered.
      XmString label = XmStringCreateLocalized(const_cast<char*>(name + 4));
      XtVaSetValues(page, XmNtabLabelString, label, nullptr);
      XmStringFree(label);
      XtVaCreateManagedWidget((std::string("label_") + name).c_str(), xmLabelWidgetClass, page,
                              nullptr);
      pages.push_back(page);
    }
    XtManageChild(tabs);
    // The callback gets an untyped pointer, and CTabDialog is the second base, so its part of the
    // object may lie at another address than this. The cast passes the address of that part.
    XtAddCallback(tabs, XmNtabSelectedCallback, TabChangedCallback,
                  static_cast<CTabDialog*>(this));
  }
  const char* className() override { return cls_; }
  bool CanLeaveTab(Widget) override { return mayLeave; }
  void OnTabSelected(Widget tab) override { shown.push_back(XtName(tab)); }

  Widget tabs = nullptr;
  std::vector<Widget> pages;
  std::vector<std::string> shown;
  bool mayLeave = true;

 private:
  const char* cls_;
};

class TabDialog : public UiTest {
 protected:
  // The base set-up runs first because the profile is created on the application it provides.
  // Without a profile there would be nowhere to remember a tab.
  void SetUp() override {
    UiTest::SetUp();
    application()->CreateProfile();
    ASSERT_NE(application()->GetProfile(), nullptr);
  }
  // Reads the entry straight from the profile, without a dialog. A class with no entry gives "".
  std::string Remembered(const char* cls) {
    char buffer[255];
    KDR_Profile* profile = application()->GetProfile();
    profile->SetSection("TABS");
    profile->ReadString(cls, buffer, sizeof buffer, "");
    return buffer;
  }
  // Runs the dialog; inside the loop `step` runs, then the dialog closes.
  std::string RunAndClose(TestTabDialog& dialog, std::function<void()> step) {
    // Filled from inside the loop through the reference capture, which is valid because the step
    // runs before RunModal returns.
    std::string shownAtStart;
    InLoop in(dialog.GetShell(), [&] {
      // Pending events are handled first, so the tab read next is the one the dialog has settled
      // on after restoring.
      qv::ProcessPending();
      Widget current = XiTabStackGetCurrentTab(dialog.tabs);
      shownAtStart = current != nullptr ? XtName(current) : "";
      // Callers pass nullptr when they only want to know the first tab, which makes an empty
      // function that must not be called.
      if (step) step();
      SendDeleteWindow(dialog.GetShell());
    });
    EXPECT_EQ(dialog.RunModal(&dialog), 1);
    return shownAtStart;
  }
};

TEST_F(TabDialog, TheLastTabIsRememberedPerClassName) {
  {
    TestTabDialog dialog(shell());
    EXPECT_EQ(RunAndClose(dialog,
                          [&] {
                            qv::Settle();
                            qv::SaveScreenshot(XtWindow(dialog.GetShell()), "ui_tab_dialog");
                            XiTabStackSelectTab(dialog.tabs, dialog.pages[1], True);
                            qv::ProcessPending();
                          }),
              "tab_general");
    // The list starts with the tab shown at opening, since that one is reported through
    // OnTabSelected as well.
    EXPECT_EQ(dialog.shown, (std::vector<std::string>{"tab_general", "tab_details"}));
    EXPECT_EQ(dialog.GetCurrentTab(), dialog.pages[1]);
  }
  EXPECT_EQ(Remembered("CTaskDialog"), "tab_details");
  // The profile file holds it too (a new profile object reads the file).
  CMotifProfile reread(KDR_String(application()->GetProfileFileName()));
  char buffer[64];
  reread.SetSection("TABS");
  reread.ReadString("CTaskDialog", buffer, sizeof buffer, "");
  EXPECT_STREQ(buffer, "tab_details");

  TestTabDialog again(shell());
  EXPECT_EQ(RunAndClose(again, nullptr), "tab_details");
  // Another class keeps its own entry.
  TestTabDialog other(shell(), "CEventDialog");
  // CTaskDialog remembers tab_details by now, yet this dialog opens on the first page, and its own
  // entry leaves the other one alone.
  EXPECT_EQ(RunAndClose(other, nullptr), "tab_general");
  EXPECT_EQ(Remembered("CEventDialog"), "tab_general");
  EXPECT_EQ(Remembered("CTaskDialog"), "tab_details");
}

TEST_F(TabDialog, TabMailIsNeverRestored) {
  {
    TestTabDialog dialog(shell());
    RunAndClose(dialog, [&] {
      XiTabStackSelectTab(dialog.tabs, dialog.pages[2], True);
      qv::ProcessPending();
    });
  }
  EXPECT_EQ(Remembered("CTaskDialog"), "tab_mail");  // written as it stands
  TestTabDialog again(shell());
  // The entry still says tab_mail, so the exception is made when reading it: the dialog falls back
  // to the first page.
  EXPECT_EQ(RunAndClose(again, nullptr), "tab_general");
}

TEST_F(TabDialog, AnInitialTabWinsOverTheRememberedOne) {
  application()->GetProfile()->SetSection("TABS");
  // The entry is written by hand, which saves running a first dialog just to create it.
  application()->GetProfile()->WriteString("CTaskDialog", "tab_details");
  TestTabDialog dialog(shell());
  // Set before RunModal, so the choice is known when the dialog opens. Three different tabs are in
  // play: the first page, the remembered tab_details and the requested tab_mail.
  dialog.SetInitialTab(dialog.pages[2]);
  EXPECT_EQ(RunAndClose(dialog, nullptr), "tab_mail");
  // Unknown or unmanaged names leave the tab stack where it is.
  application()->GetProfile()->WriteString("CTaskDialog", "tab_nowhere");
  TestTabDialog plain(shell());
  EXPECT_EQ(RunAndClose(plain, nullptr), "tab_general");
}

TEST_F(TabDialog, ARefusedLeaveShowsThePreviousTabAgain) {
  TestTabDialog dialog(shell());
  RunAndClose(dialog, [&] {
    // Leaving is refused only now, after the first tab is on screen, and is allowed again before
    // the dialog gets its close request.
    dialog.mayLeave = false;
    XiTabStackSelectTab(dialog.tabs, dialog.pages[1], True);
    qv::ProcessPending();
    EXPECT_EQ(XiTabStackGetCurrentTab(dialog.tabs), dialog.pages[0]);
    dialog.mayLeave = true;
  });
  // Neither the refused tab nor the return to the old one is reported, so the list holds just the
  // opening tab.
  EXPECT_EQ(dialog.shown, (std::vector<std::string>{"tab_general"}));
  EXPECT_EQ(dialog.GetCurrentTab(), dialog.pages[0]);
}

// The same tab logic for a tab stack inside a window.
class TestTabStack : public CTabStack {
 public:
  bool CanLeaveTab(Widget) override { return mayLeave; }
  void OnTabSelected(Widget tab) override { shown.push_back(XtName(tab)); }
  bool mayLeave = true;
  std::vector<std::string> shown;
};

TEST_F(TabDialog, ATabStackInAWindowAsksBeforeLeavingToo) {
  Widget window = XtVaCreatePopupShell("window", topLevelShellWidgetClass, shell(), nullptr);
  Widget tabs = XiCreateTabStack(window, "tabs", nullptr, 0);
  Widget first = XtVaCreateManagedWidget("tab_first", xmFormWidgetClass, tabs, XmNwidth, 200,
                                         XmNheight, 80, nullptr);
  Widget second = XtVaCreateManagedWidget("tab_second", xmFormWidgetClass, tabs, XmNwidth, 200,
                                          XmNheight, 80, nullptr);
  XtManageChild(tabs);
  TestTabStack stack;
  // Registered before the window is shown, or the first selection, which is reported at
  // realization, would be missed.
  XtAddCallback(tabs, XmNtabSelectedCallback, CTabStack::TabChangedCallback, &stack);
  ASSERT_TRUE(qv::ShowAndWait(tabs));
  qv::ProcessPending();
  EXPECT_EQ(stack.GetCurrentTab(), first);  // reported at realization
  stack.mayLeave = false;
  XiTabStackSelectTab(tabs, second, True);
  qv::ProcessPending();
  // Asks the widget and not the CTabStack object: the refusal must also put the visible tab back.
  EXPECT_EQ(XiTabStackGetCurrentTab(tabs), first);
  stack.mayLeave = true;
  XiTabStackSelectTab(tabs, second, True);
  qv::ProcessPending();
  EXPECT_EQ(stack.GetCurrentTab(), second);
  EXPECT_EQ(stack.shown, (std::vector<std::string>{"tab_first", "tab_second"}));
  // The callback holds a pointer to the local stack, so the widgets go while that object still
  // exists.
  XtDestroyWidget(window);
}

}  // namespace

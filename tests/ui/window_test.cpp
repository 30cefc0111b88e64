// The top-level window: its widget tree and layout, the reminder window,
// closing by the window manager (EXIT or CLOSEWINDOW), the initial
// geometry, activation after modal loops, separator tidying and finding the
// window of a widget.
#include "tests/ui/window_fixture.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/Xatom.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/SeparatoG.h>
#include <Xm/TextF.h>

#include <cstring>

#include "ui/CMenuObject.h"
#include "ui/Commands.h"
#include "ui/WindowUtils.h"

namespace {

// Edge kinds are unsigned char because that is the size XmForm keeps them in, and XtVaGetValues
// writes exactly that many bytes through the pointer. The two widget fields mean something only
// where the matching edge is XmATTACH_WIDGET.
struct Attachments {
  unsigned char left, right, top, bottom;
  Widget topWidget, bottomWidget;
};

Attachments AttachmentsOf(Widget w) {
  // Starts zeroed, since a resource that w does not have leaves its variable untouched. The
  // attachments are constraint resources, so w has to be the child of a form.
  Attachments a{};
  XtVaGetValues(w, XmNleftAttachment, &a.left, XmNrightAttachment, &a.right,
                XmNtopAttachment, &a.top, XmNbottomAttachment, &a.bottom,
                XmNtopWidget, &a.topWidget, XmNbottomWidget, &a.bottomWidget,
                nullptr);
  return a;
}

// Hands a made-up FocusIn straight to Xt, so the shell's handlers have run by the time this
// returns. The X server is not involved and the real input focus does not move. The shell must be
// realized, as its window goes into the event.
void SendFocusIn(Widget shell) {
  XEvent ev;
  std::memset(&ev, 0, sizeof ev);
  ev.xfocus.type = FocusIn;
  ev.xfocus.display = XtDisplay(shell);
  ev.xfocus.window = XtWindow(shell);
  ev.xfocus.mode = NotifyNormal;
  ev.xfocus.detail = NotifyAncestor;
  XtDispatchEvent(&ev);
}

std::string ShellTitle(Widget shell) {
  // The shell hands out a pointer to its own string, not a copy, so it is not freed here; the
  // return value copies it. A null title becomes "".
  char* title = nullptr;
  XtVaGetValues(shell, XmNtitle, &title, nullptr);
  return title != nullptr ? title : "";
}

}  // namespace

TEST_F(WindowTest, BuildsTheWidgetTreeWithItsAttachments) {
  AddMenuLabels();
  TestWindow::Options options;
  options.rect = {0, 0, 640, 420};
  options.title = "Agenda of Ann";
  TestWindow* w = Open("CAgendaWindow", options);
  Widget shell = w->GetShell();
  ASSERT_NE(shell, nullptr);
  EXPECT_STREQ(XtName(shell), "CWindow");
  EXPECT_TRUE(XtIsSubclass(shell, topLevelShellWidgetClass));
  EXPECT_EQ(XtParent(shell), this->shell());

  Widget form = w->GetMainForm();
  EXPECT_STREQ(XtName(form), "CAgendaWindow");
  EXPECT_TRUE(XmIsForm(form));
  EXPECT_EQ(XtParent(form), shell);
  // The main form carries its window object as user data, which lets code that has only the widget
  // get back to the window.
  XtPointer data = nullptr;
  XtVaGetValues(form, XmNuserData, &data, nullptr);
  EXPECT_EQ(data, static_cast<XtPointer>(w));

  Widget menuBar = w->GetMenuBar();
  Widget toolboxForm = w->GetToolboxForm();
  Widget statusForm = w->GetStatusBarForm();
  Widget frame = w->GetFrame();
  struct Node {
    Widget widget;
    const char* name;
    Widget parent;
  } nodes[] = {
      {menuBar, "menuBar", form},
      {toolboxForm, "toolboxForm", form},
      {statusForm, "StatusBarForm", form},
      {frame, "frame", toolboxForm},
  };
  for (const Node& n : nodes) {
    // An assert, not an expect: XtName and XtParent below would dereference a null widget.
    ASSERT_NE(n.widget, nullptr) << n.name;
    EXPECT_STREQ(XtName(n.widget), n.name);
    EXPECT_EQ(XtParent(n.widget), n.parent) << n.name;
    EXPECT_TRUE(XtIsManaged(n.widget)) << n.name;
  }
  unsigned char type = 0;
  XtVaGetValues(menuBar, XmNrowColumnType, &type, nullptr);
  EXPECT_EQ(type, XmMENU_BAR);

  // The tool box has one of two names depending on the look, so both are tried. With neither
  // present, the frame is expected to be attached to the form on all four sides instead of below
  // the tool box.
  Widget toolbox = BxFindWidget(toolboxForm, "QVToolbox");
  if (toolbox == nullptr) toolbox = BxFindWidget(toolboxForm, "KDToolbox");
  struct Case {
    const char* name;
    Widget widget;
    Attachments want;
  } cases[] = {
      {"menuBar", menuBar,
       {XmATTACH_FORM, XmATTACH_FORM, XmATTACH_FORM, XmATTACH_NONE, nullptr,
        nullptr}},
      {"StatusBarForm", statusForm,
       {XmATTACH_FORM, XmATTACH_FORM, XmATTACH_NONE, XmATTACH_FORM, nullptr,
        nullptr}},
      {"toolboxForm", toolboxForm,
       {XmATTACH_FORM, XmATTACH_FORM, XmATTACH_WIDGET, XmATTACH_WIDGET,
        menuBar, statusForm}},
      {"frame", frame,
       toolbox != nullptr
           ? Attachments{XmATTACH_FORM, XmATTACH_FORM, XmATTACH_WIDGET,
                         XmATTACH_FORM, toolbox, nullptr}
           : Attachments{XmATTACH_FORM, XmATTACH_FORM, XmATTACH_FORM,
                         XmATTACH_FORM, nullptr, nullptr}},
  };
  for (const Case& c : cases) {
    Attachments got = AttachmentsOf(c.widget);
    EXPECT_EQ(got.left, c.want.left) << c.name;
    EXPECT_EQ(got.right, c.want.right) << c.name;
    EXPECT_EQ(got.top, c.want.top) << c.name;
    EXPECT_EQ(got.bottom, c.want.bottom) << c.name;
    // The neighbour is compared only for a widget attachment; for the other kinds the table just
    // holds null as a filler.
    if (c.want.top == XmATTACH_WIDGET) {
      EXPECT_EQ(got.topWidget, c.want.topWidget) << c.name;
    }
    if (c.want.bottom == XmATTACH_WIDGET) {
      EXPECT_EQ(got.bottomWidget, c.want.bottomWidget) << c.name;
    }
  }
  // The menu bar sits on top, the status-bar form at the bottom.
  Position menuY = 0, statusY = 0, toolboxY = 0;
  // All three are children of the same form, so their y values share one origin and can be
  // compared directly.
  XtVaGetValues(menuBar, XmNy, &menuY, nullptr);
  XtVaGetValues(statusForm, XmNy, &statusY, nullptr);
  XtVaGetValues(toolboxForm, XmNy, &toolboxY, nullptr);
  EXPECT_EQ(menuY, 0);
  EXPECT_GT(toolboxY, menuY);
  EXPECT_GE(statusY, toolboxY);

  EXPECT_EQ(CWindow::GetWindowCount(), 1);
  EXPECT_NE(w->GetWindowListPulldown(), nullptr);
  // Outstanding events are handled before the picture is taken, so that the window has had its
  // chance to paint.
  FlushWindowEvents(shell);
  qv::ProcessPending();
  qv::SaveScreenshot(XtWindow(shell), "main_window");
}

TEST_F(WindowTest, AgendaFontListHasItsDefaultTags) {
  TestWindow* w = Open("CAgendaWindow");
  XmFontList fonts = w->GetAgendaFontList();
  ASSERT_NE(fonts, nullptr);
  for (const char* tag : {"LARGE", "ENTRY", "CAPTION", "RCHEADING"}) {
    // A font context only walks forward, so a new one is made for each tag to start again at the
    // first entry.
    XmFontContext context;
    ASSERT_TRUE(XmFontListInitFontContext(&context, fonts));
    bool found = false;
    XmFontListEntry entry;
    while ((entry = XmFontListNextEntry(context)) != nullptr) {
      // Motif returns an allocated copy of the tag, which is why it is freed on every pass, match
      // or not. The tag may be null, which strcmp would not survive but XtFree accepts.
      char* entryTag = XmFontListEntryGetTag(entry);
      if (entryTag != nullptr && std::strcmp(entryTag, tag) == 0) found = true;
      XtFree(entryTag);
    }
    XmFontListFreeFontContext(context);
    EXPECT_TRUE(found) << tag;
  }
}

// The reminder window is registered with the application but is not counted as a menu-bar window.
// So with both windows open the window count is 1 while the application knows 2, and closing
// follows the first number.
TEST_F(WindowTest, ReminderWindowHasNoBarsAndIsListedByTheOthers) {
  TestWindow* main = Open("CAgendaWindow", TestWindow::Options{});
  TestWindow::Options reminderOptions;
  reminderOptions.reminder = true;
  reminderOptions.title = "Reminders";
  TestWindow* reminder = Open("CReminderWindow", reminderOptions);

  EXPECT_EQ(reminder->GetMenuBar(), nullptr);
  EXPECT_EQ(reminder->GetMenuObject(), nullptr);
  EXPECT_EQ(reminder->GetStatusBarForm(), nullptr);
  EXPECT_EQ(reminder->GetToolbox(), nullptr);
  EXPECT_NE(reminder->GetFrame(), nullptr);
  EXPECT_STREQ(XtName(XtParent(reminder->GetFrame())), "toolboxForm");
  EXPECT_EQ(CWindow::GetWindowCount(), 1);
  EXPECT_EQ(application()->GetRegisteredWindowCount(), 2u);
  // The window list lives in the menu bar, so a window without one has no pulldown to fill.
  EXPECT_EQ(reminder->GetWindowListPulldown(), nullptr);

  // The main window lists it (message 6) and relabels it.
  std::vector<std::string> want = {"cmd_openAddressBook", "cmd_newAddressBook", "cmd_editAddressBook",
             "cmd_deleteAddressBook", "cmd_calendar", "--", "window:Reminders"};
  // The whole list is compared, so order matters too: the five fixed commands, the separator, then
  // the other window.
  EXPECT_EQ(ItemNames(main->GetWindowListPulldown()), want);
  // The reminder window alone closes as EXIT: it is no menu-bar window.
  delete main;
  // The count reaches 0 although the reminder window is still open, which makes its close an EXIT.
  EXPECT_EQ(CWindow::GetWindowCount(), 0);
  SendDeleteWindow(reminder->GetShell());
  EXPECT_TRUE(qv::WaitUntil([&] { return !exits_.empty(); }));
  EXPECT_EQ(exits_, std::vector<int>{1});
}

// The same close request gives two results, chosen by the number of menu-bar windows. At a count
// of 2 only the closed window goes and the count drops to 1; at 1 the next request is an exit.
TEST_F(WindowTest, CloseButtonRunsCloseWindowOrExit) {
  TestWindow* first = Open("CAgendaWindow");
  TestWindow* second = Open("CTaskWindow");
  ASSERT_EQ(CWindow::GetWindowCount(), 2);

  // Two menu-bar windows: CLOSEWINDOW for the one closed.
  SendDeleteWindow(second->GetShell());
  // The close runs from the event loop, so the test has to wait for it. Afterwards second may only
  // be used as a pointer to look up, not dereferenced.
  EXPECT_TRUE(qv::WaitUntil([&] { return !IsOpen(second); }));
  EXPECT_TRUE(IsOpen(first));
  EXPECT_TRUE(exits_.empty());
  EXPECT_EQ(CWindow::GetWindowCount(), 1);

  // The last one: EXIT, which saves and closes every window.
  SendDeleteWindow(first->GetShell());
  EXPECT_TRUE(qv::WaitUntil([&] { return !exits_.empty(); }));
  // One entry exactly: the exit must be reported once, with the value 1.
  EXPECT_EQ(exits_, std::vector<int>{1});
  EXPECT_FALSE(IsOpen(first));
  EXPECT_EQ(CWindow::GetWindowCount(), 0);
}

TEST_F(WindowTest, DeferredCloseIsAddedOnceAndDroppedWithItsWindow) {
  TestWindow* first = Open("CAgendaWindow");
  TestWindow* second = Open("CTaskWindow");
  second->Close();
  // Close() only schedules the work, so the window can still be asked about it here.
  EXPECT_TRUE(second->HasPendingClose());
  second->Close();  // still one pending close
  application()->BroadcastCloseShell(second->GetShell());
  delete second;  // before the time-out fires
  // Two rounds of events give a time-out left behind by the deleted window its chance to fire. It
  // would then act on a destroyed object, so the destructor has to remove it.
  qv::ProcessPending();
  qv::ProcessPending();
  EXPECT_TRUE(IsOpen(first));
  EXPECT_TRUE(exits_.empty());
  EXPECT_EQ(CWindow::GetWindowCount(), 1);

  // A window closed twice in one callback runs its command once.
  TestWindow* third = Open("CTaskWindow");
  third->Close();
  third->Close();
  EXPECT_TRUE(qv::WaitUntil([&] { return !IsOpen(third); }));
  qv::ProcessPending();
  // A second run would show here: once third is gone, first is the last menu-bar window, and a
  // further close would be an exit.
  EXPECT_TRUE(exits_.empty());
  EXPECT_TRUE(IsOpen(first));
}

// The window manager's close of a window is pending when the window gets
// the focus, and its focus handler runs an event loop (asking the clipboard
// does), which fires the close: the window goes once the focus event is
// done, not under its own handler, which still finishes on it.
TEST_F(WindowTest, ClosedFromALoopInItsFocusHandlerGoesOnceTheEventIsDone) {
  TestWindow* first = Open("CAgendaWindow");
  TestWindow* second = Open("CTaskWindow");
  ASSERT_EQ(CWindow::GetWindowCount(), 2);
  second->Close();
  bool closedInside = false;
  // This runs inside the focus handler. Pumping events lets the pending close fire, and the count
  // is read while the handler is still on the stack. It has already dropped from 2 to 1, though
  // the object itself must last until the handler returns.
  second->onActivate = [&] {
    qv::ProcessPending();
    qv::ProcessPending();
    closedInside = CWindow::GetWindowCount() == 1;
  };
  SendFocusIn(second->GetShell());
  EXPECT_TRUE(closedInside);
  // No events are processed between the dispatch and this check: the window has to be gone as soon
  // as the focus event is finished.
  EXPECT_FALSE(IsOpen(second));
  EXPECT_TRUE(IsOpen(first));
  EXPECT_TRUE(exits_.empty());

  // From the main loop it goes at once, as before.
  TestWindow* third = Open("CTaskWindow");
  third->DeleteWindow();
  EXPECT_FALSE(IsOpen(third));
}

// A rectangle counts only if both its width and height are nonzero. With {30, 40, 500, 0} the
// width of 500 must be ignored as well, not combined with a default height.
TEST_F(WindowTest, InitialGeometryOnlyWithWidthAndHeight) {
  struct Case {
    WindowRect rect;
    bool placed;
  } cases[] = {
      {{10, 20, 600, 400}, true},
      {{30, 40, 500, 0}, false},
      {{30, 40, 0, 300}, false},
  };
  for (const Case& c : cases) {
    TestWindow::Options options;
    options.rect = c.rect;
    TestWindow* w = Open("CAgendaWindow", options);
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(w->GetShell(), XmNx, &x, XmNy, &y, XmNwidth, &width,
                  XmNheight, &height, nullptr);
    if (c.placed) {
      EXPECT_EQ(x, 10);
      EXPECT_EQ(y, 20);
      EXPECT_EQ(width, 600);
      EXPECT_EQ(height, 400);
      XWindowAttributes attributes;
      // The server is asked too, since the shell's resources could hold the wanted size while the
      // real window has another.
      XGetWindowAttributes(display(), XtWindow(w->GetShell()), &attributes);
      EXPECT_EQ(attributes.width, 600);
      EXPECT_EQ(attributes.height, 400);
    } else {
      // A given size must not have been used, and a zero must not have been taken literally. For
      // {30, 40, 500, 0} this means a width other than 500 and, on the next line, a height other
      // than 0.
      EXPECT_NE(width, c.rect.width == 0 ? 0 : c.rect.width);
      EXPECT_NE(height, c.rect.height == 0 ? 0 : c.rect.height);
    }
    delete w;
  }
}

TEST_F(WindowTest, FocusDuringModalLoopsActivatesAfterTheLastEnds) {
  TestWindow* a = Open("CAgendaWindow");
  TestWindow* b = Open("CTaskWindow");
  // A text field in b's client area takes the focus, so b has a focus
  // widget when the loops end.
  Widget text = XmCreateTextField(b->GetFrame(), const_cast<char*>("text"),
                                  nullptr, 0);
  XtManageChild(text);
  qv::ProcessPending();
  // A widget can take the focus only once it is visible, so the events from managing it are
  // processed first.
  XmProcessTraversal(text, XmTRAVERSE_CURRENT);
  qv::ProcessPending();

  SendFocusIn(a->GetShell());
  EXPECT_EQ(a->activations, 1);  // no loop: at once

  CWindow::BeginModalLoop();
  // The depth is now 2, so the first EndModalLoop below must not activate anything.
  CWindow::BeginModalLoop();
  SendFocusIn(a->GetShell());
  SendFocusIn(b->GetShell());  // the last one wins
  EXPECT_EQ(a->activations, 1);
  EXPECT_EQ(b->activations, 0);
  // There is one pending slot, not a queue: the focus event for b replaces the one for a, and a is
  // not activated later.
  EXPECT_EQ(CWindow::GetPendingWindow(), b);
  CWindow::EndModalLoop();  // inner loop: still one running
  EXPECT_EQ(b->activations, 0);
  CWindow::EndModalLoop();
  EXPECT_EQ(b->activations, 1);
  EXPECT_EQ(a->activations, 1);
  EXPECT_EQ(CWindow::GetPendingWindow(), nullptr);
  CWindow::EndModalLoop();  // at depth 0: nothing
  // The surplus call must not take the depth below 0, or the next BeginModalLoop would fail to
  // bring it to 1 and focus events would no longer be held back.
  EXPECT_EQ(CWindow::GetModalDepth(), 0);

  // A dialog's loop (through the window core) ends the same way; a window
  // destroyed while pending is forgotten.
  CWindowCore::BeginModalLoop();
  SendFocusIn(b->GetShell());
  // The destructor has to clear the pending slot; otherwise ending the loop would activate a
  // deleted window.
  delete b;
  EXPECT_EQ(CWindow::GetPendingWindow(), nullptr);
  CWindowCore::EndModalLoop();
  // Forgetting b does not hand the activation on to a, whose count stays at 1 from the start of
  // the test.
  EXPECT_EQ(a->activations, 1);
}

TEST_F(WindowTest, PendingWindowWithoutFocusWidgetStaysPending) {
  TestWindow* a = Open("CAgendaWindow");
  CWindow::BeginModalLoop();
  SendFocusIn(a->GetShell());
  CWindow::EndModalLoop();
  // Whether the form has a focus widget can differ between runs, so the test accepts both outcomes
  // but ties each to its own result: still pending with no activation, or activated once.
  if (XmGetFocusWidget(a->GetMainForm()) == nullptr) {
    EXPECT_EQ(a->activations, 0);
    EXPECT_EQ(CWindow::GetPendingWindow(), a);
  } else {
    EXPECT_EQ(a->activations, 1);
  }
}

TEST_F(WindowTest, TidyingHidesLeadingAndDoubledSeparators) {
  // 'S' separator, 'a' managed button, 'u' unmanaged button; the expected
  // managed state of each child after tidying.
  struct Case {
    // Any letter but 'S' is a button, and any button but 'u' is managed, so 'b' works like 'a'. In
    // "aSuSb" the unmanaged button does not part the separators, so the second counts as doubled
    // and the result is 11001. In "SaSSbS" the trailing separator stays.
    const char* items;
    const char* managed;
  } cases[] = {
      {"SaSSbS", "011011"},
      {"auSb", "1011"},
      {"uSa", "001"},
      {"SS", "00"},
      {"aSuSb", "11001"},
  };
  TestWindow* w = Open("CAgendaWindow");
  for (const Case& c : cases) {
    // A menu bar of its own in the client area (pulldowns of one parent
    // share their menu shell).
    Widget bar = XmCreateMenuBar(w->GetFrame(), const_cast<char*>("bar"),
                                 nullptr, 0);
    Widget menu = XmCreatePulldownMenu(bar, const_cast<char*>("tidy"),
                                       nullptr, 0);
    std::vector<Widget> children;
    for (const char* p = c.items; *p; ++p) {
      Widget child =
          *p == 'S' ? XmCreateSeparatorGadget(menu, const_cast<char*>("--"),
                                              nullptr, 0)
                    : XmCreatePushButton(menu, const_cast<char*>("item"),
                                         nullptr, 0);
      if (*p != 'u') XtManageChild(child);
      children.push_back(child);
    }
    // The bar is passed, not the menu, so the tidying has to find the pulldown below it by itself.
    CWindow::TidyMenuSeparators(w, bar);
    std::string got;
    for (Widget child : children) got += XtIsManaged(child) ? '1' : '0';
    EXPECT_EQ(got, c.managed) << c.items;
    // A hidden separator is never shown again, even when the items before
    // it are.
    for (size_t i = 0; i < children.size(); ++i)
      if (c.items[i] != 'S') XtManageChild(children[i]);
    // In "uSa" the first button is now managed, so the separator no longer leads, yet it must stay
    // hidden: tidying only hides.
    CWindow::TidyMenuSeparators(w, bar);
    for (size_t i = 0; i < children.size(); ++i) {
      if (c.items[i] == 'S' && c.managed[i] == '0') {
        EXPECT_FALSE(XtIsManaged(children[i])) << c.items << " #" << i;
      }
    }
    XtDestroyWidget(bar);
  }

  // In the window's own menus: with the fixed items hidden the window
  // list's separator leads and disappears.
  for (uint32_t c : {CMD_OPENADDRESSBOOK, CMD_NEWADDRESSBOOK, CMD_EDITADDRESSBOOK,
                     CMD_DELETEADDRESSBOOK, CMD_CALENDAR})
    ShowCommandInWindow(w, c, false, kTargetMenus);
  CWindow::TidyMenuSeparators(w, w->GetMainForm());
  // Nothing is left to name: the fixed commands are hidden, no other window is open to be listed,
  // and the separator has gone with them.
  EXPECT_TRUE(ItemNames(w->GetWindowListPulldown()).empty());
}

TEST_F(WindowTest, FromWidgetFindsTheOwningWindow) {
  TestWindow* w = Open("CAgendaWindow");
  // This form hangs below the same shell that is the parent of the window's own shell, so sharing
  // an ancestor with a window must not be enough to belong to it.
  Widget outside = XmCreateForm(shell(), const_cast<char*>("outside"),
                                nullptr, 0);
  Widget outsideChild = XmCreatePushButton(
      outside, const_cast<char*>("button"), nullptr, 0);
  // The menu item is the hard case: its nearest shell is the pulldown's menu shell, not the
  // window's top-level shell, and the search still has to end at w.
  struct Case {
    const char* what;
    Widget widget;
    CWindow* want;
  } cases[] = {
      {"null", nullptr, nullptr},
      {"main form", w->GetMainForm(), w},
      {"client area", w->GetFrame(), w},
      {"menu item in a pulldown",
       CMenuObject::FindWidgetForCommand(w->GetMenuBar(), CMD_EXIT), w},
      {"widget of no window", outsideChild, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(CWindow::FromWidget(c.widget), c.want) << c.what;
  XtDestroyWidget(outside);
}

TEST_F(WindowTest, TitleSetsTheShellTitle) {
  TestWindow* w = Open("CAgendaWindow");
  w->SetTitle("Agenda of Ann");
  EXPECT_EQ(ShellTitle(w->GetShell()), "Agenda of Ann");
  EXPECT_STREQ(w->GetTitle().GetBuffer(), "Agenda of Ann");
  // An empty title replaces the old one and is not treated as "leave unchanged".
  w->SetTitle("");
  EXPECT_EQ(ShellTitle(w->GetShell()), "");
}

TEST_F(WindowTest, InstallTranslationsBindsKeysBelowTheWindow) {
  qv::AddResourceLines({
      "*preferences.globalTranslations: #override <Key>F2: ProcessCommand(REFRESH)",
      "*preferences.globalTextFieldTranslations: #override <Key>F3: ProcessCommand(REFRESH)",
  });
  // The application is made anew after the resource lines are added, because the fixture's first
  // one started without them. The window is opened after that for the same reason.
  RecreateApplication();
  TestWindow* w = Open("CAgendaWindow");
  // Made sensitive up front, so that a key that runs nothing points to a missing binding and not
  // to a disabled command.
  SetCommandSensitive(CMD_REFRESH, true);
  std::vector<Widget> ran;
  application()->SetCommandHandler(
      CMD_REFRESH, [&](CWindow*, Widget widget) { ran.push_back(widget); });
  Widget button = XmCreatePushButton(w->GetFrame(), const_cast<char*>("button"),
                                     nullptr, 0);
  Widget text = XmCreateTextField(w->GetFrame(), const_cast<char*>("text"),
                                  nullptr, 0);
  XtVaSetValues(text, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                button, nullptr);
  XtManageChild(button);
  XtManageChild(text);
  qv::ProcessPending();
  // Translations belong to single widgets, so the button and the field have to exist before this
  // call. F4 comes from the table passed here, F2 and F3 from the two resources.
  CWindow::InstallTranslations(
      w->GetMainForm(),
      XtParseTranslationTable("#override <Key>F4: ProcessCommand(REFRESH)"));

  struct Case {
    const char* what;
    Widget widget;
    KeySym key;
    bool runs;
  } cases[] = {
      {"global table on a button", button, XK_F2, true},
      {"extra table on a button", button, XK_F4, true},
      {"text-field table not on a button", button, XK_F3, false},
      {"text-field table on a text field", text, XK_F3, true},
      {"global table on a text field", text, XK_F2, true},
      {"menu bar skipped", w->GetMenuBar(), XK_F2, false},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so a command run by the previous key cannot count for this one.
    ran.clear();
    qv::SendKey(c.widget, c.key);
    qv::ProcessPending();
    EXPECT_EQ(!ran.empty(), c.runs) << c.what;
    if (!ran.empty()) {
      // The handler must be given the widget that received the key, not the window's main form.
      EXPECT_EQ(ran[0], c.widget) << c.what;
    }
  }
}

namespace {

// The application with the tool-box look chosen by the test.
class LookApplication : public TestApplication {
 public:
  // The look is stored only after the base constructor has finished, and a virtual call made
  // during that constructor would not reach the override below. The choice therefore applies to
  // windows made once the application is complete.
  LookApplication(Widget top, XtAppContext context, bool quorvane)
      : TestApplication(top, context), quorvane_(quorvane) {}
  bool UseQuorvaneGUI() override { return quorvane_; }

 private:
  bool quorvane_;
};

// Built on the plain GUI fixture and not on WindowTest, because the test creates and deletes an
// application of its own for each look.
class WindowLooks : public qv::GuiTest {};

}  // namespace

// As the windows look before anyone signed on (the commands insensitive);
// the tool-bar tests picture them for a signed-on user.
TEST_F(WindowLooks, MainWindowInBothToolboxLooks) {
  WindowTest::AddMenuLabels();
  WindowTest::AddToolbarLabels();
  // The shell has no child to take a size from, and Xt refuses to realize a shell of zero width or
  // height.
  XtVaSetValues(shell(), XmNwidth, 300, XmNheight, 200, nullptr);
  ASSERT_TRUE(qv::ShowAndWait(shell()));
  for (bool quorvane : {true, false}) {
    auto* app = new LookApplication(shell(), this->app(), quorvane);
    TestWindow::Options options;
    options.rect = {0, 0, 640, 420};
    options.title = "Agenda of Ann";
    auto* w = new TestWindow("CAgendaWindow", options);
    w->Show();
    ASSERT_TRUE(qv::ShowAndWait(w->GetShell()));
    Widget toolbox = BxFindWidget(w->GetToolboxForm(), "QVToolbox");
    Widget other = BxFindWidget(w->GetToolboxForm(), "KDToolbox");
    if (toolbox != nullptr || other != nullptr) {
      // The look decides the tool box's name.
      EXPECT_EQ(toolbox != nullptr, quorvane);
      EXPECT_EQ(other != nullptr, !quorvane);
    }
    FlushWindowEvents(w->GetShell());
    qv::ProcessPending();
    qv::SaveScreenshot(XtWindow(w->GetShell()),
                       quorvane ? "main_window_before_sign_on_quorvane_look"
                                : "main_window_before_sign_on_plain_look");
    // The window goes before the application it was opened under, and the remaining events are
    // handled before the next look starts.
    delete w;
    delete app;
    qv::ProcessPending();
  }
}

TEST_F(WindowTest, WindowUpdateMenuTakesOnlyTheFocusedTextWidget) {
  TestWindow* w = Open("CAgendaWindow");
  Widget first = XmCreateTextField(w->GetFrame(), const_cast<char*>("first"),
                                   nullptr, 0);
  Widget second = XmCreateTextField(w->GetFrame(), const_cast<char*>("second"),
                                    nullptr, 0);
  // Placed below the first field so that the two do not cover each other in the form.
  XtVaSetValues(second, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, first,
                nullptr);
  XtManageChild(first);
  XtManageChild(second);
  qv::ProcessPending();
  XmProcessTraversal(first, XmTRAVERSE_CURRENT);
  qv::ProcessPending();
  // The cases below depend on which field has the focus, so the test stops here if the first one
  // did not get it.
  ASSERT_EQ(XmGetFocusWidget(w->GetMainForm()), first);

  // Not the focus widget: nothing changes.
  XtCallActionProc(second, "WindowUpdateMenu", nullptr, nullptr, 0);
  EXPECT_EQ(w->GetFocusTextWidget(), nullptr);
  // The action is called directly without an event, so the result can depend only on the widget
  // and the current focus.
  XtCallActionProc(first, "WindowUpdateMenu", nullptr, nullptr, 0);
  EXPECT_EQ(w->GetFocusTextWidget(), first);
  // A widget of no window: nothing.
  Widget outside = XmCreateTextField(shell(), const_cast<char*>("outside"),
                                     nullptr, 0);
  XtCallActionProc(outside, "WindowUpdateMenu", nullptr, nullptr, 0);
  // The window keeps the field it had: a call from elsewhere neither replaces nor clears it.
  EXPECT_EQ(w->GetFocusTextWidget(), first);
  XtDestroyWidget(outside);
}

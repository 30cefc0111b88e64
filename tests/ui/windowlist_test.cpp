// Window lists and saved window records: the lists kept through the window
// broadcaster, an entry chosen with the pointer, the records read back, and
// the saving step at exit.
#include "tests/ui/window_fixture.h"

#include <X11/IntrinsicP.h>
#include <Xm/PushB.h>

#include "foundation/CMotifProfile.h"
#include "ui/CMenuObject.h"
#include "ui/Commands.h"

namespace {

// Opens test windows through the fixture and checks the window list in their pulldowns, the lookup
// behind its entries, and the profile records that keep a window's place. The list tests open,
// retitle and delete windows, then compare the pulldown's items in order; one clicks an entry and
// watches the X stacking order. The record tests go both ways: hand-written strings read back by
// ReadWindowRecord, and strings produced by SaveWindowPositions. The profile has one selected
// section as shared state, so a section is set before a key is read or written, and this helper
// leaves its own section selected.
std::string ProfileValue(CMotifProfile* profile, const char* section,
                         const char* key) {
  profile->SetSection(section);
  char buffer[KDR_PROFILE_VALUE_BUFFER];
  profile->ReadString(key, buffer, sizeof buffer, "<none>");
  return buffer;
}

}  // namespace

TEST_F(WindowTest, WindowListsFollowOpeningClosingAndTitles) {
  TestWindow::Options o1, o2, o3;
  o1.title = "Agenda of Ann";
  o2.title = "Tasks of Bob";
  o3.title = "Intray";
  TestWindow* first = Open("CAgendaWindow", o1);
  TestWindow* second = Open("CTaskWindow", o2);
  TestWindow* third = Open("CIntrayWindow", o3);

  using Names = std::vector<std::string>;
  // The third window's list was filled by message 9, last registered first.
  EXPECT_EQ(ItemNames(third->GetWindowListPulldown()),
            (Names{"cmd_openAddressBook", "cmd_newAddressBook", "cmd_editAddressBook",
             "cmd_deleteAddressBook", "cmd_calendar", "--", "window:Tasks of Bob",
                   "window:Agenda of Ann"}));
  // The first window was already open when the others came, so their entries were appended one by
  // one and stand in opening order, unlike the third's.
  EXPECT_EQ(ItemNames(first->GetWindowListPulldown()),
            (Names{"cmd_openAddressBook", "cmd_newAddressBook", "cmd_editAddressBook",
             "cmd_deleteAddressBook", "cmd_calendar", "--", "window:Tasks of Bob",
                   "window:Intray"}));
  // Both ways meet here: Ann was open before this window, and Intray was appended when it opened
  // later.
  EXPECT_EQ(ItemNames(second->GetWindowListPulldown()),
            (Names{"cmd_openAddressBook", "cmd_newAddressBook", "cmd_editAddressBook",
             "cmd_deleteAddressBook", "cmd_calendar", "--", "window:Agenda of Ann",
                   "window:Intray"}));

  // A new title relabels the entry everywhere at once.
  second->SetTitle("Tasks of Carl");
  // Five commands and the separator take indices 0 to 5, so index 6 is the first window entry,
  // which is the second window's in both lists.
  EXPECT_EQ(ItemNames(first->GetWindowListPulldown())[6], "window:Tasks of Carl");
  EXPECT_EQ(ItemNames(third->GetWindowListPulldown())[6], "window:Tasks of Carl");

  // Closing the second removes its entry from the other two.
  delete second;
  qv::ProcessPending();
  EXPECT_EQ(ItemNames(first->GetWindowListPulldown()),
            (Names{"cmd_openAddressBook", "cmd_newAddressBook", "cmd_editAddressBook",
             "cmd_deleteAddressBook", "cmd_calendar", "--", "window:Intray"}));
  EXPECT_EQ(ItemNames(third->GetWindowListPulldown()),
            (Names{"cmd_openAddressBook", "cmd_newAddressBook", "cmd_editAddressBook",
             "cmd_deleteAddressBook", "cmd_calendar", "--", "window:Agenda of Ann"}));
  EXPECT_EQ(CWindow::FindWindowItem(first->GetWindowListPulldown(), second),
            nullptr);

  // CLOSEWINDOW is sensitive exactly while two menu-bar windows are open.
  Widget closeFirst =
      first->GetMenuObject()->GetWidgetForCommand(CMD_CLOSEWINDOW);
  EXPECT_TRUE(XtIsSensitive(closeFirst));
  delete third;
  EXPECT_FALSE(XtIsSensitive(closeFirst));
  // Opened without options so that its title stays empty. It is the newest window, so its entry
  // comes last in the first window's list, where the final check looks.
  TestWindow* fourth = Open("CTaskWindow");
  EXPECT_TRUE(XtIsSensitive(closeFirst));
  EXPECT_TRUE(XtIsSensitive(
      fourth->GetMenuObject()->GetWidgetForCommand(CMD_CLOSEWINDOW)));
  // An untitled window shows an empty entry.
  EXPECT_EQ(ItemNames(first->GetWindowListPulldown()).back(), "window:");
}

// Plants the window pointer in the user data of child 0, so a lookup by user data that started
// there would return that child instead of null.
TEST_F(WindowTest, FindWindowItemNeverMatchesTheFirstChild) {
  TestWindow* w = Open("CAgendaWindow");
  Widget pulldown = w->GetWindowListPulldown();
  // The private composite record from IntrinsicP.h exposes the child array. The cast holds only
  // for a composite widget, and index 0 needs at least one child.
  CompositeWidget c = reinterpret_cast<CompositeWidget>(pulldown);
  Widget first = c->composite.children[0];
  XtVaSetValues(first, XmNuserData, w, nullptr);
  EXPECT_EQ(CWindow::FindWindowItem(pulldown, w), nullptr);
  // A window's list holds the other windows and not itself, so the entry for its own window has to
  // be added by hand.
  CWindow::AddWindowItem(pulldown, w);
  Widget entry = CWindow::FindWindowItem(pulldown, w);
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(entry, first);
  EXPECT_STREQ(XtName(entry), "window");
  // Null pulldowns and windows without entry are left alone.
  CWindow::AddWindowItem(nullptr, w);
  CWindow::RemoveWindowItem(nullptr, w);
  CWindow::UpdateWindowItem(pulldown, nullptr);
  CWindow::RemoveWindowItem(pulldown, w);
  // Child 0 still carries the window pointer, so null shows both that the entry is gone and that
  // child 0 is still passed over.
  EXPECT_EQ(CWindow::FindWindowItem(pulldown, w), nullptr);
  XtVaSetValues(first, XmNuserData, nullptr, nullptr);
}

TEST_F(WindowTest, ChosenEntryRaisesItsWindow) {
  // Xt reads a widget's resources when it is created, so this label must be in the database before
  // Open builds the menu bars.
  qv::AddResourceLines({"*menuBar.Tessaly.labelString: Window"});
  TestWindow::Options o1, o2;
  o1.title = "Agenda of Ann";
  o1.rect = {0, 0, 400, 300};
  o2.title = "Tasks of Bob";
  o2.rect = {50, 50, 400, 300};
  TestWindow* first = Open("CAgendaWindow", o1);
  TestWindow* second = Open("CTaskWindow", o2);
  // Raising is seen in the stacking order of the root's children.
  auto topmost = [&]() -> Window {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(display(), DefaultRootWindow(display()), &root, &parent,
               &children, &count);
    Window top = None;
    // XQueryTree lists children from bottom to top, so the scan runs from the end and the first
    // match is the higher of the two. The shells must be direct children of the root; under a
    // reparenting window manager neither would be found and the result would be None.
    for (unsigned i = count; i > 0 && top == None; --i) {
      Window wnd = children[i - 1];
      if (wnd == XtWindow(first->GetShell()) || wnd == XtWindow(second->GetShell()))
        top = wnd;
    }
    if (children != nullptr) XFree(children);
    return top;
  };
  EXPECT_EQ(topmost(), XtWindow(second->GetShell()));

  Widget cascade = nullptr;
  CompositeWidget bar = reinterpret_cast<CompositeWidget>(second->GetMenuBar());
  for (Cardinal i = 0; i < bar->composite.num_children; ++i)
    if (std::string(XtName(bar->composite.children[i])) == "Tessaly")
      cascade = bar->composite.children[i];
  ASSERT_NE(cascade, nullptr);
  EXPECT_EQ(LabelText(cascade), "Window");
  // XtVaGetValues stores through the address in the resource's own size, so these have to be
  // Dimension and not int.
  Dimension cw = 0, ch = 0;
  XtVaGetValues(cascade, XmNwidth, &cw, XmNheight, &ch, nullptr);
  ASSERT_TRUE(qv::ClickAt(cascade, cw / 2, ch / 2));
  Widget entry =
      CWindow::FindWindowItem(second->GetWindowListPulldown(), first);
  ASSERT_NE(entry, nullptr);
  // The click on the cascade posts the menu asynchronously. IsViewable also requires mapped
  // ancestors, so once it holds the entry can really receive the second click.
  ASSERT_TRUE(qv::WaitUntil([&] {
    XWindowAttributes a;
    return XtWindow(entry) != 0 &&
           XGetWindowAttributes(display(), XtWindow(entry), &a) &&
           a.map_state == IsViewable;
  }));
  qv::SaveScreenshot(None, "menu_window_list");
  Dimension ew = 0, eh = 0;
  XtVaGetValues(entry, XmNwidth, &ew, XmNheight, &eh, nullptr);
  ASSERT_TRUE(qv::ClickAt(entry, ew / 2, eh / 2));
  EXPECT_TRUE(qv::WaitUntil(
      [&] { return topmost() == XtWindow(first->GetShell()); }));
}

TEST_F(WindowTest, ReadWindowRecordTable) {
  application()->CreateProfile();
  CMotifProfile* profile = application()->GetProfile();
  ASSERT_NE(profile, nullptr);
  struct Case {
    // Eleven numbers: kind, owner number, owner node, access mode, iconic flag, x, y, width,
    // height and two view values.
    const char* value;  // null: the key is absent
    // This is the return value, while valid tells whether the outputs are filled. They differ when
    // all eleven numbers parse but one is not accepted, as with kind 8 or access mode 3.
    bool complete;
    bool valid;
  } cases[] = {
      {"3,261,1,1,0,10,20,600,400,-1,-1", true, true},
      {"7,12,2,2,1,65526,5,300,200,3,1", true, true},
      {"1,1,1,1,0,0,0,1,1,0,0", true, true},
      {"9,1,1,1,0,0,0,1,1,0,0", true, true},
      {"8,261,1,1,0,10,20,600,400,-1,-1", true, false},  // reminder
      {"0,261,1,1,0,10,20,600,400,-1,-1", true, false},
      {"3,261,1,0,0,10,20,600,400,-1,-1", true, false},  // access mode 0
      {"3,261,1,3,0,10,20,600,400,-1,-1", true, false},
      {"3,261,1,1,0,10,20,600,400,-1", false, false},    // ten numbers
      {"3,261,x,1,0,10,20,600,400,-1,-1", false, false},
      {"", false, false},
      {nullptr, false, false},
  };
  int index = 0;
  for (const Case& c : cases) {
    // Rows are stored as Window0, Window1 and so on, and the checks after the loop read the first
    // two by these names, so those rows must keep their places.
    std::string key = "Window" + std::to_string(index++);
    profile->SetSection("Frame Pos (Motif)");
    if (c.value != nullptr) profile->WriteString(key.c_str(), c.value);
    // No row contains 77, so an output that still holds it was not written.
    uint32_t kind = 77, access = 77;
    VELAPI_xItemId owner{77, 77};
    uint8_t iconic = 77;
    WindowRect rect{77, 77, 77, 77};
    int16_t first = 77, second = 77;
    bool complete = CWindow::ReadWindowRecord(
        profile, "Frame Pos (Motif)", key.c_str(), &kind, &owner, &access,
        &iconic, &rect, &first, &second);
    EXPECT_EQ(complete, c.complete) << (c.value ? c.value : "(absent)");
    if (!c.valid) {
      // Nothing is written unless the record is valid, the owner included.
      EXPECT_EQ(kind, 77u);
      EXPECT_EQ(owner.number, 77);
      EXPECT_EQ(owner.node, 77);
      EXPECT_EQ(access, 77u);
      EXPECT_EQ(iconic, 77);
      EXPECT_EQ(rect.x, 77);
      EXPECT_EQ(first, 77);
    }
  }

  // The first record field by field.
  uint32_t kind = 0, access = 0;
  VELAPI_xItemId owner{0, 0};
  // Starts at 9 because the record holds 0, which a zero start could not tell from an untouched
  // value.
  uint8_t iconic = 9;
  WindowRect rect;
  int16_t first = 0, second = 0;
  ASSERT_TRUE(CWindow::ReadWindowRecord(profile, "Frame Pos (Motif)",
                                        "Window0", &kind, &owner, &access,
                                        &iconic, &rect, &first, &second));
  EXPECT_EQ(kind, 3u);
  EXPECT_EQ(owner.number, 261);
  EXPECT_EQ(owner.node, 1);
  EXPECT_EQ(access, 1u);
  EXPECT_EQ(iconic, 0);
  EXPECT_EQ(rect.x, 10);
  EXPECT_EQ(rect.y, 20);
  EXPECT_EQ(rect.width, 600);
  EXPECT_EQ(rect.height, 400);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(second, -1);
  // A position left of the screen comes back negative.
  ASSERT_TRUE(CWindow::ReadWindowRecord(profile, "Frame Pos (Motif)",
                                        "Window1", &kind, &owner, &access,
                                        &iconic, &rect, &first, &second));
  // The stored 65526 is 65536 - 10, which is -10 when taken as a signed 16-bit number.
  EXPECT_EQ(rect.x, -10);
  EXPECT_EQ(iconic, 1);
  EXPECT_EQ(first, 3);
}

TEST_F(WindowTest, SavingStepWritesEachSavedWindowThenClosesAll) {
  application()->CreateProfile();
  CMotifProfile* profile = application()->GetProfile();
  profile->SetSection("Frame Pos (Motif)");
  profile->SetUShort("Count", 5);  // a previous session's count
  // A count other than zero, so that the 0 found at the end must come from the saving step.
  profile->SetSection("ABDETAILS");
  profile->SetUShort("Count", 2);

  TestWindow::Options day, event, tasks;
  day.kind = kWindowDay;
  day.rect = {10, 20, 600, 400};
  event.kind = kWindowNotSaved;  // an event window writes nothing
  tasks.kind = kWindowTaskList;
  tasks.owner = {1234, 2};
  tasks.accessMode = 2;
  tasks.rect = {100, 80, 500, 300};
  // The opening order decides the record numbers: the last window is told first and becomes
  // Window0, the event window takes no number, and the first window becomes Window1.
  TestWindow* w1 = Open("CAgendaWindow", day);
  TestWindow* w2 = Open("CEventWindow", event);
  TestWindow* w3 = Open("CTaskWindow", tasks);
  // These two values end the task window's record as 1,4. The day window leaves its own unset and
  // gets -1,-1.
  w3->viewState[0] = 1;
  w3->viewState[1] = 4;
  (void)w2;

  // One window alone: kind 0 leaves the count as it is.
  profile->SetSection("Frame Pos (Motif)");
  // SetUShort writes to the selected section, which was last set here to ABDETAILS, hence the
  // switch back before this line.
  profile->SetUShort("Count", 0);
  w2->SaveGeometry();
  EXPECT_EQ(ProfileValue(profile, "Frame Pos (Motif)", "Count"), "0");

  // This call closes the windows as well as saving them, so w1, w2 and w3 must not be dereferenced
  // afterwards.
  application()->SaveWindowPositions();
  EXPECT_FALSE(IsOpen(w1));
  EXPECT_EQ(CWindow::GetWindowCount(), 0);
  EXPECT_EQ(application()->GetRegisteredWindowCount(), 0u);
  EXPECT_EQ(application()->stops, 1);
  EXPECT_EQ(ProfileValue(profile, "ABDETAILS", "Count"), "0");
  EXPECT_EQ(ProfileValue(profile, "Frame Pos (Motif)", "Count"), "2");
  // The broadcaster tells the last registered first.
  EXPECT_EQ(ProfileValue(profile, "Frame Pos (Motif)", "Window0"),
            "7,1234,2,2,0,100,80,500,300,1,4");
  // Owner 261,1 and access mode 1 were not set above; they are the defaults of the test window's
  // options.
  EXPECT_EQ(ProfileValue(profile, "Frame Pos (Motif)", "Window1"),
            "3,261,1,1,0,10,20,600,400,-1,-1");
  // Two records use Window0 and Window1, so the skipped event window leaves neither a gap nor an
  // extra key.
  EXPECT_EQ(ProfileValue(profile, "Frame Pos (Motif)", "Window2"), "<none>");
}

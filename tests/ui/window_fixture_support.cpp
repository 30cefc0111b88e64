/*
 * Builds windows for the tests and keeps track of which still exist. Open records each window
 * beside a flag that the window's destructor sets, so TearDown deletes just those that a test or
 * the program has not already deleted. Exit requests are collected as status codes while a test
 * runs. The remaining helpers list a pulldown's items and add label resources, which have to be in
 * place before the widgets that use them are created.
 */
#include "tests/ui/window_fixture.h"

#include <X11/IntrinsicP.h>

#include <algorithm>
#include <cstring>

#include "app/CFallbackResources.h"
#include "ui/CMenuObject.h"

TestWindow::TestWindow(const char* name, const Options& options)
    : CWindow(name), reminder_(options.reminder), agenda_(options.agenda) {
  SetWindowKind(options.kind);
  SetOwnerId(options.owner);
  SetAccessMode(options.accessMode);
  // The geometry is passed on only when a size is given or the window starts iconic; a position
  // alone is ignored. It has to be set before create.
  if (options.rect.width != 0 || options.rect.height != 0 || options.iconic)
    SetInitialGeometry(options.iconic, options.rect);
  create(m_parent);
  if (options.title != nullptr) SetTitle(options.title);
}

TestWindow::~TestWindow() {
  if (deleted != nullptr) *deleted = true;
}

void TestWindow::GetViewState(int16_t* first, int16_t* second) {
  *first = viewState[0];
  *second = viewState[1];
}

void WindowTest::SetUp() {
  UiTest::SetUp();
  // A fatal failure in the base SetUp only returns from that function, so it is checked here.
  if (HasFatalFailure()) return;
  CWindow::RegisterActions(app());
  CApplication::SetExitHandler([this](int status) { exits_.push_back(status); });
}

void WindowTest::TearDown() {
  for (size_t i = 0; i < windows_.size(); ++i)
    if (!deleted_[i]) delete windows_[i];
  // The flags are cleared only after the deletions, because each destructor still writes into its
  // own.
  windows_.clear();
  deleted_.clear();
  qv::ProcessPending();
  // The handler captures this fixture and must not outlive it.
  CApplication::SetExitHandler(nullptr);
  UiTest::TearDown();
}

TestWindow* WindowTest::Open(const char* name,
                             const TestWindow::Options& options, bool show) {
  TestWindow* w = new TestWindow(name, options);
  windows_.push_back(w);
  deleted_.push_back(false);
  // Adding to the end of a deque leaves references to its elements valid, so this pointer stays
  // good as more windows are opened.
  w->deleted = &deleted_.back();
  if (show) {
    w->Show();
    // A function that returns a value cannot use ASSERT, so a window that fails to show is
    // reported and still returned.
    EXPECT_TRUE(qv::ShowAndWait(w->GetShell()));
  }
  return w;
}

bool WindowTest::IsOpen(TestWindow* window) const {
  // Only compared, never followed.
  for (size_t i = windows_.size(); i > 0; --i)
    if (windows_[i - 1] == window) return !deleted_[i - 1];
  return false;
}

std::vector<std::string> WindowTest::ItemNames(Widget pulldown,
                                               bool managedOnly) {
  std::vector<std::string> names;
  CompositeWidget c = reinterpret_cast<CompositeWidget>(pulldown);
  for (Cardinal i = 0; i < c->composite.num_children; ++i) {
    Widget child = c->composite.children[i];
    // A child being destroyed is left out even when all children are asked for.
    if ((managedOnly && !XtIsManaged(child)) || child->core.being_destroyed)
      continue;
    std::string name = XtName(child);
    if (name == "window") name += ":" + LabelText(child);
    names.push_back(name);
  }
  return names;
}

// Keeps the lines that start with the prefix and cuts off the class name, 16 of its 29 characters,
// so what is added starts with "*MainToolbar." and applies under any class.
void WindowTest::AddToolbarLabels() {
  const std::string prefix = "QuorvaneCalendar*MainToolbar.";
  std::vector<std::string> lines;
  for (int i = 0; fallback[i] != nullptr; ++i) {
    const std::string line = fallback[i];
    if (line.compare(0, prefix.size(), prefix) == 0)
      lines.push_back(line.substr(prefix.size() - std::strlen("*MainToolbar.")));
  }
  qv::AddResourceLines(lines);
}

// An acceleratorText line only sets the text shown beside the item; it binds no key.
void WindowTest::AddMenuLabels() {
  qv::AddResourceLines({
      "*menuBar.File.labelString: File",
      "*menuBar.Edit.labelString: Edit",
      "*menuBar.View.labelString: View",
      "*menuBar.Options.labelString: Options",
      "*menuBar.Tessaly.labelString: Window",
      "*menuBar.Help.labelString: Help",
      "*menuBar*New.labelString: New",
      "*menuBar*Open Agenda.labelString: Open Agenda",
      "*menuBar*Open Tasks.labelString: Open Tasks",
      "*cmd_openInTray.labelString: Intray...",
      "*cmd_openInTray.acceleratorText: Ctrl+I",
      "*cmd_editSelection.labelString: Edit Selection...",
      "*cmd_wineventSend.labelString: Send",
      "*cmd_wineventAttach.labelString: Attach...",
      "*cmd_downloadDatabase.labelString: Download...",
      "*cmd_uploadDatabase.labelString: Upload...",
      "*cmd_workOffline.labelString: Go Off-line",
      "*cmd_importData.labelString: Import...",
      "*cmd_exportData.labelString: Export...",
      "*cmd_print.labelString: Print...",
      "*cmd_print.acceleratorText: Ctrl+P",
      "*cmd_printSelection.labelString: Print Selection...",
      "*cmd_closeWindow.labelString: Close",
      "*cmd_closeWindow.acceleratorText: Alt+W",
      "*cmd_exit.labelString: Exit",
      "*cmd_exit.acceleratorText: Alt+Q",
  });
}

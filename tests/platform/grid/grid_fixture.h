// A small fixture for the grid tests: one Xt application context on the
// test's private X server, a top-level shell per test, synthetic events
// dispatched through XtDispatchEvent (so times and positions are exact),
// callback recording and pixel reads.
#pragma once

// gtest first: X11's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <X11/keysym.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

#include "platform/grid/XmLGrid.h"

namespace gridtest {

XtAppContext App();
Display *Dpy();

// Processes events until `done` answers true or the bound is reached.
template <typename F>
bool WaitFor(F done, int rounds = 400);
void Flush();

struct Call {
  std::string list;  // callback resource name
  int reason;
  int rowType;
  int row;
  int column;
  XEvent *event;
};

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the test's shell by a fresh one (for tables of cases).
  void NewShell();
  // Creates a grid (or tree when `cls` says so) in a fresh shell.
  Widget MakeGrid(WidgetClass cls, int width, int height, ArgList args = nullptr,
                  Cardinal n = 0);
  // Realizes the shell and waits until the grid is viewable.
  void Show();
  void Record(Widget w, const char *list);

  // Grid with `cols` columns of `colWidth` pixels and `rows` content rows
  // holding "r<row>c<col>".
  void Fill(Widget grid, int rows, int cols, int colWidth);

  void Press(Widget w, int x, int y, Time t, unsigned state = 0, unsigned button = Button1);
  void Release(Widget w, int x, int y, Time t, unsigned state = 0, unsigned button = Button1);
  void Motion(Widget w, int x, int y, Time t, unsigned state = Button1Mask);
  void Key(Widget w, KeySym sym, unsigned state = 0, Time t = 1);
  void Click(Widget w, int x, int y, Time t, unsigned state = 0) {
    Press(w, x, y, t, state);
    Release(w, x, y, t + 1, state);
  }

  // Centre of a content row's cell in window coordinates.
  int RowY(Widget grid, int row);
  int ColX(Widget grid, int column);
  std::vector<int> Selected(Widget grid);
  Pixel PixelAt(Widget w, int x, int y);
  Pixel Color(const char *name);
  // Saves the widget's window as a PNG under the build folder; returns the path.
  std::string Screenshot(Widget w, const std::string &name);

  Widget shell_ = nullptr;
  std::vector<Call> calls_;
};

template <typename F>
bool WaitFor(F done, int rounds) {
  for (int i = 0; i < rounds; i++) {
    Flush();
    if (done()) return true;
    struct timespec ts = {0, 5 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
  Flush();
  return done();
}

}  // namespace gridtest

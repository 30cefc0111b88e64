// A drag with the real pointer: the button pressed at one point of the
// screen, moved there in steps and released at another, with modifier keys
// held. Motif holds the server while it drags, so the input comes through
// the XTest extension over this process's own connection, one step per
// time-out, while this process serves its events (Motif runs the drag in a
// loop of its own). What the toolkit allocates during the drag is not
// reported as leaked.
#ifndef QV_TESTS_PLATFORM_GUISUPPORT_POINTER_DRAG_H
#define QV_TESTS_PLATFORM_GUISUPPORT_POINTER_DRAG_H

#include "tests/platform/guisupport/gui_test.h"

#include <functional>
#include <string>

namespace qv {

// The point of the root window over the point (x, y) of `w`'s window.
void RootPoint(Widget w, int x, int y, int* rootX, int* rootY);

// Drags with `button` from (fromX, fromY) to (toX, toY) of the root window;
// `keys` names the modifiers held ("shift", "ctrl", both); `beforeRelease`
// runs at the last point before the button is released (a picture).
// True once every step ran.
bool DragPointer(int fromX, int fromY, int toX, int toY, unsigned button = 2,
                 const std::string& keys = "", const std::function<void()>& beforeRelease = nullptr);

}  // namespace qv

#endif

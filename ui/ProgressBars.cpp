// The progress windows' shared widget helpers.
#include "ui/ProgressBars.h"

#include <Xm/MwmUtil.h>
#include <Xm/Xm.h>

#include <climits>
#include <vector>

#include "platform/grid/XmLProgress.h"
#include "ui/CApplicationBase.h"
#include "ui/CColorTable.h"

namespace {
// Numbers to look up in the application's colour table, not pixel values.
constexpr int kBackgroundColor = 23;
constexpr int kBarColor = 24;
constexpr Dimension kBarHeight = 20;
}  // namespace

Widget CreateProgressBar(Widget parent, const char* name, ArgList args, Cardinal count) {
  // Four of the five slots at most are filled, two when there is no colour table. The resize to n
  // drops the rest, so the caller's arguments follow straight on.
  std::vector<Arg> all(5);
  Cardinal n = 0;
  XtSetArg(all[n], XmNheight, kBarHeight);
  ++n;
  XtSetArg(all[n], xml::res::showPercentage, True);
  ++n;
  CApplicationBase* app = CApplicationBase::GetApplication();
  CColorTable* colors = app != nullptr ? app->GetColorTable() : nullptr;
  if (colors != nullptr) {
    XtSetArg(all[n], XmNbackground, colors->GetColorByNumber(kBackgroundColor));
    ++n;
    XtSetArg(all[n], XmNforeground, colors->GetColorByNumber(kBarColor));
    ++n;
  }
  all.resize(n);
  // With count 0 the range is empty and args is not read.
  all.insert(all.end(), args, args + count);
  return XmLCreateProgress(parent, name, all.data(), static_cast<Cardinal>(all.size()));
}

int ProgressBarValue(uint32_t count) {
  // The comparison is made unsigned, before the cast: 3000000000 gives 2147483647 instead of
  // wrapping to a negative value.
  return count > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

// The result is never below 1: 0 gives 1, 5 gives 5.
int ProgressBarMaximum(uint32_t count) { return count == 0 ? 1 : ProgressBarValue(count); }

int GetProgressBarValue(Widget bar) {
  int value = 0;
  XtVaGetValues(bar, xml::res::value, &value, nullptr);
  return value;
}

void RemoveWindowManagerClose(Widget shell) {
  // With MWM_FUNC_ALL 1, MWM_FUNC_MOVE 4 and MWM_FUNC_CLOSE 32, a value of 36 (move and close
  // offered) becomes 4, and 1 (all) becomes 33 (all but close). A second call changes nothing.
  int functions = 0;
  XtVaGetValues(shell, XmNmwmFunctions, &functions, nullptr);
  // With the "all" bit set the other bits name the functions taken away;
  // without it they name the functions offered.
  // The default (-1, every bit) offers every function.
  if (functions == -1)
    functions = MWM_FUNC_ALL | MWM_FUNC_CLOSE;
  else if ((functions & MWM_FUNC_ALL) != 0)
    functions |= MWM_FUNC_CLOSE;
  else
    functions &= ~MWM_FUNC_CLOSE;
  // Taking the function away only asks the window manager to hide it. The do-nothing response
  // keeps the shell up if a close request arrives all the same.
  XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, XmNmwmFunctions, functions, nullptr);
}

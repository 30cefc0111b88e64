// The main windows' tool bar "MainToolbar": 18 buttons, each running its
// command. Icon ids: large normal, armed, raised, insensitive, then small
// normal, armed, raised, insensitive.
#include "ui/CToolbar.h"

#define ROW(name, type, command, n, a, r, li, sn, sa, sr, si)               \
  {name, type, command, CommandActivateCallback, 0, 0, {n, a, r, li}, \
   {sn, sa, sr, si}}
// A row whose five other ids all repeat its large normal id.
#define SAME(name, type, command, n, a, r) \
  ROW(name, type, command, n, a, r, n, n, n, n, n)

namespace {
const ToolbarItemDesc kMainToolbar[kMainToolbarCount + 1] = {
    ROW("Send", kToolButton, CMD_WINEVENTSEND, 109, 110, 108, 131, 131, 132,
        130, 131),
    ROW("Room/Res.", kToolButton, CMD_WINEVENTRESOURCES, 158, 159, 157, 131,
        131, 131, 131, 131),
    ROW("Attach", kToolButton, CMD_WINEVENTATTACH, 102, 103, 101, 131, 131,
        131, 131, 131),
    ROW("Dates", kToolButton, CMD_TOGGLEDATESLIST, 112, 113, 111, 131, 131,
        131, 131, 131),
    SAME("Intray", kToolButton, CMD_OPENINTRAY, 131, 132, 130),
    SAME("Agenda", kToolButton, CMD_OPENANAGENDA, 161, 162, 160),
    SAME("Task", kToolButton, CMD_OPENTASKS, 164, 165, 163),
    SAME("DayView", kToolToggle, CMD_VIEWDAY, 121, 122, 120),
    SAME("WeekView", kToolToggle, CMD_VIEWWEEK, 167, 168, 166),
    SAME("MonthView", kToolToggle, CMD_VIEWMONTH, 135, 136, 134),
    SAME("NewEvent", kToolButton, CMD_NEWEVENT, 145, 146, 144),
    SAME("NewTask", kToolButton, CMD_NEWTASK, 151, 152, 150),
    SAME("NewDayEvent", kToolButton, CMD_NEWDAYEVENT, 139, 140, 138),
    SAME("NewNote", kToolButton, CMD_NEWNOTE, 148, 149, 147),
    SAME("Print", kToolButton, CMD_PRINT, 155, 156, 154),
    SAME("Find", kToolButton, CMD_FINDENTRY, 178, 178, 178),
    SAME("Delete", kToolButton, CMD_WINEVENTDELETE, 124, 125, 123),
    SAME("NewMsg", kToolButton, CMD_WINEVENTNEWMSG, 142, 143, 141),
    {nullptr, 0, 0, nullptr, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
};
}  // namespace

const ToolbarItemDesc* MainToolbarTable() { return kMainToolbar; }

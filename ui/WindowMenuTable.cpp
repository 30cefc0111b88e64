// The menu-bar table of every main window.
#include "ui/CMenuObject.h"

namespace {

// Each macro fills one row in the same field order: name, kind, submenu table, command, then two
// fields that stay 0 and null throughout these tables. The command argument is given without its
// CMD_ prefix, which the macro pastes on, so a misspelt command fails to compile while a misspelt
// name string does not.
#define ITEM(res, cmd) {res, kMenuPush, nullptr, CMD_##cmd, 0, nullptr}
// Differs from ITEM in the kind alone. The row does not say which choice is set or which other
// rows it excludes.
#define RADIO(res, cmd) {res, kMenuRadio, nullptr, CMD_##cmd, 0, nullptr}
// Holds the address of another table, so a submenu has to be defined above the table that opens
// it. Its command is 0, because a cascade opens a menu and issues none itself.
#define CASCADE(name, sub) {name, kMenuCascade, sub, 0, 0, nullptr}
#define SEPARATOR {"--", kMenuSeparator, nullptr, 0, 0, nullptr}
// The tables are handed on as bare pointers without a length, so this null-named row is what marks
// the end. It has to stay last, and new rows go above it.
#define END {nullptr, 0, nullptr, 0, 0, nullptr}

// Like the other tables, this one is constant data with static storage, so the pointers between
// tables stay valid for the whole run.
const MenuItemDesc kNewMenu[] = {
    ITEM("cmd_newEvent", NEWEVENT),
    ITEM("cmd_newNote", NEWNOTE),
    ITEM("cmd_newDayEvent", NEWDAYEVENT),
    ITEM("cmd_newTask", NEWTASK),
    END,
};

const MenuItemDesc kOpenAgendaMenu[] = {
    ITEM("cmd_openAnAgenda", OPENANAGENDA),
    ITEM("cmd_groupAgenda", GROUPAGENDA),
    ITEM("cmd_groupAgendaDesignate", GROUPAGENDADESIGNATE),
    END,
};

const MenuItemDesc kOpenTasksMenu[] = {
    ITEM("cmd_openTasks", OPENTASKS),
    ITEM("cmd_openTasksDesignate", OPENTASKSDESIGNATE),
    END,
};

// Cascade rows carry plain words such as "New" as their names, while the command rows carry "cmd_"
// names.
const MenuItemDesc kFileMenu[] = {
    CASCADE("New", kNewMenu),
    CASCADE("Open Agenda", kOpenAgendaMenu),
    CASCADE("Open Tasks", kOpenTasksMenu),
    ITEM("cmd_openInTray", OPENINTRAY),
    ITEM("cmd_editSelection", EDITSELECTION),
    SEPARATOR,
    ITEM("cmd_wineventSend", WINEVENTSEND),
    ITEM("cmd_wineventAttach", WINEVENTATTACH),
    ITEM("cmd_downloadDatabase", DOWNLOADDATABASE),
    ITEM("cmd_uploadDatabase", UPLOADDATABASE),
    ITEM("cmd_workOffline", WORKOFFLINE),
    SEPARATOR,
    ITEM("cmd_importData", IMPORTDATA),
    ITEM("cmd_exportData", EXPORTDATA),
    SEPARATOR,
    ITEM("cmd_print", PRINT),
    ITEM("cmd_printSelection", PRINTSELECTION),
    SEPARATOR,
    ITEM("cmd_closeWindow", CLOSEWINDOW),
    ITEM("cmd_exit", EXIT),
    END,
};

// The deepest level of the menu: the bar opens Edit, and Edit opens this table. It therefore has
// to precede kEditMenu.
const MenuItemDesc kPreferencesMenu[] = {
    ITEM("cmd_agendaPrefs", AGENDAPREFS),
    ITEM("cmd_inTrayPrefs", INTRAYPREFS),
    ITEM("cmd_scheduling", SCHEDULING),
    ITEM("cmd_entryDefaults", ENTRYDEFAULTS),
    ITEM("cmd_generalPrefs", GENERALPREFS),
    ITEM("cmd_offlinePrefs", OFFLINEPREFS),
    END,
};

const MenuItemDesc kEditMenu[] = {
    ITEM("cmd_cut", CUT),
    ITEM("cmd_copy", COPY),
    ITEM("cmd_paste", PASTE),
    ITEM("cmd_duplicateSelection", DUPLICATESELECTION),
    ITEM("cmd_rescheduleSelection", RESCHEDULESELECTION),
    ITEM("cmd_deleteSelection", DELETESELECTION),
    SEPARATOR,
    ITEM("cmd_findEntry", FINDENTRY),
    ITEM("cmd_searchDirectory", SEARCHDIRECTORY),
    SEPARATOR,
    CASCADE("Preferences", kPreferencesMenu),
    END,
};

// One table holds the rows for event, agenda, task and address-book windows together. The
// "cmd_toggleStatusbar" row is the exception to the naming pattern: its command is
// CMD_HIDESTATUSBAR, whereas elsewhere in these tables the command is the name in capitals, so
// neither can be derived from the other here. The first ten radio rows hold three sets of choices
// (event panes, date views, task filters) with no separator between them; the five sort rows form
// a run of their own.
const MenuItemDesc kViewMenu[] = {
    ITEM("cmd_toggleMainToolbar", TOGGLEMAINTOOLBAR),
    ITEM("cmd_toggleNavigationToolbar", TOGGLENAVIGATIONTOOLBAR),
    ITEM("cmd_toggleAddressingArea", TOGGLEADDRESSINGAREA),
    ITEM("cmd_toggleStatusbar", HIDESTATUSBAR),
    ITEM("cmd_toggleDateAndTime", TOGGLEDATEANDTIME),
    ITEM("cmd_toggleDatesList", TOGGLEDATESLIST),
    ITEM("cmd_toggleIcons", TOGGLEICONS),
    SEPARATOR,
    RADIO("cmd_wineventShowAttachments", WINEVENTSHOWATTACHMENTS),
    RADIO("cmd_wineventShowAttendees", WINEVENTSHOWATTENDEES),
    RADIO("cmd_wineventShowOptions", WINEVENTSHOWOPTIONS),
    RADIO("cmd_viewDay", VIEWDAY),
    RADIO("cmd_viewWeek", VIEWWEEK),
    RADIO("cmd_viewMonth", VIEWMONTH),
    RADIO("cmd_showAllTasks", SHOWALLTASKS),
    RADIO("cmd_showIncompleteTasks", SHOWINCOMPLETETASKS),
    RADIO("cmd_showCompleteTasks", SHOWCOMPLETETASKS),
    RADIO("cmd_showActiveTasks", SHOWACTIVETASKS),
    SEPARATOR,
    RADIO("cmd_sortByDescription", SORTBYDESCRIPTION),
    RADIO("cmd_sortByDueDate", SORTBYDUEDATE),
    RADIO("cmd_sortByStartDate", SORTBYSTARTDATE),
    RADIO("cmd_sortByPriority", SORTBYPRIORITY),
    RADIO("cmd_sortByCompletionLevel", SORTBYCOMPLETIONLEVEL),
    SEPARATOR,
    ITEM("cmd_abColumns", ABCOLUMNS),
    ITEM("cmd_abSort", ABSORT),
    ITEM("cmd_abFolders", ABFOLDERS),
    ITEM("cmd_setFilter", SETFILTER),
    ITEM("cmd_removeFilter", REMOVEFILTER),
    SEPARATOR,
    ITEM("cmd_abOpenAllFolders", ABOPENALLFOLDERS),
    ITEM("cmd_abCloseAllFolders", ABCLOSEALLFOLDERS),
    ITEM("cmd_abToggleDetails", ABTOGGLEDETAILS),
    SEPARATOR,
    ITEM("cmd_abBookmarkEntry", ABBOOKMARKENTRY),
    ITEM("cmd_abUnbookmarkEntry", ABUNBOOKMARKENTRY),
    ITEM("cmd_abGotoNextBookmark", ABGOTONEXTBOOKMARK),
    SEPARATOR,
    ITEM("cmd_increaseSpacing", INCREASESPACING),
    ITEM("cmd_decreaseSpacing", DECREASESPACING),
    SEPARATOR,
    ITEM("cmd_refresh", REFRESH),
    END,
};

const MenuItemDesc kOptionsMenu[] = {
    ITEM("cmd_whereIs", WHEREIS),
    SEPARATOR,
    ITEM("cmd_userInfo", USERINFO),
    ITEM("cmd_changePassword", CHANGEPASSWORD),
    ITEM("cmd_accessRights", ACCESSRIGHTS),
    ITEM("cmd_manageGroups", MANAGEGROUPS),
    ITEM("cmd_holidays", HOLIDAYS),
    SEPARATOR,
    ITEM("cmd_toggleReminders", TOGGLEREMINDERS),
    ITEM("cmd_colors", COLORS),
    END,
};

// The window list: its fixed items (the address books, which live beside
// the agendas, and the calendar), then one entry per other window.
const MenuItemDesc kWindowListMenu[] = {
    ITEM("cmd_openAddressBook", OPENADDRESSBOOK),
    ITEM("cmd_newAddressBook", NEWADDRESSBOOK),
    ITEM("cmd_editAddressBook", EDITADDRESSBOOK),
    ITEM("cmd_deleteAddressBook", DELETEADDRESSBOOK),
    ITEM("cmd_calendar", CALENDAR),
    SEPARATOR,
    END,
};

const MenuItemDesc kHelpMenu[] = {
    ITEM("cmd_contextHelpMode", CONTEXTHELPMODE),
    ITEM("cmd_helpoverview", HELPOVERVIEW),
    ITEM("cmd_index", INDEX),
    SEPARATOR,
    ITEM("cmd_productInfo", PRODUCTINFO),
    END,
};

// The root of the tree: its rows are all cascades, and the tables above are reached through it. A
// new menu needs its own table above and a row here.
const MenuItemDesc kMenuBar[] = {
    CASCADE("File", kFileMenu),
    CASCADE("Edit", kEditMenu),
    CASCADE("View", kViewMenu),
    CASCADE("Options", kOptionsMenu),
    CASCADE("Tessaly", kWindowListMenu),
    CASCADE("Help", kHelpMenu),
    END,
};

}  // namespace

// The tables have internal linkage, so this is the way other code reaches them. Each call returns
// the same static, read-only table, which the caller must not free.
const MenuItemDesc* CMenuObject::WindowMenuTable() { return kMenuBar; }

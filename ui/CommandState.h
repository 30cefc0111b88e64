// The user commands and the record of the command broadcaster.
//
// Every user command has a number from 1 to 134 (0 is never used, 135 means
// "not found"); the names, resource names and help topics are the
// application's command table (app/). 103 is the pseudo-command of the
// status bar's message field; 115 has no use; 17, 19, 47, 57-61 and 76 start
// sibling applications.
//
// Messages on the command broadcaster, each with a CommandState* parameter:
//   70  set sensitive            command, window, sensitive
//   71  set label                command, window, targets, label
//   72  set toggle state         command, window, toggle (sensitive 1)
//   73  show (manage) or hide    command, window, managed, targets
//   74  tool-button picture      command, window, picture mode
//   75  query: may it run here?  command, window; sensitive goes in as 0 and
//                                comes back as the answer
// A record whose window is set is meant for that window only; null means
// every window. Targets: bit 0 tool bars, bit 1 menus (3 both).
#ifndef QV_UI_COMMANDSTATE_H
#define QV_UI_COMMANDSTATE_H

#include <cstdint>

class CWindow;
class KDR_String;

enum : uint32_t {
  kCmdMsgSetSensitive = 70,
  kCmdMsgSetLabel = 71,
  kCmdMsgSetToggle = 72,
  kCmdMsgShow = 73,
  kCmdMsgSetMode = 74,
  kCmdMsgQuery = 75,
};

enum : uint32_t {
  kTargetToolbars = 1,
  kTargetMenus = 2,
  kTargetAll = 3,
};

// Picture modes of message 74.
enum : uint32_t {
  kPictureLarge = 0,
  kPictureSmall = 1,
};

struct CommandState {
  uint32_t command = 0;
  CWindow* window = nullptr;
  uint8_t sensitive = 0;
  uint8_t toggle = 0;
  uint8_t managed = 0;
  uint32_t targets = 0;
  uint32_t pictureMode = 0;
  const KDR_String* label = nullptr;
};

// Command numbers.
enum : uint32_t {
  CMD_NONE = 0,
  CMD_ABBOOKMARKENTRY = 1,
  CMD_ABCLOSEALLFOLDERS = 2,
  CMD_ABCOLUMNS = 3,
  CMD_ABFOLDERS = 4,
  CMD_ABGOTONEXTBOOKMARK = 5,
  CMD_ABOPENALLFOLDERS = 6,
  CMD_ABUNBOOKMARKENTRY = 7,
  CMD_ABSORT = 8,
  CMD_ABTOGGLEDETAILS = 9,
  CMD_ACCESSRIGHTS = 10,
  CMD_AGENDAPREFS = 11,
  CMD_DATEBACK = 12,
  CMD_CALENDAR = 13,
  CMD_CHANGEGROUP = 14,
  CMD_CHANGEPASSWORD = 15,
  CMD_CLOSEWINDOW = 16,
  CMD_COLORS = 18,
  CMD_CONTEXT = 20,
  CMD_CONTEXTHELPMODE = 21,
  CMD_COPY = 22,
  CMD_CURRENTDATE = 23,
  CMD_CURRENTTIME = 24,
  CMD_CUT = 25,
  CMD_DECREASESPACING = 26,
  CMD_DEICONIFYALL = 27,
  CMD_DELETEADDRESSBOOK = 28,
  CMD_DELETESELECTION = 29,
  CMD_DOWNLOADDATABASE = 30,
  CMD_DUPLICATESELECTION = 31,
  CMD_EDITADDRESSBOOK = 32,
  CMD_EDITSELECTION = 33,
  CMD_ENTRYDEFAULTS = 34,
  CMD_EVENTTIME = 35,
  CMD_EXIT = 36,
  CMD_EXPORTDATA = 37,
  CMD_FASTBACK = 38,
  CMD_FASTFORWARD = 39,
  CMD_FINDENTRY = 40,
  CMD_FORWARD = 41,
  CMD_GENERALPREFS = 42,
  CMD_GROUPAGENDA = 43,
  CMD_GROUPAGENDADESIGNATE = 44,
  CMD_HELPOVERVIEW = 45,
  CMD_HOLIDAYS = 46,
  CMD_ICONIFYALL = 48,
  CMD_IMPORTDATA = 49,
  CMD_INCREASESPACING = 50,
  CMD_INDEX = 51,
  CMD_INTRAYPREFS = 52,
  CMD_INTRAYSTATUS = 53,
  CMD_KEYBOARD = 54,
  CMD_LAUNCHMAIL = 55,
  CMD_MANAGEGROUPS = 56,
  CMD_NEWADDRESSBOOK = 62,
  CMD_NEWADDRESSBOOKENTRY = 63,
  CMD_NEWDAYEVENT = 64,
  CMD_NEWEVENT = 65,
  CMD_NEWNOTE = 66,
  CMD_NEWTASK = 67,
  CMD_OFFLINEPREFS = 68,
  CMD_ONLINESTATUS = 69,
  CMD_OPENADDRESSBOOK = 70,
  CMD_OPENANAGENDA = 71,
  CMD_OPENINTRAY = 72,
  CMD_OPENTASKS = 73,
  CMD_OPENTASKSDESIGNATE = 74,
  CMD_OVERVIEW = 75,
  CMD_PASTE = 77,
  CMD_POPUPREPLYWILLATT = 78,
  CMD_POPUPREPLYWILLNOT = 79,
  CMD_POPUPREPLAYWILLCONFIRM = 80,
  CMD_POPUPSENDMAIL = 81,
  CMD_PRINT = 82,
  CMD_PRINTSELECTION = 83,
  CMD_PRODUCTINFO = 84,
  CMD_REFRESH = 85,
  CMD_REMINDERSTATUS = 86,
  CMD_REMOVEFILTER = 87,
  CMD_RESCHEDULESELECTION = 88,
  CMD_RESTOREGRID = 89,
  CMD_SCHEDULING = 90,
  CMD_SEARCHDIRECTORY = 91,
  CMD_SELECTDATE = 92,
  CMD_SETFILTER = 93,
  CMD_SHOWACTIVETASKS = 94,
  CMD_SHOWALLTASKS = 95,
  CMD_SHOWCOMPLETETASKS = 96,
  CMD_SHOWINCOMPLETETASKS = 97,
  CMD_SORTBYCOMPLETIONLEVEL = 98,
  CMD_SORTBYDESCRIPTION = 99,
  CMD_SORTBYDUEDATE = 100,
  CMD_SORTBYSTARTDATE = 101,
  CMD_SORTBYPRIORITY = 102,
  CMD_TIMECOMPRESS = 104,
  CMD_TIMEEXPAND = 105,
  CMD_TODAY = 106,
  CMD_TOGGLEADDRESSINGAREA = 107,
  CMD_TOGGLEDATEANDTIME = 108,
  CMD_TOGGLEDATESLIST = 109,
  CMD_TOGGLEICONS = 110,
  CMD_TOGGLEMAINTOOLBAR = 111,
  CMD_TOGGLENAVIGATIONTOOLBAR = 112,
  CMD_TOGGLEREMINDERS = 113,
  CMD_HIDESTATUSBAR = 114,
  CMD_TUTORIAL = 116,
  CMD_UPLOADDATABASE = 117,
  CMD_USERINFO = 118,
  CMD_USINGHELP = 119,
  CMD_VIEWDAY = 120,
  CMD_VIEWWEEK = 121,
  CMD_VIEWMONTH = 122,
  CMD_WORKOFFLINE = 123,
  CMD_WHEREIS = 124,
  CMD_TASKCOMPLETE = 125,
  CMD_TASKINCOMPLETE = 126,
  CMD_WINEVENTATTACH = 127,
  CMD_WINEVENTDELETE = 128,
  CMD_WINEVENTNEWMSG = 129,
  CMD_WINEVENTSHOWATTACHMENTS = 130,
  CMD_WINEVENTSHOWATTENDEES = 131,
  CMD_WINEVENTSHOWOPTIONS = 132,
  CMD_WINEVENTSEND = 133,
  CMD_WINEVENTRESOURCES = 134,
  CMD_STATUSTEXT = 103,  // the status bar's message field
  CMD_NOTFOUND = 135,
  kCommandCount = 135,
};

#endif

// CommandHooks: what the command layer, the window restore and the refresh
// timer reach above app/ (agenda, group, task, in-tray, event and
// address-book windows, the data views, the reminder and new-entries
// frames, the agenda preferences, the help viewer and the dialogs of the
// other subsystems). There is one process-wide set (Get); `main` fills the
// hooks of the subsystems that exist.
//
// An empty hook does nothing and answers as a cancelled dialog would:
// window openers answer null (no window), dialogs false (Cancel), questions
// false or 0. Every dialog hook gets the active shell as its parent. The
// hooks marked "override" replace what app/ does itself when they are set:
// help (the help viewer), the splash text and the upload question of the
// application object, the password change and the designate grantors.
#ifndef QV_APP_COMMANDHOOKS_H
#define QV_APP_COMMANDHOOKS_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <functional>

#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"
#include "lib/base/bk_date.h"
#include "ui/CWindow.h"

class CAgendaObjectBase;
class KDR_Event;

// What a window is opened with: view kind (2 in-tray, 3-5 agenda, 6 group,
// 7 task list, 9 address book), owner and owner kind (1 own or another
// user's agenda, 2 as designate), iconic flag, show flag (0 while the
// restore opens windows, 1 for commands), saved geometry (width and height
// 0: none), the window's two state values (-1: none) and the saved
// record's key ("Window3"; empty when not restored).
struct WindowOpenArgs {
  uint32_t kind = 0;
  VELAPI_xItemId owner{};
  uint32_t ownerKind = 1;
  uint8_t iconic = 0;
  bool show = true;
  WindowRect rect;
  int16_t first = -1;
  int16_t second = -1;
  KDR_String key;
};

// Operations of a window of a subsystem above app/, reached by commands.
// The argument is given where the operation has one.
enum class WindowOp : uint32_t {
  // Agenda windows. kStep: argument bit 0 forward, bit 1 large step.
  kStep = 1,
  kGoToToday,
  kSelectDate,
  kRestoreGrid,
  kDecreaseSpacing,
  kIncreaseSpacing,
  kNewEntry,  // argument: entry class 0 meeting, 3 daily note, 4 day event
  kToggleNavigationToolbar,
  kSetViewKind,  // argument: 3, 4 or 5
  // Group windows.
  kChangeGroup,
  // Address-book windows.
  kABNewEntry,
  kABCloseAllFolders,
  kABOpenAllFolders,
  kABOpenSettings,  // argument: page 3, 4 or 8
  kABGotoNextBookmark,
  kABSetFilter,
  kABRemoveFilter,
  kABShowDetails,
  kABHideDetails,
  kABCommitDetails,
  // Event windows. The toggles answer 1 when the area is now shown;
  // kEventSend answers 1 when the entry was sent.
  kEventToggleAddressingArea,
  kEventToggleDateAndTime,
  kEventToggleDatesList,
  kEventAttach,
  kEventDelete,
  kEventNewMessage,
  kEventShowAttachments,
  kEventShowAttendees,
  kEventShowOptions,
  kEventSend,
  kEventResources,
  // Task windows. argument: show filter 0 active, 1 all, 2 complete, 3
  // incomplete; sort: key * 16 + column.
  kTaskShow,
  kTaskSort,
  // The in-tray window.
  kIntrayFindEntry,
};

// Operations of the active view on its selection.
enum class ViewOp : uint32_t {
  kEdit = 1,
  kDuplicate,
  kPrint,
  kReschedule,
  kBookmark,
  kRemoveBookmark,
  kReply,          // arguments: answered flag, will-attend flag
  kSetCompletion,  // argument: 1 complete, 0 incomplete
};

// The dialogs that a command runs without handing anything back but OK.
enum class CommandDialog : uint32_t {
  kAccessRights = 1,
  kAgendaPrefs,
  kChangePassword,
  kColors,
  kEntryDefaults,
  kGeneralPrefs,
  kHolidays,
  kIntrayPrefs,
  kScheduling,
  kOfflinePrefs,
  kManageGroups,
  kWhereIs,
  kSearchDirectory,
  kUserInfo,
  kProductInfo,
  kExportData,  // with the window's address-book part when it has one
  kImportData,
  kLaunchMail,
  kDownload,
  kSendMail,  // the mail notice about the active view's selected entry
};

class CommandHooks {
 public:
  // --- Windows above app/ (the new window, or null) ---
  std::function<CWindow*(const WindowOpenArgs& args)> openAgendaWindow;
  std::function<CWindow*(const WindowOpenArgs& args)> openIntrayWindow;
  std::function<CWindow*(const WindowOpenArgs& args)> openTaskWindow;
  std::function<CWindow*(const KDR_ItemMap& members, const VELAPI_xItemId& owner,
                         uint32_t ownerKind)>
      openGroupWindow;
  std::function<CWindow*(const VELAPI_xAddressBookId& book, const VELAPI_xItemId& owner)>
      openAddrBookWindow;
  // A window operation; its answer (0 when the operation answers nothing).
  std::function<int(CWindow* window, WindowOp op, int argument)> windowOperation;
  // An operation of the active view on its selection.
  std::function<void(CAgendaObjectBase* view, ViewOp op, int first, int second)> viewOperation;
  // Makes an agenda window show a date.
  std::function<void(CWindow* agenda, const BK_DATE& date)> goToDate;

  // --- Data views (OpenEntryInAgenda) ---
  // Offers the entry to every open view of the owner kind (1 the user's
  // own, 2 a designate's); true when one took it.
  std::function<bool(KDR_Event& entry, uint32_t ownerKind)> showEntryInAnyView;
  // True when at least one agenda window shows its own frame.
  std::function<bool()> isOwnFrameShown;

  // --- Session objects (RestoreWindows, StopSessionServices) ---
  // Creates and opens the reminder and new-entries frames for the
  // signed-on user and starts the polling; false when one could not be
  // made.
  std::function<bool()> startSessionFrames;
  // Deletes the reminder frame, then the new-entries frame.
  std::function<void()> stopSessionFrames;
  // The reminder frame's one-minute time-out restarted (true) or stopped.
  std::function<void(bool on)> setReminderTimer;
  // Override. After a switch between server and local store: the
  // question whether to upload the changes left from an off-line session.
  std::function<void()> askUploadOfflineChanges;
  // Override. The splash window's text while the restore opens windows.
  std::function<void(const char* text)> setSplashText;

  // --- Agenda preferences ---
  // The auto-refresh flag and the refresh interval in minutes.
  std::function<void(bool& autoRefresh, uint16_t& minutes)> getRefreshPrefs;
  // The show-icons flag, and its change applied to the preference block.
  std::function<bool()> getShowIcons;
  std::function<void(bool show)> setShowIcons;
  // The time-slot ladder: step -1 compresses, +1 expands; and whether
  // each step is still possible.
  std::function<void(int step)> stepTimeScale;
  std::function<bool()> canCompressTimeScale;
  std::function<bool()> canExpandTimeScale;
  // Whether the general preferences name a mail application.
  std::function<bool()> hasMailApp;

  // --- Help ---
  // Override. Shows a help topic (a message id whose text names the
  // topic) for the widget.
  std::function<void(Widget widget, uint16_t topic)> showHelp;

  // --- Dialogs (true on OK; override for kChangePassword) ---
  std::function<bool(CommandDialog dialog, Widget parent, CWindow* window)> runDialog;
  // The agenda or task choice (mode 1 agenda, 0 task); the chosen owner.
  std::function<bool(Widget parent, int mode, VELAPI_xItemId& owner)> openAgendaOrTask;
  // The group or designate choice (mode 1 group view, 0 designate) for the
  // owner; the chosen members and the dialog's result value.
  std::function<bool(Widget parent, const VELAPI_xItemId& owner, int mode, KDR_ItemMap& members,
                     int& result)>
      openGroupOrDesignate;
  // Moves the members the user may not invite (for `owner`) into
  // `refused`.
  std::function<void(const VELAPI_xItemId& owner, KDR_ItemMap& members, KDR_ItemMap& refused)>
      splitUninvitable;
  // The people list with a title and a text.
  std::function<void(Widget parent, const KDR_ItemMap& items, uint16_t titleId, uint16_t textId)>
      showUsers;
  // Override. The users who granted the signed-on user designate rights
  // (agenda true: agenda rights, else task rights).
  std::function<void(bool agenda, KDR_ItemMap& grantors)> getDesignateGrantors;
  // The choice of one grantor among several.
  std::function<bool(Widget parent, const KDR_ItemMap& grantors, VELAPI_xItemId& chosen)>
      selectDesignate;
  // The choice of an address book among the map; the mode (1 open, 2
  // delete, 3 information) gives the dialog's title and help topic.
  std::function<bool(Widget parent, const KDR_AddressBookMap& books, VELAPI_xAddressBookId& chosen,
                     uint32_t mode)>
      chooseAddressBook;
  // The address-book information dialog; a null id makes a new book,
  // whose id comes back.
  std::function<bool(Widget parent, VELAPI_xAddressBookId& book)> addressBookInfo;

  static CommandHooks& Get();
  // Empties every hook (tests).
  void Clear() { *this = CommandHooks(); }
};

#endif

// The dialogs' texts as the program's own fallback table gives them: a
// display connection of the class QuorvaneCalendar that got the built-in
// table from the toolkit (as main's does, with -xrm options where a test
// gives them), each dialog opened over its shell and read from the widgets:
// the class-anchored lines ("CChangePassword.s_new.labelString") reach the
// labels wherever they sit in the dialog, the application-wide lines the
// buttons, and a user's line of the same name wins over the built-in one.
#include "tests/app/session/session_fixture.h"
#include "tests/platform/guisupport/font_tag.h"
#include "tests/platform/guisupport/label_text.h"

#include <X11/IntrinsicP.h>
#include <Xm/IconButton.h>
#include <Xm/Label.h>
#include <Xm/Xm.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "addressbook/CABInfoDialog.h"
#include "addressbook/CABSettingsDialog.h"
#include "addressbook/CAddBookEntryDlg.h"
#include "addressbook/CChooseAdBook.h"
#include "app/CAbout.h"
#include "app/CChangePasswd.h"
#include "app/CFallbackResources.h"
#include "app/CReSignIn.h"
#include "app/CSignIn.h"
#include "app/CVerifyPasswd.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "editors/CTaskDialog.h"
#include "entries/CIntrayWindow.h"
#include "entries/CReminderWindow.h"
#include "foundation/KDR_String.h"
#include "offline/CLocalConfig.h"
#include "offline/COfflineFileAlert.h"
#include "offline/COfflinePrefs.h"
#include "offline/core/KDR_OfflinePrefsDlog.h"
#include "offline/CUploadReconcile.h"
#include "print/dialogs/CAddrBookPrint.h"
#include "print/dialogs/CDefaultPrint.h"
#include "people/CAccRights.h"
#include "people/CChooseGroup.h"
#include "people/CSearchMany.h"
#include "people/CUserInfo.h"
#include "people/CSelectGroup.h"
#include "people/CSelectItem.h"
#include "people/CSelectNode.h"
#include "people/CShowUsers.h"
#include "groups/CConflictFound.h"
#include "groups/CManageGroups.h"
#include "groups/COpenAgendaOrTask.h"
#include "groups/COpenGroupOrDesignate.h"
#include "groups/CSelectDesignate.h"
#include "groups/CWhereIs.h"
#include "scheduling/CAvailableRoomsDialog.h"
#include "scheduling/CCheckConflictsDialog.h"
#include "scheduling/CConflictDetails.h"
#include "scheduling/CMailMessage.h"
#include "scheduling/CMultiDelete.h"
#include "scheduling/CRepeatingDateDialog.h"
#include "scheduling/CSuggestTime.h"
#include "tests/scheduling/core/planned_lists.h"

namespace {

using qv::LabelText;

// What a dialog showed: "title" for its shell's title, and the text of
// every managed label, button and icon button by widget name.
using Seen = std::map<std::string, std::string>;

// Walks the widget tree depth first and stores each text under the widget's own name, without its
// path. Two labels of the same name therefore share one entry, and the one visited later wins, so
// a name checked by Check should occur once in its dialog. Pop-up shells are not reached, because
// Xt keeps them apart from a composite's children.
void ReadLabels(Widget w, Seen& seen) {
  // A widget marked for destruction can still hang in the tree until Xt finishes the second phase
  // of destroying it; its subtree is left out so that stale texts are not read.
  if (w->core.being_destroyed) return;
  // Motif's push and toggle buttons are subclasses of XmLabel, so the first test takes them in
  // along with plain labels. The icon button is asked for by its own class beside it.
  const bool labelled = XmIsLabel(w) || XtIsSubclass(w, xmIconButtonWidgetClass);
  // Managed is asked of the label alone, not of its ancestors and not whether it is on the screen.
  // A label on a page that is currently covered is read like one in front, which lets a single
  // pass collect the lines of a dialog with several pages.
  if (labelled && XtIsManaged(w)) seen[XtName(w)] = LabelText(w);
  if (XtIsComposite(w)) {
    CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
    for (Cardinal i = 0; i < c->composite.num_children; ++i) ReadLabels(c->composite.children[i], seen);
  }
}

// One row of a dialog's expected texts: the key to look up in Seen and the text that must stand
// there exactly. The text is a std::string so that a row can hold either a literal or the result
// of Msg().
struct Expected {
  const char* widget;  // "title" for the shell's title
  std::string text;
};

// Fixture that puts a second display connection beside the one SessionTest has and opens the
// dialogs on it. A test calls Open first, because Show needs display_ and top_, then StartServer,
// and SignOn before the dialogs that work on server data. Show hands back what was read and Check
// compares it.
class FallbackDialogs : public SessionTest {
 protected:
  // The program's display connection: the built-in table, then the
  // options (-xrm) over it; a top-level shell of the program's class on it.
  void Open(std::vector<std::string> options) {
    // Xt takes argv[0] as the program's name and looks for options after it, so the name goes in
    // front. Open({"-xrm", line}) thus ends up with three strings and an argc of 3.
    options.insert(options.begin(), "quorvanecalendar");
    std::vector<char*> argv;
    // The loop variable is a reference on purpose: argv holds pointers into the strings of options
    // itself, where a copy would leave them dangling. For the same reason options must not grow or
    // change from here until XtOpenDisplay has returned.
    for (std::string& o : options) argv.push_back(&o[0]);
    // Closes argv with the null pointer that C argument vectors end in. It is not counted in argc,
    // which is taken from options: three strings give four entries in argv and an argc of 3.
    argv.push_back(nullptr);
    int argc = static_cast<int>(options.size());
    // The table has to be on the application context before the display is opened, since Xt builds
    // the display's resource database during the opening. It is taken off again right afterwards
    // so that a display opened later on the same context does not inherit it.
    XtAppSetFallbackResources(app(), fallback);
    // Opens another connection to the same X server that the fixture's display uses. The class
    // name given here is what lines such as "QuorvaneCalendar*btn_cancel.labelString" are matched
    // against. No option table is needed, as -xrm is one of Xt's standard options; Xt removes the
    // options it recognises, so argc and argv must be writable.
    display_ = XtOpenDisplay(app(), DisplayString(display()), "quorvanecalendar",
                             "QuorvaneCalendar", nullptr, 0, &argc, argv.data());
    XtAppSetFallbackResources(app(), nullptr);
    ASSERT_NE(display_, nullptr);
    // The shell carries the same name and class as the display, so resource paths of the dialogs
    // below it begin with them. It gets an explicit size because a shell of zero width or height
    // cannot be realized, and it is not mapped when managed, so it has a window without appearing
    // on the screen.
    top_ = XtVaAppCreateShell("quorvanecalendar", "QuorvaneCalendar",
                              applicationShellWidgetClass, display_, XtNwidth, 200,
                              XtNheight, 100, XtNmappedWhenManaged, False, nullptr);
    XtRealizeWidget(top_);
    // The application object on it, as main makes it: the icons, colours
    // and fonts the dialogs take are made on this connection.
    app_.reset();
    // The old object is released in a step of its own. With reset(new ...) alone the new one would
    // be constructed while the old one still existed, because the argument is evaluated before
    // reset runs.
    app_.reset(new CApplication(top_, app(), 0, nullptr));
  }
  // Takes things down in the reverse order of Open: the application object was built on top_, so
  // it goes before the shell. top_ is still null if Open stopped before making the shell. The base
  // class comes last, after the events left by the destruction have been processed.
  void TearDown() override {
    app_.reset();
    if (top_ != nullptr) XtDestroyWidget(top_);
    qv::ProcessPending();
    // The connection stays open until the process ends: Motif keeps data
    // per display that closing it would not free.
    SessionTest::TearDown();
  }

  // Runs a dialog (its modal loop inside `run`); once its form `name` is on
  // the screen, reads its title and labels, pictures it and presses the
  // button `close` with the pointer.
  Seen Show(const char* name, const char* close, const std::string& picture,
            const std::function<void()>& run) {
    // Filled by the script's steps through their reference captures while run() is executing, so
    // it has to outlive the script and is complete only after run() has returned.
    Seen seen;
    // The script must exist before run() is called: run() returns only when the dialog has been
    // closed, and it is the script's last step that closes it. The first step holds the others
    // back until the form is viewable.
    UiScript user({
        [&] { return Viewable(FindShownForm(name, top_)); },
        [&] {
          // The form is looked up afresh in each step instead of being kept from the step before.
          // The title belongs to the shell around the form, hence XtParent; the pointer that comes
          // back is the shell's own string, so it is copied into seen and not freed.
          Widget form = FindShownForm(name, top_);
          char* title = nullptr;
          XtVaGetValues(XtParent(form), XmNtitle, &title, nullptr);
          // A shell without a title gives a null pointer, from which a std::string must not be
          // built; it is recorded as an empty text, so that Check reports a mismatch instead of
          // the test crashing.
          seen["title"] = title != nullptr ? title : "";
          // Runs after the title has been stored and writes to the same map, so "title" is a
          // reserved key: a label widget of that name would replace the shell's title.
          ReadLabels(form, seen);
          // The pictures and the pointer go through the tests' own
          // connection: this one's windows must have reached the server.
          XSync(display_, False);
          qv::SaveScreenshot(None, picture);
          return true;
        },
        [&] {
          XSync(display_, False);
          // The name follows XtNameToWidget's rules: "btn_cancel" finds a direct child of the
          // form, while "*btn_cancel" finds the button at any depth. Callers therefore put the
          // star in front where the buttons sit in a form of their own.
          return uidata::ClickWidget(XtNameToWidget(FindShownForm(name, top_), close));
        },
    });
    // Blocks until the dialog has ended. The variables captured by run belong to the calling test
    // and stay alive for that time.
    run();
    // An EXPECT, because the function returns a value and ASSERT needs a void one. When a step is
    // not reached, Done() tells how far the script came, and the caller's Check then adds a "no
    // ..." failure for each text that was not read.
    EXPECT_TRUE(user.Finished()) << name << " step " << user.Done();
    return seen;
  }

  // Compares in one direction: each row of want must be found in seen with exactly that text,
  // while widgets that were read but are not listed are ignored. A new label in a dialog is thus
  // not tested until a row is added for it.
  static void Check(const char* dialog, const Seen& seen, const std::vector<Expected>& want) {
    for (const Expected& e : want) {
      auto found = seen.find(e.widget);
      // A missing name means that no managed label of that name was met under the form. The loop
      // goes on after recording it, so one run shows every wrong line of the dialog and not just
      // the first.
      if (found == seen.end()) {
        ADD_FAILURE() << dialog << ": no " << e.widget;
        continue;
      }
      EXPECT_EQ(found->second, e.text) << dialog << " " << e.widget;
    }
  }

  // Off-line through the switch, which keeps the server to sign on to
  // again: the re-sign-in dialog then asks for the password.
  void GoOffline() {
    // ASSERT macros merely return from the function they stand in, so the fatal failures of a
    // helper have to be passed on by this wrapper. The local store is made first, as the switch on
    // the next line goes over to working without the server.
    ASSERT_NO_FATAL_FAILURE(MakeLocalStore());
    db_->SwitchOnlineOffline(true);
    ASSERT_TRUE(db_->IsOffline());
    // This is the text the re-sign-in check expects as the dialog's title.
    db_->SetUserName(KDR_String("Maren Lindqvist"));
  }

  // Both stay null until Open has run. display_ is the connection that Show flushes with XSync,
  // and top_ is the shell that the dialogs are opened over and searched under.
  Display* display_ = nullptr;
  Widget top_ = nullptr;
};

// Gives a message of the program by its number, so that an expected text follows the message and
// not a second copy of its wording. The result is copied into a std::string before the temporary
// KDR_String goes out of existence at the end of the statement.
std::string Msg(uint16_t id) { return KDR_String().LoadString(id).GetBuffer(); }

// Every dialog whose texts the table anchors at its class, opened in turn:
// each line reaches its widget (the labels sit in the dialog's form or in
// forms of their own inside it), and the buttons take the application-wide
// labels. Texts set by the dialogs themselves are checked beside them.
TEST_F(FallbackDialogs, EveryClassLineReachesItsWidget) {
  // Open comes before the server is started and before any dialog, since it replaces the
  // application object. The wrapper ends the test here if the connection could not be opened;
  // without it the dialogs would be run on a null shell.
  ASSERT_NO_FATAL_FAILURE(Open({}));
  StartServer();

  uint32_t changed = 0;
  // Shown while the server is up but nobody is signed on. The dialog is cancelled, so the session
  // that the later dialogs need comes from the SignOn() after this check.
  Seen signIn = Show("CSignIn", "*btn_cancel", "fallback-sign-in",
                     [&] { CSignIn::Run(top_, &changed); });
  Check("CSignIn", signIn,
        {{"title", "Quorvane Calendar Sign-In"},
         {"s_user", "User Name:"},
         {"s_password", "Password:"},
         {"s_serverName", "Server Name:"},
         {"btn_ok", "OK"},
         {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});

  SignOn();
  Seen change = Show("CChangePassword", "btn_cancel", "fallback-change-password",
                     [&] { CChangePassword::Run(top_, 0); });
  // The literals are the texts expected from the resource lines; s_old is compared with a message
  // instead, being one of the texts that the dialog sets itself.
  Check("CChangePassword", change,
        {{"title", "Change Password"},
         {"s_new", "New Password:"},
         {"s_old", Msg(4131)},
         {"btn_ok", "OK"},
         {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});

  KDR_String password;
  Seen verify = Show("CPasswordVerify", "btn_cancel", "fallback-verify-password",
                     [&] { CPasswordVerify::Run(top_, password); });
  Check("CPasswordVerify", verify,
        {{"title", "Verify change in password"},
         {"s_verify_password", "Please re-enter password to verify change"},
         {"btn_ok", "OK"},
         {"btn_cancel", "Cancel"}});

  Seen about = Show("CDlgAbout", "btn_ok", "fallback-about", [&] { CDlgAbout::Show(top_); });
  Check("CDlgAbout", about, {{"title", "About Quorvane Calendar"}, {"btn_ok", "OK"}});

  Seen server = Show("CAboutServerDialog", "btn_ok", "fallback-about-server",
                     [&] { CAboutServerDialog::Show(top_); });
  Check("CAboutServerDialog", server,
        {{"title", Msg(4819)}, {"s_url", Msg(4818)}, {"btn_ok", "OK"}});

  // The task dialog: its own lines, its pages' lines and the buttons'.
  ASSERT_EQ(db_->GetSharedData()->SetCurrentAgenda(kMaren, 1, 4), 0u);
  // With the task id 0:0 the dialog is expected to come up for a new task, which is what the title
  // "New Task" below checks.
  VELAPI_xTaskId task = {0, 0};
  Seen taskDialog = Show("CTaskDialog", "btn_cancel", "fallback-task",
                         [&] { EditTaskModal(top_, 0, task, 0, 0); });
  Check("CTaskDialog", taskDialog,
        {{"title", "New Task"},
         {"s_description", "Description:"},
         {"s_dueDate", "Due Date:"},
         {"s_dueTime", "Due Time:"},
         {"s_completed", "Percent Completed:"},
         {"s_startDate", "Start Date:"},
         {"s_startTime", "Start Time:"},
         {"s_completionDate", "Completion Date:"},
         {"s_priority", "Priority:"},
         {"s_accessLevel", "Access Level:"},
         {"s_comments", "Comments:"},
         {"btn_ok", "OK"},
         {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});

  // The address-book entry dialog with its four pages' lines.
  VELAPI_AddressBookEntry entry{};
  // The empty book serves twice: here for the entry dialog and further down for the address-book
  // settings.
  VELAPI_AddressBook book{};
  Seen entryDialog = Show("CAddBookEntryDlg", "btn_cancel", "fallback-address-book-entry",
                          [&] { CAddBookEntryDlg::Run(top_, 1, entry, book); });
  // The rows mix labels of several pages. They can be checked together because ReadLabels goes by
  // the managed state of the label and not by the page in front.
  Check("CAddBookEntryDlg", entryDialog,
        {{"title", "New Address Book Entry"},
         {"s_firstName", "First Name:"},
         {"s_lastName", "Last Name:"},
         {"s_phone", "Phone"},
         {"s_street", "Street:"},
         {"s_relation", "Relationship:"},
         {"s_profile", "Profile"},
         {"s_accountNo", "Account No."},
         {"s_importantDates", "Important Dates"},
         {"btn_addBirthday", "Add Note"},
         {"s_userInfo1", "User 1:"},
         {"s_notes", "Notes:"},
         {"btn_ok", "OK"},
         {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});
  // The choice of an address book and a new book's information dialog.
  KDR_AddressBookMap books;
  // A list of one book. The id is set in the record as well as used as the key of AddTail, so that
  // the two agree.
  VELAPI_AddressBook listed{};
  listed.xAddressBookId = {1, 1};
  std::strcpy(listed.name, "Friends");
  books.AddTail(listed.xAddressBookId, listed);
  VELAPI_xAddressBookId pickedBook{};
  Seen chooseBook = Show("CChooseAdBook", "btn_cancel", "fallback-choose-address-book",
                         [&] { CChooseAdBook::Run(top_, &books, pickedBook, 1); });
  Check("CChooseAdBook", chooseBook,
        {{"title", "Open Address Book"},
         {"s_caption", "Please select an address book from the list below:"},
         {"btn_ok", "OK"},
         {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});
  VELAPI_xAddressBookId newBook{};
  Seen bookInfo = Show("CABInfoDialog", "btn_cancel", "fallback-address-book-info",
                       [&] { CABInfoDialog::Run(top_, newBook); });
  // Here btn_ok must read "Create": this dialog has its own text for a button that the
  // application-wide line would call "OK". It is the case that shows the narrower text winning
  // over the general one.
  Check("CABInfoDialog", bookInfo,
        {{"title", "New Address Book"},
         {"s_name", "Name:"},
         {"btn_ok", "Create"},
         {"btn_help", "Help"}});
  KDR_ADBOOK_PREFS viewPrefs;
  KDR_ADBOOK_PREFSFLAGS viewFlags;
  Seen settings = Show("CABSettingsDialog", "btn_cancel", "fallback-address-book-settings",
                       [&] { CABSettingsDialog::Run(top_, viewPrefs, viewFlags, book, 3); });
  Check("CABSettingsDialog", settings,
        {{"title", "Address Book Settings"},
         {"s_column1", "Column 1:"},
         {"s_groupBy", "Group By:"},
         {"btn_noFolders", "No Folders"},
         {"btn_ok", "OK"}});
  // The upload's reconciliation dialog: its caption is the data layer's.
  Seen reconcile = Show("CUploadReconcile", "btn_No", "fallback-reconcile", [&] {
    CUploadReconcile::Run(top_, KDR_String(Msg(22371).c_str()), KDR_String("Off-line copy"),
                          KDR_String("Server copy"), KDR_String(Msg(22370).c_str()), 1080);
  });
  // Widget names are case-sensitive, and this dialog has btn_yes next to btn_No. The spelling must
  // be the same here and in the button name given to Show; CConflictFound further down uses
  // btn_no.
  Check("CUploadReconcile", reconcile,
        {{"title", "Upload Reconciliation"},
         {"data_caption", Msg(22371)},
         {"s_offline", "Off-line:"},
         {"s_host", "Host:"},
         {"s_action", "Action"},
         {"btn_yes", "Yes"},
         {"btn_No", "No"}});
  // The off-line configuration and the off-line file alert.
  CLocalConfig::s_showAbout = false;
  lsConfig config;
  config.SetTypedName("Maren Lindqvist");
  Seen localConfig = Show("CLocalConfig", "*btn_cancel", "fallback-local-config",
                          [&] { CLocalConfig::Run(top_, db_, config); });
  // The flag is static and outlives the dialog, so it is put back at once; otherwise whatever ran
  // later in this process would find it still cleared.
  CLocalConfig::s_showAbout = true;
  Check("CLocalConfig", localConfig,
        {{"title", "Offline Agenda Configuration"},
         {"s_userName", "User Name"},
         {"s_lastName", "Last Name:"},
         {"s_firstName", "First Name:"},
         {"s_initials", "Initials:"},
         {"s_fileLocation", "Offline File Location"},
         {"s_timeZone", "Time Zone Configuration"},
         {"s_regions", "Regions:"},
         {"btn_ok", "OK"},
         {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});
  KDR_String alertPath("/store/");
  Seen alert = Show("COfflineFileAlert", "*btn_cancel", "fallback-offline-file-alert", [&] {
    COfflineFileAlert::Run(top_, alertPath, KDR_String(Msg(22414).c_str()), 0);
  });
  Check("COfflineFileAlert", alert,
        {{"title", "Offline File Location"},
         {"btn_overwrite", "Overwrite"},
         {"btn_cancel", "Cancel"},
         {"btn_browse", "Browse"}});
  // COfflinePrefs::Run takes nothing but the parent shell, so the preferences are not handed to it
  // as an argument. They are loaded through db_ beforehand, and the order of the two calls
  // matters.
  KDR_OfflinePrefsDlog::LoadOfflinePrefs(db_);
  Seen offlinePrefs = Show("COfflinePrefs", "btn_cancel", "fallback-offline-prefs",
                           [&] { COfflinePrefs::Run(top_); });
  Check("COfflinePrefs", offlinePrefs,
        {{"title", "Off-line Preferences"},
         {"s_filelocation", "Off-line File Location"},
         {"s_dirName", "Directory Name:"},
         {"btn_createDir", "Create directory if none exists"},
         {"btn_ok", "OK"},
         {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});
  // The print dialog, on a meeting.
  VELAPI_xInstanceId meeting = {};
  // The request gets the address of the meeting and the dialog the address of the request. Both
  // are locals of the test and so remain valid for as long as the dialog is open.
  KDR_PagesToPrint printRequest;
  printRequest.SetMeeting(&meeting);
  Seen print = Show("CDefaultPrint", "btn_cancel", "fallback-print",
                    [&] { CDefaultPrint::Print(top_, &printRequest, 1); });
  Check("CDefaultPrint", print,
        {{"title", "Print Dialog"},
         {"lblPrinter1", "Printer"},
         {"btn_setup", "Setup..."},
         {"lblLayout1", "Layout"},
         {"btn_options", "Options..."},
         {"btn_preview", "Preview..."},
         {"btn_ok", "OK"},
         {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});

  // The people pickers and the people list.
  VELAPI_xGroupId group = {0, 0};
  Seen selectGroup = Show("CSelectGroup", "btn_cancel", "fallback-select-group",
                          [&] { CSelectGroup::Run(top_, group); });
  Check("CSelectGroup", selectGroup,
        {{"title", "Select Group"},
         {"label", "Groups Displayed:"},
         {"btn_private", "private"},
         {"btn_members", "members only"},
         {"btn_public", "public"},
         {"btn_all", "All"},
         {"s_available", "Groups Available:"},
         {"s_selected", "Selected Group:"},
         {"s_owner", "Group Owner:"},
         {"s_member", "Group members:"},
         {"btn_printGroups", "Print Groups..."},
         {"btn_printMembers", "Print Members..."},
         {"btn_ok", "OK"},
         {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});
  KDR_GroupMap groups;
  // Makes two groups, 1:1 and 2:1, with the same name, so the dialog has a real choice between
  // entries that differ in their ids alone.
  for (uint32_t number : {1u, 2u}) {
    VELAPI_Group g = {};
    g.xGroupId = VELAPI_xGroupId{number, 1};
    std::strcpy(g.name, "Planning");
    groups.AddTail(g.xGroupId, g);
  }
  Seen chooseGroup = Show("CChooseGroup", "btn_cancel", "fallback-choose-group", [&] {
    CChooseGroup::Run(top_, db_, groups, group);
  });
  Check("CChooseGroup", chooseGroup,
        {{"title", "Choose Group"}, {"btn_ok", "OK"}, {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});
  KDR_ItemMap items;
  // Fetches two people from the server, which is why this needs the sign-on. The map is used three
  // times: by the item picker, by the people list and later by the designate dialog.
  for (const VELAPI_xItemId& id : {VELAPI_xItemId{301, 1}, VELAPI_xItemId{302, 1}}) {
    VELAPI_Item record;
    db_->ItemGetById(id, record);
    items.AddTail(id, record);
  }
  VELAPI_xItemId chosen = {0, 0};
  Seen selectItem = Show("CSelectItem", "btn_cancel", "fallback-select-item",
                         [&] { CSelectItem::Run(top_, 0, items, chosen); });
  Check("CSelectItem", selectItem,
        {{"title", "Choose Name"}, {"btn_ok", "OK"}, {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});
  // Of the two message numbers handed over, the first is the one whose text must appear as the
  // title. The list is closed with OK.
  Seen showUsers = Show("CShowUsers", "btn_ok", "fallback-show-users",
                        [&] { CShowUsers::Run(top_, items, 4435, 4436); });
  Check("CShowUsers", showUsers,
        {{"title", Msg(4435)}, {"btn_ok", "OK"}, {"btn_help", "Help"}});
  BK_LIST nodes = nullptr;
  ASSERT_EQ(BK_ListCreate(&nodes, 33, sizeof(uint16_t), 0, nullptr, nullptr), 0u);
  // The array has the 33 bytes that BK_ListCreate was told as the key size, and node is the
  // uint16_t given as the data size. The list is handed bare addresses and cannot check them, so a
  // shorter array would be read past its end.
  char main[33] = "Main";
  uint16_t node = 1;
  BK_ListAddLast(nodes, main, &node);
  KDR_String nodeText;
  Seen selectNode = Show("CSelectNode", "btn_cancel", "fallback-select-node",
                         [&] { CSelectNode::Run(top_, nodes, nodeText, node); });
  // The list belongs to the test and may go as soon as the dialog has closed; the check after it
  // works on the texts copied into selectNode.
  BK_ListDestroy(&nodes);
  Check("CSelectNode", selectNode,
        {{"title", "Select Node Alias or ID"}, {"btn_ok", "OK"}, {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});

  KDR_ItemMap picked;
  Seen searchMany = Show("CSearchMany", "btn_cancel", "fallback-search-many",
                         [&] { RunSearchMany(top_, picked, 0, 7, 1); });
  // Both counts must be zero: no search was started in the dialog, and picked was passed in empty.
  Check("CSearchMany", searchMany,
        {{"title", "Search Directory"},
         {"data_found", "0 Found:"},
         {"s_surname", "Surname"},
         {"s_givenName", "Given Name"},
         {"s_orgUnit4", "Org Unit 4"},
         {"btn_search", "Search"},
         {"cSearchMany_btn_add", ">> Add"},
         {"cSearchMany_btn_addAll", ">> Add All"},
         {"cSearchMany_btn_remove", "Remove <<"},
         {"cSearchMany_data_selected", "0 Selected:"},
         {"btn_information", "Information..."},
         {"btn_print", "Print..."},
         {"btn_ok", "OK"},
         {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});
  VELAPI_Item tobin;
  db_->ItemGetById(VELAPI_xItemId{301, 1}, tobin);
  Seen userInfo = Show("CUserInfo", "btn_ok", "fallback-user-info",
                       [&] { OpenUserInfo(top_, tobin); });
  Check("CUserInfo", userInfo,
        {{"title", "User Information"},
         {"s_lastName", "Last Name"},
         {"s_firstName", "First Name"},
         {"s_employeeNum", "Employee No."},
         {"s_jobTitle", "Job Title"},
         {"s_address", "Office Mailing Address"},
         {"btn_ok", "OK"},
         {"btn_help", "Help"}});
  VELAPI_Item room;
  // Item 310:1 of the server's data is a resource and has a dialog of its own, with other lines
  // than the one for the person 301:1 above.
  db_->ItemGetById(VELAPI_xItemId{310, 1}, room);
  Seen roomInfo = Show("CResourceInfo", "btn_ok", "fallback-resource-info",
                       [&] { OpenResourceInfo(top_, room); });
  Check("CResourceInfo", roomInfo,
        {{"title", "Resource Information"},
         {"s_resName", "Resource Name"},
         {"s_resNum", "Resource Number"},
         {"s_capacity", "Capacity"},
         {"s_location", "Location"},
         {"btn_ok", "OK"},
         {"btn_help", "Help"}});

  // The agenda and group dialogs.
  VELAPI_xItemId agendaOwner = {0, 0};
  // Show is given the widget name of the form, COpenAgenda, although the C++ class is
  // COpenAgendaOrTask. The search for the form goes by the widget name, so that is the name to
  // use.
  Seen openAgenda = Show("COpenAgenda", "btn_cancel", "fallback-open-agenda",
                         [&] { COpenAgendaOrTask::Run(top_, agendaOwner, true); });
  Check("COpenAgenda", openAgenda,
        {{"title", "Open Agenda"},
         {"s_OpenAgenda", "Open agenda for:"},
         {"btn_ok", "OK"},
         {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});
  KDR_ItemMap viewMembers;
  bool groupView = false;
  Seen groupViewDialog =
      Show("COpenGroupOrDesignate", "btn_cancel", "fallback-open-group-view", [&] {
        COpenGroupOrDesignate::Run(top_, viewMembers, VELAPI_xItemId{300, 1}, 1, true, groupView);
      });
  Check("COpenGroupOrDesignate", groupViewDialog,
        {{"title", "Open Group View"},
         {"s_OpenGroupView", "Open a Group View for:"},
         {"btn_remove", "Remove"},
         {"btn_ok", "OK"},
         {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});
  Seen designate = Show("CSelectDesignate", "btn_cancel", "fallback-select-designate",
                        [&] { CSelectDesignate::Run(top_, items, chosen); });
  Check("CSelectDesignate", designate,
        {{"title", "Act As Designate"},
         {"label_peopleList", "Work on behalf of:"},
         {"btn_ok", "OK"},
         {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});
  Seen manage = Show("CManageGroups", "btn_ok", "fallback-manage-groups",
                     [&] { CManageGroups::Run(top_); });
  Check("CManageGroups", manage,
        {{"title", "Manage Groups"},
         {"s_selectGroup", "Select a Group:"},
         {"btn_new", "New..."},
         {"btn_edit", "Edit..."},
         {"btn_delete", "Delete"},
         {"btn_print", "Print..."},
         {"btn_ok", "OK"},
         {"btn_help", "Help"}});
  VELAPI_xInstanceId conflictInstance = {};
  Seen conflict = Show("CConflictFound", "btn_no", "fallback-conflict-found", [&] {
    CConflictFound::Run(top_, db_, &conflictInstance, nullptr, 0, 30);
  });
  Check("CConflictFound", conflict,
        {{"title", "Conflict Found"},
         {"s_message", "A conflict exists between one or more attendees."},
         {"s_prompt", "Do you still want to continue?"},
         {"btn_view", "View..."},
         {"btn_no", "No"},
         {"btn_yes", "Yes"}});
  Seen whereIs = Show("CWhereIs", "btn_done", "fallback-where-is", [&] { CWhereIs::Run(top_); });
  Check("CWhereIs", whereIs,
        {{"title", "Locate a Person..."},
         {"s_on", "on:"},
         {"s_at", "at:"},
         {"btn_done", "Done"},
         {"btn_help", "Help"}});

  Seen rights = Show("CAccRights", "btn_cancel", "fallback-access-rights",
                     [&] { CAccRights::Run(top_); });
  Check("CAccRights", rights,
        {{"title", "Access Rights"},
         {"btn_delete", "Delete..."},
         {"btn_useDefaults", "Use Defaults"},
         {"btn_fullRights", "Full Rights"},
         {"btn_noRights", "No Rights"},
         {"s_viewModify", "View and Modify as Designate"},
         {"s_modifyTask", "Modify Tasks:"},
         {"btn_ok", "OK"},
         {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});


  // The scheduling aids, over the stand-up (two dates) and the planning.
  {
    // An instance id is an event id, made of number and node, followed by the number of the date:
    // {{6, 1}, 1} is date 1 of event 6 on node 1.
    const VELAPI_xInstanceId standUp = {{6, 1}, 1}, planning = {{1, 1}, 1};
    VELAPI_Event event;
    VELAPI_EventInstance first;
    // Fills first, whose start and duration are used below for the conflict details, for the
    // planned meeting and as the start of the repeating event. It therefore has to stay ahead of
    // those dialogs.
    db_->EvInstGetById(standUp, &event, &first, nullptr);
    KDR_InstanceSet answer;
    Seen multi = Show("CMultiDelete", "btn_cancel", "fallback-multi-delete",
                      [&] { CMultiDelete::Run(top_, standUp, answer, 0); });
    Check("CMultiDelete", multi,
          {{"title", "Delete Entries"},
           {"s_select", "Select the entries you wish to delete:"},
           {"btn_delete", "Delete..."},
           {"btn_deleteAll", "Delete All..."},
           {"btn_cancel", "Cancel"},
           {"btn_help", "Help"}});
    KDR_String subject("Message regarding:");
    Seen mail = Show("CMailMessage", "btn_cancel", "fallback-mail-message", [&] {
      CMailMessage::Run(top_, nullptr, &planning, &subject, 5);
    });
    Check("CMailMessage", mail,
          {{"title", "Mail Message"},
           {"s_message", "Message to Send:"},
           {"s_distributionList", "Distribution List:"},
           {"s_addTo", "Add To List"},
           {"s_other", "Other:"},
           {"btn_delete", "Delete"},
           {"btn_addAllAttendees", "Add All Attendees"},
           {"btn_addOwner", "Add Owner"},
           {"btn_addDesignates", "Add Resource Designates"},
           {"btn_ok", "OK"}});
    // The test owns this list. CConflictDetails and CSuggestTime both work on it, so it is
    // destroyed only after the second of them has closed.
    BK_LIST people = PeopleList({VELAPI_xItemId{300, 1}, VELAPI_xItemId{301, 1}});
    Seen details = Show("CConflictDetails", "btn_ok", "fallback-conflict-details", [&] {
      CConflictDetails::Run(top_, db_, nullptr, &people, first.start, first.duration);
    });
    Check("CConflictDetails", details,
          {{"title", "Details of Conflict"},
           {"s_conflictDate", "Conflict Date:"},
           {"s_people", "people/resources in conflict"},
           {"s_entries", "Meetings causing conflict"},
           {"btn_ok", "OK"}});
    Planned planned;
    // Plans a meeting at the very start and duration of the stand-up, so that the two times
    // overlap completely. The dialog then receives it as four separate lists, which Planned keeps
    // together.
    planned.Add({{9999, 1}, 1}, first.start, first.duration,
                {VELAPI_xItemId{300, 1}, VELAPI_xItemId{301, 1}});
    Seen check = Show("CCheckConflictsDialog", "btn_ok", "fallback-check-conflicts", [&] {
      CCheckConflictsDialog::Run(top_, planned.rows, planned.attendees, planned.starts,
                                 planned.durations);
    });
    Check("CCheckConflictsDialog", check,
          {{"title", "Check Conflicts"},
           {"s_conflicts_found", "Conflicts were found:"},
           {"s_conflict_details", "Details of conflict:"},
           {"btn_ok", "OK"}});
    // The value counts minutes and is a whole number of days, 13131 * 1440, so it stands for
    // midnight. It is passed as both the first and the last date, which limits the suggestions to
    // that one day.
    uint32_t date = 18908640, duration = 60, time = 0;
    Seen suggest = Show("CSuggestTime", "btn_cancel", "fallback-suggest-time", [&] {
      CSuggestTime::Run(top_, db_, people, date, date, duration, time);
    });
    Check("CSuggestTime", suggest,
          {{"title", "Suggest Time/Date"},
           {"label", "Date and duration:"},
           {"btn_Between", "Between:"},
           {"btn_NormalHours", "Within normal hours"},
           {"btn_ExtendedHours", "Within extended hours"},
           {"label7", "Maximum number of suggestions:"},
           {"btn_list", "List suggestions"},
           {"label13", "Selected Time:"}});
    BK_ListDestroy(&people);
    BK_LIST times = nullptr, rooms = nullptr;
    // The key is an instance id, hence its size and its own compare function; the 8 bytes of data
    // are the two 32-bit words of span below, start and duration. If span changes its shape, this
    // number has to change with it.
    BK_ListCreate(&times, sizeof(VELAPI_xInstanceId), 8, 0, xInstanceIdCompare, nullptr);
    const VELAPI_xInstanceId planned1 = {{9999, 1}, 1};
    // Five days of 1440 minutes and another 540 minutes after the date used above: 18908640 + 7200
    // + 540 = 18916380, which is 9:00 on the fifth day after it. The second word is the duration,
    // one hour.
    uint32_t span[2] = {18908640u + 5 * 1440u + 540u, 60};
    BK_ListAddLast(times, &planned1, span);
    Seen available = Show("CAvailableRoomsDialog", "btn_cancel", "fallback-available-rooms",
                          [&] { CAvailableRoomsDialog::Run(top_, times, &rooms); });
    Check("CAvailableRoomsDialog", available,
          {{"title", "Available Resources"}, {"btn_ok", "OK"}, {"btn_cancel", "Cancel"}});
    BK_ListDestroy(&times);
    BK_LIST dates = nullptr;
    Seen repeat = Show("CRepeatingDateDialog", "btn_cancel", "fallback-repeating-event",
                       [&] { RunRepeatingDateDialog(top_, first.start, &dates, 2); });
    Check("CRepeatingDateDialog", repeat,
          {{"title", "Repeating Event"},
           {"lblFrequency", "Frequency"},
           {"lblDates", "Start and end dates"},
           {"btn_until", "Until"},
           {"btn_for", "For"},
           {"lblInclude", "Include"},
           {"btn_holiday", "Holidays"},
           {"btn_dailyEvery", "Every day"},
           {"lblDays", "days"}});
    // The dialog reports its dates through the pointer, and a list it leaves there is the caller's
    // to destroy. After a cancel the pointer may still be null, hence the test.
    if (dates != nullptr) BK_ListDestroy(&dates);
  }

  // The address book's print dialog, on its view page.
  KDR_PagesToPrint bookRequest;
  bookRequest.SetAddressBookView(nullptr, 0, 0);
  Seen bookPrint = Show("CAddrBookPrint", "btn_cancel", "fallback-addrbook-print",
                        [&] { CAddrBookPrint::PrintAs(top_, &bookRequest, KDR_String("Book")); });
  Check("CAddrBookPrint", bookPrint,
        {{"title", "Print Dialog"},
         {"btn_preview", "Preview..."},
         {"cAddrBookPrint_lblPrint", "Print"},
         {"cAddrBookPrint_btn_allEntries", "All Entries"},
         {"cAddrBookPrint_btn_markedEntries", "Marked Entries"},
         {"cAddrBookPrint_btn_allFields", "All Fields"},
         {"cAddrBookPrint_btn_columnFields", "Column Fields"}});

  // Going off-line comes last because the dialogs above it work on data of the server session. Its
  // fatal failures must end the test here, as the re-sign-in dialog depends on the switch having
  // been made.
  ASSERT_NO_FATAL_FAILURE(GoOffline());
  Seen again = Show("CReSignIn", "btn_cancel", "fallback-re-sign-in",
                    [&] { CReSignIn::Run(top_, false, false); });
  Check("CReSignIn", again,
        {{"title", "Maren Lindqvist"},
         {"s_serverDescriptor", "Server:"},
         {"s_password", "Password:"},
         {"btn_ok", "OK"},
         {"btn_cancel", "Cancel"},
         {"btn_help", "Help"}});
}

// The in-tray and reminder windows are not dialogs run to an end: each is
// made over the program's connection and read as it shows. The in-tray
// takes its size and the tree's two fonts (a user's -xrm line changing
// the bold one); the reminder window its labels and buttons.
TEST_F(FallbackDialogs, TheInTrayAndReminderWindowsTakeTheirLines) {
  // A fontList is one resource holding both fonts, so a line replaces it as a whole. To change the
  // bold font alone, the user's line has to repeat the normal one with its tag NORMAL.
  ASSERT_NO_FATAL_FAILURE(Open(
      {"-xrm",
       "QuorvaneCalendar*CIntrayWindow*frame.IntrayTree.fontList: "
       "-*-helvetica-medium-r-*-*-*-100-*-*-*-*-iso8859-*=NORMAL, "
       "-*-courier-bold-r-*-*-*-120-*-*-*-*-iso8859-*=BOLD"}));
  StartServer();
  SignOn();

  WindowRect rect;
  auto* intray = new CIntrayWindow("CIntrayWindow", 0, true, rect);
  ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(intray->GetShell()); }));
  // The variables must be of type Dimension: XtVaGetValues writes through the addresses with the
  // size of the resource and knows nothing of the variable's own type.
  Dimension width = 0, height = 0;
  XtVaGetValues(intray->GetShell(), XmNwidth, &width, XmNheight, &height, nullptr);
  EXPECT_EQ(width, 900);
  EXPECT_EQ(height, 500);
  Widget tree = XtNameToWidget(intray->GetMainForm(), "*IntrayTree");
  ASSERT_NE(tree, nullptr);
  EXPECT_NE(qv::FontNameOfTag(tree, "NORMAL").find("helvetica-medium"), std::string::npos);
  EXPECT_NE(qv::FontNameOfTag(tree, "BOLD").find("courier-bold"), std::string::npos) << "the user's line";
  // The string belongs to the shell, so it is compared before the window is deleted. The variable
  // is filled anew for the reminder window before it is read again.
  char* title = nullptr;
  XtVaGetValues(intray->GetShell(), XmNtitle, &title, nullptr);
  EXPECT_STREQ(title, "In-tray");
  qv::Settle();  // drawn
  qv::SaveScreenshot(None, "fallback-intray-window");
  delete intray;
  qv::ProcessPending();

  auto* reminder = new CReminderWindow("CReminderWindow", nullptr);
  // The qualified name calls CWindow's own Show directly, whatever CReminderWindow may declare or
  // override under that name.
  reminder->CWindow::Show();
  ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(reminder->GetShell()); }));
  Seen seen;
  // Does by hand what Show does for a dialog, since no modal loop runs here. The title is stored
  // after the labels, under the same reserved key, so that Check can be used unchanged.
  ReadLabels(reminder->GetMainForm(), seen);
  XtVaGetValues(reminder->GetShell(), XmNtitle, &title, nullptr);
  seen["title"] = title != nullptr ? title : "";
  // The test gives the window no reminder to present, so the fields for values are expected to
  // hold their initial texts, such as "n/x" and "some title".
  Check("CReminderWindow", seen,
        {{"title", "Reminders"},
         {"btn_snooze", "Snooze"},
         {"btn_next", "Next"},
         {"btn_clear", "Clear"},
         {"btn_clearAll", "Clear All"},
         {"btn_help", "Help..."},
         {"lblAlarmNumber", "Alarm Number:"},
         {"txtAlarmNumber", "n/x"},
         {"lblStartDate", "Start Date:"},
         {"lblStartTime", "Start Time:"},
         {"lblEndDate", "End Date:"},
         {"lblEndTime", "End Time:"},
         {"lblLocation", "Location:"},
         {"lblDetails", "Details:"},
         {"data_title", "some title"},
         {"lblDescription", "Your reminder for meeting:"}});
  qv::Settle();  // drawn
  qv::SaveScreenshot(None, "fallback-reminder-window");
  delete reminder;
  qv::ProcessPending();
}

// A user's -xrm line of the same name replaces the built-in one, for a
// class-anchored line (label and title) as for an application-wide one;
// the lines not overridden keep the table's texts.
TEST_F(FallbackDialogs, UserLinesOfTheSameNameWin) {
  // Each line needs a -xrm of its own. A resource line is split at its first colon, so the second
  // colon in the s_new line is part of the label. The names must be spelled like the built-in ones
  // to replace them; under another spelling the more specific entry would win, whichever came from
  // the user.
  ASSERT_NO_FATAL_FAILURE(Open({"-xrm", "CChangePassword.s_new.labelString: Neues Passwort:",
                                "-xrm", "CChangePassword.CChangePassword.dialogTitle: Passwort",
                                "-xrm", "QuorvaneCalendar*btn_cancel.labelString: Abbrechen"}));
  StartServer();
  SignOn();
  Seen change = Show("CChangePassword", "btn_cancel", "fallback-change-password-xrm",
                     [&] { CChangePassword::Run(top_, 0); });
  Check("CChangePassword", change,
        {{"title", "Passwort"},
         {"s_new", "Neues Passwort:"},
         {"btn_cancel", "Abbrechen"},
         {"btn_ok", "OK"},
         {"btn_help", "Help"}});
  // The other dialogs keep their own lines.
  KDR_String password;
  // A second dialog separates the two kinds of line: the application-wide override of btn_cancel
  // must show here too, while the lines anchored at CChangePassword must leave this title and
  // label as they were.
  Seen verify = Show("CPasswordVerify", "btn_cancel", "fallback-verify-password-xrm",
                     [&] { CPasswordVerify::Run(top_, password); });
  Check("CPasswordVerify", verify,
        {{"title", "Verify change in password"},
         {"s_verify_password", "Please re-enter password to verify change"},
         {"btn_cancel", "Abbrechen"}});
}

}  // namespace

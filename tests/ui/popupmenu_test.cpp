// Context menus: the items shown per kind, selection state and view kind
// with the separators tidied, the verb-and-noun labels over Maren's cached
// entries and tasks, the reply toggles and the states from the selection
// owner; a context menu opened and used with the real pointer.
#include "tests/ui/popup_fixture.h"

#include <X11/IntrinsicP.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleBG.h>

#include <cstring>

#include "data/KDR_Database.h"
#include "ui/CPopupMenu.h"
#include "ui/Commands.h"

using namespace popup;

namespace {

// Separators carry no command in their userData, so Shown reads them as 0. The expected lists
// below use the same 0, which keeps the position of a separator part of each comparison.
constexpr uint32_t kSep = 0;

// The managed children of the menu, as command numbers (0 a separator).
std::vector<uint32_t> Shown(CPopupMenu* menu) {
  std::vector<uint32_t> out;
  // The child array comes straight from the Composite part of the widget record, which is why
  // IntrinsicP.h is included. Children are read in the menu's own order, so the result checks
  // order as well as presence.
  CompositeWidget c = reinterpret_cast<CompositeWidget>(menu->GetMenuWidget());
  for (Cardinal i = 0; i < c->composite.num_children; ++i) {
    Widget child = c->composite.children[i];
    // A hidden item still exists as an unmanaged child. Without this test the list would be the
    // same for every kind.
    if (!XtIsManaged(child)) continue;
    XtPointer data = nullptr;
    XtVaGetValues(child, XmNuserData, &data, nullptr);
    // The command number is stored in the pointer value itself, not behind it. Going through
    // uintptr_t makes the narrowing to 32 bits legal where pointers are wider.
    out.push_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)));
  }
  return out;
}

// Joins the commands into one string so that a failed comparison prints readable names instead of
// numbers. Each separator becomes "| ", and an empty list gives an empty string, which is what a
// menu with nothing left to show must match.
std::string Names(const std::vector<uint32_t>& commands) {
  std::string s;
  for (uint32_t c : commands)
    s += (c == 0 ? std::string("|") : GetCommandName(c).GetBuffer()) + " ";
  return s;
}

// Builds the button-3 press that the Popup calls are given, without any pointer action. Fields not
// set here are zero, so only the root position, 100,100, says where the press was. The widget must
// be realized already, or XtWindow has no window to give.
XEvent ButtonEvent(Widget w) {
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.xbutton.type = ButtonPress;
  e.xbutton.display = XtDisplay(w);
  e.xbutton.window = XtWindow(w);
  e.xbutton.button = 3;
  e.xbutton.x_root = 100;
  e.xbutton.y_root = 100;
  return e;
}

std::string ItemLabel(CPopupMenu* menu, uint32_t command) {
  Widget item = menu->GetItemWidget(command);
  return item != nullptr ? LabelText(item) : "<none>";
}

// Stricter than XtIsManaged: the server must report the window and all its ancestors as mapped.
// The realized check comes first because there is no window to ask about before that, and a zero
// return from XGetWindowAttributes counts as not viewable.
bool Viewable(Widget w) {
  if (!XtIsRealized(w)) return false;
  XWindowAttributes a;
  return XGetWindowAttributes(XtDisplay(w), XtWindow(w), &a) != 0 &&
         a.map_state == IsViewable;
}

// Takes the menu down without a user action and handles the events this causes, so that the next
// popup in a loop starts from a closed menu.
void Popdown(CPopupMenu* menu) {
  XtUnmanageChild(menu->GetMenuWidget());
  qv::ProcessPending();
}

}  // namespace

TEST_F(PopupTest, ItemsPerKindSelectionAndViewKind) {
  PopupWindow* w = OpenKind("CAgendaWindow", {});
  CPopupMenu* menu = w->GetPopupMenu();
  ASSERT_NE(menu, nullptr);
  // Resource lines that address the menu by widget name depend on this exact string.
  EXPECT_STREQ(XtName(menu->GetMenuWidget()), "Popup");

  struct Case {
    // In the rows, view 3 is the day view, 4 the week, 5 the month and 6 the group view. The shown
    // list is exact: an extra item, a missing one or a different order fails the row.
    uint32_t kind, selection, view;
    std::vector<uint32_t> shown;
  } cases[] = {
      {0, kPopupOneSelected, 3,
       {CMD_CUT, CMD_COPY, CMD_DELETESELECTION, kSep, CMD_EDITSELECTION,
        CMD_DUPLICATESELECTION, CMD_RESCHEDULESELECTION, CMD_PRINTSELECTION,
        kSep, CMD_NEWEVENT, CMD_NEWNOTE, CMD_NEWDAYEVENT, CMD_NEWTASK, kSep,
        CMD_POPUPREPLYWILLATT, CMD_POPUPREPLYWILLNOT,
        CMD_POPUPREPLAYWILLCONFIRM, kSep, CMD_POPUPSENDMAIL, kSep, CMD_VIEWDAY,
        CMD_VIEWWEEK, CMD_VIEWMONTH}},
      // The group view: no NEWTASK, no view toggles.
      {0, kPopupNothingSelected, 6,
       {CMD_NEWEVENT, CMD_NEWNOTE, CMD_NEWDAYEVENT}},
      {0, kPopupSeveralSelected, 6,
       {CMD_CUT, CMD_COPY, CMD_DELETESELECTION, kSep, CMD_DUPLICATESELECTION,
        CMD_PRINTSELECTION, kSep, CMD_NEWEVENT, CMD_NEWNOTE, CMD_NEWDAYEVENT,
        kSep, CMD_POPUPREPLYWILLATT, CMD_POPUPREPLYWILLNOT,
        CMD_POPUPREPLAYWILLCONFIRM}},
      // Tasks with nothing selected: in the day view the new items and the
      // toggles, in the week view only NEWTASK.
      {1, kPopupNothingSelected, 3,
       {CMD_NEWEVENT, CMD_NEWNOTE, CMD_NEWDAYEVENT, CMD_NEWTASK, kSep,
        CMD_VIEWDAY, CMD_VIEWWEEK, CMD_VIEWMONTH}},
      {1, kPopupNothingSelected, 4, {CMD_NEWTASK}},
      {1, kPopupOneSelected, 3,
       {CMD_CUT, CMD_COPY, CMD_DELETESELECTION, kSep, CMD_TASKCOMPLETE,
        CMD_TASKINCOMPLETE, kSep, CMD_EDITSELECTION, CMD_DUPLICATESELECTION,
        CMD_PRINTSELECTION}},
      {1, kPopupSeveralSelected, 4,
       {CMD_DELETESELECTION, kSep, CMD_TASKCOMPLETE, CMD_TASKINCOMPLETE, kSep,
        CMD_DUPLICATESELECTION}},
      // The in-tray with nothing selected shows only separators: empty.
      {2, kPopupNothingSelected, 3, {}},
      {2, kPopupOneSelected, 3,
       {CMD_CUT, CMD_COPY, CMD_DELETESELECTION, kSep, CMD_FINDENTRY, kSep,
        CMD_EDITSELECTION, CMD_DUPLICATESELECTION, CMD_RESCHEDULESELECTION,
        CMD_PRINTSELECTION, kSep, CMD_POPUPREPLYWILLATT, CMD_POPUPREPLYWILLNOT,
        CMD_POPUPREPLAYWILLCONFIRM, kSep, CMD_POPUPSENDMAIL}},
      {2, kPopupSeveralSelected, 3,
       {CMD_CUT, CMD_COPY, CMD_DELETESELECTION, kSep, CMD_DUPLICATESELECTION,
        kSep, CMD_POPUPREPLYWILLATT, CMD_POPUPREPLYWILLNOT,
        CMD_POPUPREPLAYWILLCONFIRM, kSep, CMD_POPUPSENDMAIL}},
      // The entry lists of the month view never show NEWTASK.
      {3, kPopupOneSelected, 5,
       {CMD_CUT, CMD_COPY, CMD_DELETESELECTION, kSep, CMD_EDITSELECTION,
        CMD_DUPLICATESELECTION, CMD_RESCHEDULESELECTION, CMD_PRINTSELECTION,
        kSep, CMD_NEWEVENT, CMD_NEWNOTE, CMD_NEWDAYEVENT, kSep,
        CMD_POPUPREPLYWILLATT, CMD_POPUPREPLYWILLNOT,
        CMD_POPUPREPLAYWILLCONFIRM, kSep, CMD_POPUPSENDMAIL, kSep, CMD_VIEWDAY,
        CMD_VIEWWEEK, CMD_VIEWMONTH}},
      {3, kPopupNothingSelected, 5,
       {CMD_NEWEVENT, CMD_NEWNOTE, CMD_NEWDAYEVENT, kSep, CMD_VIEWDAY,
        CMD_VIEWWEEK, CMD_VIEWMONTH}},
      {3, kPopupSeveralSelected, 4,
       {CMD_CUT, CMD_COPY, CMD_DELETESELECTION, kSep, CMD_DUPLICATESELECTION,
        kSep, CMD_NEWEVENT, CMD_NEWNOTE, CMD_NEWDAYEVENT, CMD_NEWTASK, kSep,
        CMD_POPUPREPLYWILLATT, CMD_POPUPREPLYWILLNOT,
        CMD_POPUPREPLAYWILLCONFIRM, kSep, CMD_VIEWDAY, CMD_VIEWWEEK,
        CMD_VIEWMONTH}},
      {4, kPopupOneSelected, 3,
       {CMD_CUT, CMD_COPY, CMD_DELETESELECTION, kSep, CMD_EDITSELECTION,
        CMD_DUPLICATESELECTION, CMD_PRINTSELECTION, kSep, CMD_ABBOOKMARKENTRY,
        CMD_ABUNBOOKMARKENTRY}},
      {4, kPopupNothingSelected, 3, {CMD_NEWADDRESSBOOKENTRY}},
  };
  // One menu goes through all the rows, so a row also checks that the setters undo what the row
  // before it left shown or hidden.
  for (const Case& c : cases) {
    // The selection has three states but SetSeveralSelected takes a bool: false means exactly one
    // selected, true means several. Nothing selected therefore needs a call of its own.
    if (c.selection == kPopupNothingSelected)
      menu->SetNothingSelected();
    else
      menu->SetSeveralSelected(c.selection == kPopupSeveralSelected);
    menu->SetViewKind(c.view);
    menu->SetKind(c.kind);
    // Tidying comes last because which separators are surplus depends on the items still showing.
    // With kind 1, nothing selected and view 4 only NEWTASK remains, and the separators around it
    // must go too.
    menu->TidySeparators();
    EXPECT_EQ(menu->GetKind(), c.kind);
    EXPECT_EQ(Names(Shown(menu)), Names(c.shown))
        << "kind " << c.kind << " selection " << c.selection << " view "
        << c.view;
  }

  // The view toggles follow the view kind, without running a command.
  int runs = 0;
  // Counts runs of the command whose toggle SetViewKind(4) is about to turn on. If setting the
  // toggle also notified its callbacks, the count would no longer be 0.
  application()->SetCommandHandler(CMD_VIEWWEEK,
                                   [&](CWindow*, Widget) { ++runs; });
  // The last row of the table left the menu at view 3, so this call has to turn the day toggle off
  // as well as the week toggle on.
  menu->SetViewKind(4);
  EXPECT_FALSE(XmToggleButtonGadgetGetState(menu->GetItemWidget(CMD_VIEWDAY)));
  EXPECT_TRUE(XmToggleButtonGadgetGetState(menu->GetItemWidget(CMD_VIEWWEEK)));
  EXPECT_FALSE(XmToggleButtonGadgetGetState(menu->GetItemWidget(CMD_VIEWMONTH)));
  EXPECT_EQ(runs, 0);

  // Tidying: a separator left last goes, and two with only hidden items
  // between them become one.
  menu->ShowAllItems(true);
  // With both bookmark items hidden, the separator in front of them has nothing after it.
  menu->ShowItem(CMD_ABBOOKMARKENTRY, false);
  menu->ShowItem(CMD_ABUNBOOKMARKENTRY, false);
  // In the in-tray row above FINDENTRY stands alone between two separators, so hiding it brings
  // those two together.
  menu->ShowItem(CMD_FINDENTRY, false);
  menu->TidySeparators();
  std::vector<uint32_t> shown = Shown(menu);
  // back() on an empty vector is undefined, so this has to stop the test first.
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.back(), kSep);
  EXPECT_EQ(std::vector<uint32_t>(shown.begin(), shown.begin() + 6),
            (std::vector<uint32_t>{CMD_CUT, CMD_COPY, CMD_DELETESELECTION, kSep,
                                   CMD_TASKCOMPLETE, CMD_TASKINCOMPLETE}));
  // Hidden items stay hidden; the menu has no PASTE item, whose label is
  // computed and dropped.
  EXPECT_EQ(menu->GetItemWidget(CMD_PASTE), nullptr);
  // Nothing is checked after these two calls; the test passes here if they return normally for a
  // command that has no item.
  menu->SetVerbNounLabel(4777, KDR_String("Meeting"), CMD_PASTE);
  menu->ShowTaskCompletion(true, false, true);
}

TEST_F(PopupTest, VerbAndNounLabelsOfEntries) {
  PopupWindow* w = OpenKind("CAgendaWindow", {});
  CPopupMenu* menu = w->GetPopupMenu();
  KDR_Event* own = Entry(1);
  KDR_Event* other = Entry(2);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(other, nullptr);
  // The permissions as the data layer gives them: Maren edits her own
  // meeting and only answers Tobin's.
  KDR_Database* db = KDR_Database::GetDatabase();
  const uint32_t ownPerms = own->GetPerms(Cache(), db->GetItemId(), kMaren,
                                          db->HasNodeWideRightFlag());
  const uint32_t otherPerms = other->GetPerms(Cache(), db->GetItemId(), kMaren,
                                              db->HasNodeWideRightFlag());
  // 4 is the level at which the table below expects the verb Edit. The day event row passes 3 and
  // expects View.
  EXPECT_EQ(ownPerms, 4u);
  EXPECT_LT(otherPerms, 4u);

  // The class is written into the cached entry and the permission is passed to the popup call, so
  // a row can combine a class and a permission that the entry itself does not have.
  struct Case {
    KDR_Event* entry;
    uint16_t cls;
    uint32_t perms;
    uint32_t kind;
    bool several;
    const char* edit;
    const char* copy;
    const char* reschedule;
    const char* find;  // kind 2 only
  } cases[] = {
      {own, EVENT_CLASS_NORMAL, ownPerms, 0, false, "Edit Meeting...",
       "Copy Meeting", "Reschedule Meeting...", nullptr},
      {other, EVENT_CLASS_NORMAL, otherPerms, 0, false, "View Meeting...",
       "Copy Meeting", "Reschedule Meeting...", nullptr},
      {own, EVENT_CLASS_NORMAL, ownPerms, 0, true, "Edit Meetings...",
       "Copy Meetings", "Reschedule Meetings...", nullptr},
      // A holiday reads View even with the edit permission.
      {own, EVENT_CLASS_HOLIDAY, 4, 0, false, "View Holiday...",
       "Copy Holiday", "Reschedule Holiday...", nullptr},
      {own, EVENT_CLASS_HOLIDAY, 4, 3, true, "View Holidays...",
       "Copy Holidays", "Reschedule Holidays...", nullptr},
      {own, EVENT_CLASS_DAILY_NOTE, 4, 3, false, "Edit Note...", "Copy Note",
       "Reschedule Note...", nullptr},
      {own, EVENT_CLASS_DAY_EVENT, 3, 0, true, "View Day Events...",
       "Copy Day Events", "Reschedule Day Events...", nullptr},
      // The in-tray: several are "Entries", and Find is labelled too.
      {own, EVENT_CLASS_DAILY_NOTE, 4, 2, false, "Edit Note...", "Copy Note",
       "Reschedule Note...", "Find Note"},
      {own, EVENT_CLASS_NORMAL, 4, 2, true, "Edit Entries...", "Copy Entries",
       "Reschedule Entries...", "Find Entries"},
  };
  // A reference into the entry's own record, not a copy. The rows overwrite the class of this
  // entry, so the saved value has to go back after the loop.
  VELAPI_Event& record = own->GetEventPart()->m_record;
  const uint16_t saved = record.event_class;
  XEvent e = ButtonEvent(w->GetMainForm());
  for (const Case& c : cases) {
    // The class must be set before the popup call, which is where the noun is worked out: the same
    // entry reads "Copy Meeting" in one row and "Copy Holiday" in another.
    c.entry->GetEventPart()->m_record.event_class = c.cls;
    menu->SetSeveralSelected(c.several);
    menu->SetKind(c.kind);
    menu->PopupForEntries(&e, c.entry, c.perms);
    // All rows fail on the same source lines, so the expected edit label is added to each failure
    // message to tell which row it was.
    SCOPED_TRACE(c.edit);
    EXPECT_EQ(ItemLabel(menu, CMD_EDITSELECTION), c.edit);
    EXPECT_EQ(ItemLabel(menu, CMD_COPY), c.copy);
    EXPECT_EQ(ItemLabel(menu, CMD_RESCHEDULESELECTION), c.reschedule);
    if (c.find != nullptr) {
      EXPECT_EQ(ItemLabel(menu, CMD_FINDENTRY), c.find);
    }
    Popdown(menu);
  }
  record.event_class = saved;
  // Labels outlive the closing of the menu. These four still show the last row, kind 2 with
  // several selected, hence "Entries" although the class there was a normal meeting.
  EXPECT_EQ(ItemLabel(menu, CMD_CUT), "Cut Entries");
  EXPECT_EQ(ItemLabel(menu, CMD_DELETESELECTION), "Delete Entries");
  EXPECT_EQ(ItemLabel(menu, CMD_DUPLICATESELECTION), "Duplicate Entries");
  EXPECT_EQ(ItemLabel(menu, CMD_PRINTSELECTION), "Print Entries...");
}

// Tasks and cards have their own popup calls. A task call takes a permission on a different scale
// from entries, with Edit already at 2, while a card call takes neither an object nor a
// permission.
TEST_F(PopupTest, VerbAndNounLabelsOfTasksAndCards) {
  PopupWindow* w = OpenKind("CTaskWindow", {});
  CPopupMenu* menu = w->GetPopupMenu();
  std::vector<KDR_Task*> tasks = Tasks();
  // The loop uses tasks[0], so an empty task list has to end the test here.
  ASSERT_FALSE(tasks.empty());
  XEvent e = ButtonEvent(w->GetMainForm());
  struct Case {
    uint32_t perms;
    bool several;
    const char* edit;
    const char* del;
  } cases[] = {
      {2, false, "Edit Task...", "Delete Task"},
      {1, false, "View Task...", "Delete Task"},
      {2, true, "Edit Tasks...", "Delete Tasks"},
  };
  for (const Case& c : cases) {
    menu->SetSeveralSelected(c.several);
    menu->SetKind(kPopupKindTasks);
    menu->PopupForTasks(&e, tasks[0], c.perms);
    EXPECT_EQ(ItemLabel(menu, CMD_EDITSELECTION), c.edit);
    EXPECT_EQ(ItemLabel(menu, CMD_DELETESELECTION), c.del);
    Popdown(menu);
  }
  // Still the label from the last row, where several tasks were selected.
  EXPECT_EQ(ItemLabel(menu, CMD_PRINTSELECTION), "Print Tasks...");

  menu->SetSeveralSelected(false);
  menu->SetKind(kPopupKindCards);
  menu->PopupForCards(&e);
  EXPECT_EQ(ItemLabel(menu, CMD_EDITSELECTION), "Edit Address Book Entry...");
  EXPECT_EQ(ItemLabel(menu, CMD_CUT), "Cut Address Book Entry");
  Popdown(menu);
  // The kind stays at cards from before; only the count changes. The noun is worked out again at
  // the popup, and its plural is "Entries", not the singular with an s added.
  menu->SetSeveralSelected(true);
  menu->PopupForCards(&e);
  EXPECT_EQ(ItemLabel(menu, CMD_COPY), "Copy Address Book Entries");
  Popdown(menu);
}

TEST_F(PopupTest, ReplyTogglesFollowTheEntryAndTheirResources) {
  // The lines must be in place before the window is opened, because the first labels are taken
  // from them when the menu is created. Each reply item has two texts: the plain one for meetings
  // and the Alt one for other entries.
  qv::AddResourceLines({
      "*cmd_popupReplyWillAtt.popupMenuLabelString: Will Attend",
      "*cmd_popupReplyWillAtt.popupMenuLabelStringAlt: Keep In Agenda",
      "*cmd_popupReplyWillNot.popupMenuLabelString: Will Not Attend",
      "*cmd_popupReplyWillNot.popupMenuLabelStringAlt: Remove From Agenda",
      "*cmd_popupReplyWillConfirm.popupMenuLabelString: Will Confirm Later",
      "*cmd_popupReplyWillConfirm.popupMenuLabelStringAlt: Decide Later",
      "*cmd_popupSendMail.popupMenuLabelString: Send Mail",
      "*cmd_popupSendMail.labelString: Send Mail...",
      "*cmd_findEntry.labelString: Find",
  });
  PopupWindow* w = OpenKind("CAgendaWindow", {});
  CPopupMenu* menu = w->GetPopupMenu();
  // Labels at creation: popupMenuLabelString before labelString.
  EXPECT_EQ(ItemLabel(menu, CMD_POPUPSENDMAIL), "Send Mail");
  // FINDENTRY has only a labelString, so this covers the fallback. SENDMAIL has both resources,
  // and there the popup one wins, giving "Send Mail" without the dots.
  EXPECT_EQ(ItemLabel(menu, CMD_FINDENTRY), "Find");

  KDR_Event* entry = Entry(1);
  ASSERT_NE(entry, nullptr);
  uint8_t confirmed = 0, attending = 0;
  entry->GetReply(confirmed, attending, nullptr);
  // Confirmation is looked at first: an unconfirmed entry is "will confirm" whatever attending
  // holds. With confirmed 1 and attending 0 the result is WILLNOT.
  const uint32_t expected = !confirmed ? CMD_POPUPREPLAYWILLCONFIRM
                            : attending ? CMD_POPUPREPLYWILLATT
                                        : CMD_POPUPREPLYWILLNOT;
  XEvent e = ButtonEvent(w->GetMainForm());
  menu->SetSeveralSelected(false);
  menu->SetKind(kPopupKindEntries);
  menu->PopupForEntries(&e, entry, 4);
  // The three toggles act as one choice, so exactly the expected one may be on and the other two
  // must be off.
  for (uint32_t c : {CMD_POPUPREPLYWILLATT, CMD_POPUPREPLYWILLNOT,
                     CMD_POPUPREPLAYWILLCONFIRM})
    EXPECT_EQ(XmToggleButtonGadgetGetState(menu->GetItemWidget(c)) != 0,
              c == expected)
        << c;
  EXPECT_EQ(ItemLabel(menu, CMD_POPUPREPLYWILLATT), "Will Attend");
  EXPECT_EQ(ItemLabel(menu, CMD_POPUPREPLAYWILLCONFIRM), "Will Confirm Later");
  // Mail: needs full viewing, the server's mail switch and no holiday.
  const bool mail = KDR_Database::GetDatabase()->GetMailEnabled() != 0;
  // The expected value comes from the database's own switch, so the check holds with mail turned
  // on or off.
  EXPECT_EQ(XtIsSensitive(menu->GetItemWidget(CMD_POPUPSENDMAIL)) != 0, mail);
  Popdown(menu);
  menu->PopupForEntries(&e, entry, 1);  // time only
  EXPECT_FALSE(XtIsSensitive(menu->GetItemWidget(CMD_POPUPSENDMAIL)));
  Popdown(menu);

  // A note is no meeting: the other labels.
  VELAPI_Event& record = entry->GetEventPart()->m_record;
  // The popup call reads the class from the cached record, so changing it there turns the same
  // entry into a note. It is put back below, before the later checks use the menu again.
  const uint16_t saved = record.event_class;
  record.event_class = EVENT_CLASS_DAILY_NOTE;
  menu->PopupForEntries(&e, entry, 4);
  EXPECT_EQ(ItemLabel(menu, CMD_POPUPREPLYWILLATT), "Keep In Agenda");
  EXPECT_EQ(ItemLabel(menu, CMD_POPUPREPLYWILLNOT), "Remove From Agenda");
  EXPECT_EQ(ItemLabel(menu, CMD_POPUPREPLAYWILLCONFIRM), "Decide Later");
  record.event_class = saved;
  Popdown(menu);

  // The reply items' sensitivity and their showing.
  menu->SetReplySensitive(false);
  EXPECT_FALSE(XtIsSensitive(menu->GetItemWidget(CMD_POPUPREPLYWILLATT)));
  EXPECT_FALSE(XtIsSensitive(menu->GetItemWidget(CMD_POPUPSENDMAIL)));
  // This is the toggle that was on for the entry above, so making the replies insensitive also has
  // to clear their mark.
  EXPECT_FALSE(XmToggleButtonGadgetGetState(menu->GetItemWidget(expected)));
  menu->SetSeveralSelected(true);
  // With several selected the reply toggles become usable again but SENDMAIL does not: mail needs
  // a single entry here.
  menu->SetReplySensitive(true);
  EXPECT_TRUE(XtIsSensitive(menu->GetItemWidget(CMD_POPUPREPLYWILLNOT)));
  EXPECT_FALSE(XtIsSensitive(menu->GetItemWidget(CMD_POPUPSENDMAIL)));
  // SENDMAIL is hidden together with the three replies, although it is not a toggle.
  menu->ShowReplyItems(false);
  EXPECT_FALSE(XtIsManaged(menu->GetItemWidget(CMD_POPUPSENDMAIL)));
  menu->SetSeveralSelected(false);
  // There is no new SetReplySensitive call; going back to one selected entry and showing the items
  // again must be enough to make SENDMAIL usable.
  menu->ShowReplyItems(true);
  EXPECT_TRUE(XtIsManaged(menu->GetItemWidget(CMD_POPUPREPLYWILLATT)));
  EXPECT_TRUE(XtIsSensitive(menu->GetItemWidget(CMD_POPUPSENDMAIL)));
}

// The owner answers what may be done with its selection and UpdateFromSelection carries the
// answers over to the items. Delete, print and reschedule are refused and editing is left as it
// was, so each item's state shows which answer it follows.
TEST_F(PopupTest, StatesFromTheSelectionOwner) {
  PopupWindow* w = OpenKind("CAddressBookWindow", {});
  CPopupMenu* menu = w->GetPopupMenu();
  GridOwner* owner = AddOwner(w, {Entry(1), Entry(2)});
  owner->SetCanDelete(false);
  owner->SetCanPrint(false);
  owner->SetCanReschedule(false);
  // One flag drives both bookmark items in opposite directions: true makes Add sensitive and
  // Remove insensitive.
  owner->addBookmark = true;

  struct Case {
    uint32_t kind;
    bool several;
    const char* add;
    const char* remove;
  } cases[] = {{kPopupKindCards, false, "Add Bookmark", "Remove Bookmark"},
               {kPopupKindCards, true, "Add Bookmarks", "Remove Bookmarks"}};
  for (const Case& c : cases) {
    menu->SetSeveralSelected(c.several);
    menu->SetKind(c.kind);
    menu->UpdateFromSelection(owner, true);
    EXPECT_EQ(ItemLabel(menu, CMD_ABBOOKMARKENTRY), c.add);
    EXPECT_EQ(ItemLabel(menu, CMD_ABUNBOOKMARKENTRY), c.remove);
    EXPECT_TRUE(XtIsSensitive(menu->GetItemWidget(CMD_ABBOOKMARKENTRY)));
    EXPECT_FALSE(XtIsSensitive(menu->GetItemWidget(CMD_ABUNBOOKMARKENTRY)));
  }
  // Cut answers as delete, copy as edit (open).
  EXPECT_FALSE(XtIsSensitive(menu->GetItemWidget(CMD_CUT)));
  EXPECT_FALSE(XtIsSensitive(menu->GetItemWidget(CMD_DELETESELECTION)));
  EXPECT_TRUE(XtIsSensitive(menu->GetItemWidget(CMD_COPY)));
  EXPECT_FALSE(XtIsSensitive(menu->GetItemWidget(CMD_PRINTSELECTION)));
  EXPECT_TRUE(XtIsSensitive(menu->GetItemWidget(CMD_EDITSELECTION)));

  // Entries: RESCHEDULE from the owner, the replies from the caller's flag,
  // the task items hidden.
  menu->SetSeveralSelected(false);
  menu->SetKind(kPopupKindEntries);
  // The task items are shown first so that the last check proves something: without this, the
  // entry kind would have them hidden already, and they would pass as hidden even if
  // UpdateFromSelection ignored them.
  menu->ShowTaskCompletion(true, true, true);
  menu->UpdateFromSelection(owner, false);
  EXPECT_FALSE(XtIsSensitive(menu->GetItemWidget(CMD_RESCHEDULESELECTION)));
  EXPECT_FALSE(XtIsSensitive(menu->GetItemWidget(CMD_POPUPREPLYWILLATT)));
  EXPECT_FALSE(XtIsManaged(menu->GetItemWidget(CMD_TASKCOMPLETE)));

  // ShowEditItems by kind.
  struct Edit {
    uint32_t kind;
    bool editShown, duplicateShown, replyShown;
  } edits[] = {{0, false, true, false},
               {1, false, true, true},
               {2, true, true, false},
               {3, true, true, true}};
  for (const Edit& e : edits) {
    menu->SetKind(e.kind);
    // Puts every item back on show, so nothing hidden for the previous kind can pass as the work
    // of the ShowEditItems call that follows.
    menu->ShowAllItems(true);
    menu->ShowEditItems(false, true, false, false);
    EXPECT_FALSE(XtIsManaged(menu->GetItemWidget(CMD_CUT))) << e.kind;
    EXPECT_FALSE(XtIsManaged(menu->GetItemWidget(CMD_DELETESELECTION)));
    EXPECT_TRUE(XtIsManaged(menu->GetItemWidget(CMD_COPY)));
    EXPECT_EQ(XtIsManaged(menu->GetItemWidget(CMD_EDITSELECTION)) != 0,
              e.editShown)
        << e.kind;
    EXPECT_EQ(XtIsManaged(menu->GetItemWidget(CMD_DUPLICATESELECTION)) != 0,
              e.duplicateShown)
        << e.kind;
    EXPECT_EQ(XtIsManaged(menu->GetItemWidget(CMD_POPUPREPLYWILLATT)) != 0,
              e.replyShown)
        << e.kind;
    // Hidden for all four kinds, the task kind included, although ShowAllItems had just shown it.
    EXPECT_FALSE(XtIsManaged(menu->GetItemWidget(CMD_TASKINCOMPLETE)));
  }

  // New entries and new tasks are switched separately. The opposite values would expose one call
  // reaching the other's items.
  menu->SetNewEntrySensitive(false);
  menu->SetNewTaskSensitive(true);
  EXPECT_FALSE(XtIsSensitive(menu->GetItemWidget(CMD_NEWDAYEVENT)));
  EXPECT_TRUE(XtIsSensitive(menu->GetItemWidget(CMD_NEWTASK)));
}

// The context menu of a list of Maren's cached entries, opened with the
// real pointer's button 3 and used with button 1.
TEST_F(PopupTest, ContextMenuDrivenByThePointer) {
  // Set before the window is opened, since the menu takes its first labels from the resources as
  // it is created.
  qv::AddResourceLines({"*cmd_cut.labelString: Cut",
                        "*cmd_copy.labelString: Copy",
                        "*cmd_deleteSelection.labelString: Delete"});
  PopupWindow* w = OpenKind("CIntrayWindow", PopupWindow::Kind{false, true});
  w->popupKind = kPopupKindIntray;
  GridOwner* owner =
      AddOwner(w, {Entry(1), Entry(2), Entry(3), Entry(4)}, {},
               kIntrayTranslations);
  int deletes = 0;
  CWindow* ranIn = nullptr;
  // The handler only counts and notes the window, so choosing Delete below leaves the cached
  // entries alone.
  application()->SetCommandHandler(CMD_DELETESELECTION,
                                   [&](CWindow* window, Widget) {
                                     ++deletes;
                                     ranIn = window;
                                   });
  int x = 0, y = 0;
  owner->RowPoint(1, &x, &y);
  ASSERT_GE(y, 0);
  // The user presses button 3 on a row, moves onto an item and releases.
  ASSERT_TRUE(qv::PointerTo(owner->grid(), x, y));
  // The button stays down until the mouseup further on, so the menu is used in one press, drag and
  // release.
  ASSERT_TRUE(qv::Xdotool({"mousedown", "3"}));
  Widget menu = w->GetPopupMenu()->GetMenuWidget();
  // The pointer can only land on an item once the menu's window is really mapped, so being managed
  // is not enough here.
  ASSERT_TRUE(qv::WaitUntil([&] { return Viewable(menu); }));
  qv::Settle();
  // The row under the pointer became the selection, its owner current.
  EXPECT_EQ(owner->SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(w->GetCurrentObject(), owner);
  EXPECT_EQ(w->sources, std::vector<uint32_t>{kPopupSourceIntray});
  CPopupMenu* popup = w->GetPopupMenu();
  EXPECT_EQ(ItemLabel(popup, CMD_DELETESELECTION), "Delete Meeting");
  // Rows count from 0, so row 1 is Entry(2), the meeting Maren may only answer. Her permission is
  // below 4, which gives View and not Edit.
  EXPECT_EQ(ItemLabel(popup, CMD_EDITSELECTION), "View Meeting...");
  qv::SaveScreenshot(None, "popup_context_menu_intray");

  // Releasing on "Delete Meeting" runs DELETESELECTION in this window.
  Widget item = popup->GetItemWidget(CMD_DELETESELECTION);
  Position ix = 0, iy = 0;
  Dimension iw = 0, ih = 0;
  XtVaGetValues(item, XmNx, &ix, XmNy, &iy, XmNwidth, &iw, XmNheight, &ih,
                nullptr);
  // The item's position is relative to its parent, the menu, so the target is given in the menu's
  // coordinates. Half the width and height are added to hit the middle: an item at x 2 that is 100
  // wide gives 52.
  ASSERT_TRUE(qv::PointerTo(menu, ix + iw / 2, iy + ih / 2));
  ASSERT_TRUE(qv::Xdotool({"mouseup", "3"}));
  // The release travels through the X server and back into the event loop, so the command has not
  // run yet when the mouseup call returns.
  EXPECT_TRUE(qv::WaitUntil([&] { return deletes == 1; }));
  EXPECT_EQ(ranIn, w);
  // Not a check, as the result is dropped: it gives the menu up to two seconds to come down before
  // the test ends.
  qv::WaitUntil([&] { return !XtIsManaged(menu); }, 2000);
}

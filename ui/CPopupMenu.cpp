/*
 * Keeps one Motif popup menu holding the items for several kinds of views, and shows, greys and
 * relabels them to suit the current selection. Create makes the items once; the command number in
 * each item's userData is the key by which later calls find its widget. Selection state and view
 * kind must be set before SetKind, which picks the visible items from them. UpdateFromSelection
 * then sets sensitivity, and a PopupFor method writes the labels and posts the menu. Visibility,
 * labels and sensitivity persist between uses, so each showing has to set what it depends on.
 */
#include "ui/CPopupMenu.h"

#include <X11/IntrinsicP.h>
#include <Xm/PushBG.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/ToggleBG.h>

#include <string>

#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_ItemRights.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "data/CAgendaObjectBase.h"

namespace {

// Item lists per kind and selection state (one, several, nothing); each
// ends with 0.
const uint32_t kEntriesOne[] = {
    CMD_CUT, CMD_COPY, CMD_DELETESELECTION, CMD_EDITSELECTION,
    CMD_DUPLICATESELECTION, CMD_RESCHEDULESELECTION, CMD_NEWEVENT,
    CMD_NEWNOTE, CMD_NEWDAYEVENT, CMD_NEWTASK, CMD_PRINTSELECTION,
    CMD_POPUPREPLYWILLATT, CMD_POPUPREPLYWILLNOT, CMD_POPUPREPLAYWILLCONFIRM,
    CMD_POPUPSENDMAIL, CMD_VIEWDAY, CMD_VIEWWEEK, CMD_VIEWMONTH, 0};
const uint32_t kEntriesSeveral[] = {
    CMD_CUT, CMD_COPY, CMD_DELETESELECTION, CMD_DUPLICATESELECTION,
    CMD_NEWEVENT, CMD_NEWNOTE, CMD_NEWDAYEVENT, CMD_NEWTASK,
    CMD_PRINTSELECTION, CMD_POPUPREPLYWILLATT, CMD_POPUPREPLYWILLNOT,
    CMD_POPUPREPLAYWILLCONFIRM, CMD_VIEWDAY, CMD_VIEWWEEK, CMD_VIEWMONTH, 0};
const uint32_t kNewAndViews[] = {CMD_NEWEVENT, CMD_NEWNOTE, CMD_NEWDAYEVENT,
                                 CMD_NEWTASK, CMD_VIEWDAY, CMD_VIEWWEEK,
                                 CMD_VIEWMONTH, 0};
const uint32_t kTasksOne[] = {
    CMD_CUT, CMD_COPY, CMD_DELETESELECTION, CMD_TASKCOMPLETE,
    CMD_TASKINCOMPLETE, CMD_EDITSELECTION, CMD_DUPLICATESELECTION,
    CMD_PRINTSELECTION, CMD_VIEWDAY, CMD_VIEWWEEK, CMD_VIEWMONTH, 0};
const uint32_t kTasksSeveral[] = {
    CMD_DELETESELECTION, CMD_TASKCOMPLETE, CMD_TASKINCOMPLETE,
    CMD_DUPLICATESELECTION, CMD_VIEWDAY, CMD_VIEWWEEK, CMD_VIEWMONTH, 0};
const uint32_t kIntrayOne[] = {
    CMD_CUT, CMD_COPY, CMD_DELETESELECTION, CMD_FINDENTRY, CMD_EDITSELECTION,
    CMD_DUPLICATESELECTION, CMD_RESCHEDULESELECTION, CMD_PRINTSELECTION,
    CMD_POPUPREPLYWILLATT, CMD_POPUPREPLYWILLNOT, CMD_POPUPREPLAYWILLCONFIRM,
    CMD_POPUPSENDMAIL, 0};
const uint32_t kIntraySeveral[] = {
    CMD_CUT, CMD_COPY, CMD_DELETESELECTION, CMD_DUPLICATESELECTION,
    CMD_POPUPREPLYWILLATT, CMD_POPUPREPLYWILLNOT, CMD_POPUPREPLAYWILLCONFIRM,
    CMD_POPUPSENDMAIL, 0};
// With nothing selected in the in-tray the list is just its terminator, so SetKind leaves the
// whole menu hidden.
const uint32_t kNone[] = {0};
const uint32_t kListsSeveral[] = {
    CMD_CUT, CMD_COPY, CMD_DELETESELECTION, CMD_DUPLICATESELECTION,
    CMD_NEWEVENT, CMD_NEWNOTE, CMD_NEWDAYEVENT, CMD_NEWTASK,
    CMD_POPUPREPLYWILLATT, CMD_POPUPREPLYWILLNOT, CMD_POPUPREPLAYWILLCONFIRM,
    CMD_VIEWDAY, CMD_VIEWWEEK, CMD_VIEWMONTH, 0};
const uint32_t kCardsOne[] = {
    CMD_CUT, CMD_COPY, CMD_DELETESELECTION, CMD_EDITSELECTION,
    CMD_DUPLICATESELECTION, CMD_PRINTSELECTION, CMD_ABBOOKMARKENTRY,
    CMD_ABUNBOOKMARKENTRY, 0};
const uint32_t kCardsSeveral[] = {
    CMD_CUT, CMD_COPY, CMD_DELETESELECTION, CMD_DUPLICATESELECTION,
    CMD_PRINTSELECTION, CMD_ABBOOKMARKENTRY, CMD_ABUNBOOKMARKENTRY, 0};
const uint32_t kCardsNothing[] = {CMD_NEWADDRESSBOOKENTRY, 0};

// Rows are indexed by the kind, columns by the selection state: one, several, nothing. SetKind
// checks the indices against kPopupKindCards and kPopupNothingSelected, so a new kind needs a row
// here and a matching limit there.
const uint32_t* const kItemLists[5][3] = {
    {kEntriesOne, kEntriesSeveral, kNewAndViews},
    {kTasksOne, kTasksSeveral, kNewAndViews},
    {kIntrayOne, kIntraySeveral, kNone},
    {kEntriesOne, kListsSeveral, kNewAndViews},
    {kCardsOne, kCardsSeveral, kCardsNothing},
};

// These three act as one exclusive choice, which SelectReply enforces, since separate toggle
// gadgets in this menu don't exclude one another.
const uint32_t kReplyToggles[] = {CMD_POPUPREPLYWILLATT, CMD_POPUPREPLYWILLNOT,
                                  CMD_POPUPREPLAYWILLCONFIRM};

KDR_String Message(uint16_t id) {
  KDR_String text;
  text.LoadString(id);
  return text;
}

bool IsSeparator(Widget w) { return XtIsSubclass(w, xmSeparatorWidgetClass); }

uint32_t CommandOf(Widget w) {
  XtPointer data = nullptr;
  XtVaGetValues(w, XmNuserData, &data, nullptr);
  // Reverses the cast in MakeItem; the number itself is stored in the pointer, so there is nothing
  // to dereference.
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
}

// The entry's noun: singular with one or no selection, plural with several
// (or "Entries" in the in-tray).
uint16_t EntryNoun(const KDR_Event* entry, bool several, bool intray) {
  // A selection in the in-tray can mix types, so this test precedes the type tests: several notes
  // give 4804 there but 4797 elsewhere.
  if (several && intray) return 4804;
  if (entry->IsNormalEvent()) return several ? 4796 : 4790;
  if (entry->IsDayEvent()) return several ? 4798 : 4792;
  if (entry->IsNote()) return several ? 4797 : 4791;
  if (entry->IsHoliday()) return several ? 4801 : 4795;
  // 0 means that no noun fits; PopupForEntries then leaves the noun empty.
  return 0;
}

KDR_SharedData* Cache() {
  KDR_Database* db = KDR_Database::GetDatabase();
  return db != nullptr ? db->GetSharedData() : nullptr;
}

}  // namespace

CPopupMenu::CPopupMenu(Widget parent, const char* name)
    : BxUIComponent(name) {
  Create(parent);
}

CPopupMenu::~CPopupMenu() = default;

void CPopupMenu::Create(Widget parent) {
  Arg args[2];
  Cardinal n = 0;
  XtSetArg(args[n], XmNmenuPost, nullptr); n++;
  // Turns off keyboard accelerators and mnemonics for the pane; PopupAt posts the menu.
  XtSetArg(args[n], XmNpopupEnabled, False); n++;
  _w = XmCreatePopupMenu(parent, const_cast<char*>("Popup"), args, n);
  installDestroyHandler();

  AddCommandItem(CMD_CUT);
  AddCommandItem(CMD_COPY);
  AddCommandItem(CMD_DELETESELECTION);
  AddSeparator();
  AddStandardItems();
  // Connects the children that exist at this moment, so it must follow the last item added here.
  ConnectCallbacks();
  m_selection = 0;
  m_viewKind = 0;
}

// The order of the calls is the order on screen. Separators are placed freely between groups,
// because TidySeparators later hides those next to an empty group.
void CPopupMenu::AddStandardItems() {
  AddCommandItem(CMD_FINDENTRY);
  AddSeparator();
  AddCommandItem(CMD_TASKCOMPLETE);
  AddCommandItem(CMD_TASKINCOMPLETE);
  AddSeparator();
  AddCommandItem(CMD_EDITSELECTION);
  AddCommandItem(CMD_DUPLICATESELECTION);
  AddCommandItem(CMD_RESCHEDULESELECTION);
  AddCommandItem(CMD_PRINTSELECTION);
  AddSeparator();
  AddCommandItem(CMD_NEWEVENT);
  AddCommandItem(CMD_NEWNOTE);
  AddCommandItem(CMD_NEWDAYEVENT);
  AddCommandItem(CMD_NEWTASK);
  AddCommandItem(CMD_NEWADDRESSBOOKENTRY);
  AddSeparator();
  AddToggleItem(CMD_POPUPREPLYWILLATT);
  AddToggleItem(CMD_POPUPREPLYWILLNOT);
  AddToggleItem(CMD_POPUPREPLAYWILLCONFIRM);
  AddSeparator();
  AddCommandItem(CMD_POPUPSENDMAIL);
  AddSeparator();
  AddToggleItem(CMD_VIEWDAY);
  AddToggleItem(CMD_VIEWWEEK);
  AddToggleItem(CMD_VIEWMONTH);
  AddSeparator();
  AddCommandItem(CMD_ABBOOKMARKENTRY);
  AddCommandItem(CMD_ABUNBOOKMARKENTRY);
}

void CPopupMenu::ConnectCallbacks() {
  WidgetList children = nullptr;
  Cardinal count = 0;
  GetChildren(&children, &count);
  // Sized once, so that the records keep their addresses.
  m_callbacks.assign(count, CommandCallbackData{nullptr, 0});
  for (Cardinal i = 0; i < count; ++i) {
    Widget child = children[i];
    // A separator's record stays empty, which keeps record i matched to child i.
    if (IsSeparator(child)) continue;
    m_callbacks[i] = CommandCallbackData{this, CommandOf(child)};
    XtPointer data = &m_callbacks[i];
    // Motif toggles report through valueChangedCallback and have no activateCallback, so the two
    // item classes are hooked up differently.
    if (XtIsSubclass(child, xmToggleButtonGadgetClass))
      XtAddCallback(child, XmNvalueChangedCallback, CommandActivateCallback,
                    data);
    else
      XtAddCallback(child, XmNactivateCallback, CommandActivateCallback, data);
    XtAddCallback(child, XmNarmCallback, CommandArmCallback, data);
    XtAddCallback(child, XmNdisarmCallback, CommandDisarmCallback, data);
  }
}

// Items.

KDR_String CPopupMenu::ItemLabel(uint32_t command) {
  // A text meant for the popup wins; otherwise the item shares the command's general label.
  KDR_String label = GetCommandResource("popupMenuLabelString", command, _w);
  if (label.IsEmpty()) label = GetCommandResource("labelString", command, _w);
  return label;
}

Widget CPopupMenu::MakeItem(WidgetClass cls, const char* name,
                            uint32_t command, const KDR_String& label) {
  Arg args[2];
  Cardinal n = 0;
  // The gadget keeps its own copy of the label, so the string is freed right after creation.
  XmString text = XmStringCreateLocalized(const_cast<char*>(label.GetBuffer()));
  XtSetArg(args[n], XmNlabelString, text); n++;
  XtSetArg(args[n], XmNuserData,
           reinterpret_cast<XtPointer>(static_cast<uintptr_t>(command))); n++;
  // Items start out managed and stay visible until SetKind hides them.
  Widget item = XtCreateManagedWidget(name, cls, _w, args, n);
  XmStringFree(text);
  return item;
}

Widget CPopupMenu::AddTextItem(const char* text, uint32_t command) {
  std::string name = std::string("Item") + (text != nullptr ? text : "");
  return MakeItem(xmPushButtonGadgetClass, name.c_str(), command,
                  KDR_String(text != nullptr ? text : ""));
}

Widget CPopupMenu::AddMessageItem(uint16_t messageId, uint32_t command) {
  // The widget is named after the message, while userData holds the command; the two numbers are
  // independent.
  std::string name = "Item" + std::to_string(messageId);
  return MakeItem(xmPushButtonGadgetClass, name.c_str(), command,
                  Message(messageId));
}

Widget CPopupMenu::AddCommandItem(uint32_t command) {
  std::string name = "Item" + std::to_string(command);
  return MakeItem(xmPushButtonGadgetClass, name.c_str(), command,
                  ItemLabel(command));
}

Widget CPopupMenu::AddMessageToggle(uint16_t messageId, uint32_t command) {
  std::string name = "Item" + std::to_string(messageId);
  return MakeItem(xmToggleButtonGadgetClass, name.c_str(), command,
                  Message(messageId));
}

Widget CPopupMenu::AddToggleItem(uint32_t command) {
  KDR_String label = ItemLabel(command);
  // Unlike in AddCommandItem, the name comes from the label text, so a different label resource
  // also changes the widget's name.
  std::string name = std::string("Item") + label.GetBuffer();
  return MakeItem(xmToggleButtonGadgetClass, name.c_str(), command, label);
}

Widget CPopupMenu::AddSeparator() {
  Arg args[1];
  // Null userData reads as command 0, which stands for no command.
  XtSetArg(args[0], XmNuserData, nullptr);
  return XtCreateManagedWidget("Separator", xmSeparatorWidgetClass, _w, args,
                               1);
}

void CPopupMenu::GetChildren(WidgetList* children, Cardinal* count) const {
  *children = nullptr;
  *count = 0;
  // The array belongs to the menu widget: callers must not free it and should copy it if the
  // children may change. Without a widget the result is an empty list.
  if (_w != nullptr)
    XtVaGetValues(_w, XmNchildren, children, XmNnumChildren, count, nullptr);
}

Widget CPopupMenu::GetItemWidget(uint32_t command) {
  // 0 marks items without a command, so it must not match one of them.
  if (command == 0) return nullptr;
  WidgetList children = nullptr;
  Cardinal count = 0;
  GetChildren(&children, &count);
  // Unmanaged children are in the list too, so hidden items are found and can be shown again.
  for (Cardinal i = 0; i < count; ++i)
    if (!IsSeparator(children[i]) && CommandOf(children[i]) == command)
      return children[i];
  return nullptr;
}

void CPopupMenu::ShowItem(uint32_t command, bool shown) {
  Widget item = GetItemWidget(command);
  // Commands without an item are ignored, so callers can pass any command without checking first.
  if (item == nullptr) return;
  if (shown)
    XtManageChild(item);
  else
    XtUnmanageChild(item);
}

void CPopupMenu::ShowAllItems(bool shown) {
  WidgetList children = nullptr;
  Cardinal count = 0;
  GetChildren(&children, &count);
  if (count == 0) return;
  // Copied: managing changes nothing in the list, but stay independent.
  std::vector<Widget> list(children, children + count);
  // Separators are switched along with the items; TidySeparators brings back the ones needed.
  if (shown)
    XtManageChildren(list.data(), count);
  else
    XtUnmanageChildren(list.data(), count);
}

void CPopupMenu::SetItemSensitive(uint32_t command, bool flag) {
  if (Widget item = GetItemWidget(command))
    XtSetSensitive(item, flag ? True : False);
}

void CPopupMenu::SetItemLabelFromResource(Widget item, uint32_t command,
                                          const char* resourceName) {
  KDR_String text = GetCommandResource(resourceName, command, _w);
  // A missing resource leaves the present label alone.
  if (!text.IsEmpty()) SetItemLabel(item, text);
}

void CPopupMenu::SetItemLabel(Widget item, const KDR_String& text) {
  if (item == nullptr) return;
  XmString label = XmStringCreateLocalized(const_cast<char*>(text.GetBuffer()));
  XtVaSetValues(item, XmNlabelString, label, nullptr);
  XmStringFree(label);
}

void CPopupMenu::OnItemActivated(Widget item) {
  if (item == nullptr) return;
  ExecuteCommand(CommandOf(item), item);
}

// Choosing the items.

void CPopupMenu::SetKind(uint32_t kind) {
  // Hiding everything first removes what an earlier kind or selection left visible.
  ShowAllItems(false);
  m_kind = kind;
  // An unknown kind or state would index past kItemLists; the menu then stays empty, though m_kind
  // already has the new value.
  if (kind > kPopupKindCards || m_selection > kPopupNothingSelected) return;
  for (const uint32_t* c = kItemLists[kind][m_selection]; *c != 0; ++c)
    ShowItem(*c, true);
  if (kind == kPopupKindTasks) {
    // Among the task lists, the one for nothing selected holds the new-entry items. In view 3 it
    // is shown whole; in view 4 this block and HideViewItems reduce it to CMD_NEWTASK.
    if (m_viewKind != 3) {
      ShowItem(CMD_NEWEVENT, false);
      ShowItem(CMD_NEWNOTE, false);
      ShowItem(CMD_NEWDAYEVENT, false);
    }
    if (!(m_viewKind == 3 && m_selection == kPopupNothingSelected))
      HideViewItems();
  } else if (kind == kPopupKindEntryLists) {
    // The three lists of this kind already contain CMD_NEWTASK, so the effect is to remove it in
    // view 5.
    ShowItem(CMD_NEWTASK, m_viewKind != 5);
  } else if (kind == kPopupKindEntries && m_viewKind == 6) {
    ShowItem(CMD_NEWTASK, false);
    HideViewItems();
  }
}

void CPopupMenu::SetSeveralSelected(bool flag) {
  // False also ends the nothing-selected state. The visible items don't change until SetKind runs
  // again.
  m_selection = flag ? kPopupSeveralSelected : kPopupOneSelected;
}

void CPopupMenu::SetNothingSelected() { m_selection = kPopupNothingSelected; }

void CPopupMenu::SetToggleQuiet(uint32_t command, bool on) {
  if (Widget item = GetItemWidget(command))
    XmToggleButtonGadgetSetState(item, on ? True : False, False);
}

void CPopupMenu::SetViewKind(uint32_t viewKind) {
  m_viewKind = viewKind;
  // At most one view is marked: 3 is day, 4 week and 5 month, and another value clears the three
  // marks.
  SetToggleQuiet(CMD_VIEWDAY, viewKind == 3);
  SetToggleQuiet(CMD_VIEWWEEK, viewKind == 4);
  SetToggleQuiet(CMD_VIEWMONTH, viewKind == 5);
}

void CPopupMenu::HideNewItems() {
  ShowItem(CMD_NEWEVENT, false);
  ShowItem(CMD_NEWNOTE, false);
  ShowItem(CMD_NEWDAYEVENT, false);
  ShowItem(CMD_NEWTASK, false);
}

void CPopupMenu::HideViewItems() {
  ShowItem(CMD_VIEWDAY, false);
  ShowItem(CMD_VIEWWEEK, false);
  ShowItem(CMD_VIEWMONTH, false);
}

// States from the selection.

void CPopupMenu::UpdateFromSelection(CAgendaObjectBase* owner, bool reply) {
  if (owner == nullptr) return;
  SetItemSensitive(CMD_CUT, owner->CanCut());
  SetItemSensitive(CMD_COPY, owner->CanCopy());
  SetItemSensitive(CMD_DELETESELECTION, owner->CanDelete());
  SetItemSensitive(CMD_PRINTSELECTION, owner->CanPrint());
  SetItemSensitive(CMD_DUPLICATESELECTION, owner->CanDuplicate());
  SetItemSensitive(CMD_EDITSELECTION, owner->CanEdit());
  // These are the kinds whose lists can contain reschedule and reply items. m_kind must therefore
  // be current, so SetKind comes first.
  if (m_kind == kPopupKindEntries || m_kind == kPopupKindIntray ||
      m_kind == kPopupKindEntryLists) {
    SetItemSensitive(CMD_RESCHEDULESELECTION, owner->CanReschedule());
    SetReplySensitive(reply);
  }
  if (m_kind == kPopupKindCards) {
    // The bookmark labels follow the number selected: 4781 and 4782 for one, 4783 and 4784 for
    // several.
    const bool several = m_selection == kPopupSeveralSelected;
    SetItemLabel(GetItemWidget(CMD_ABBOOKMARKENTRY),
                 Message(several ? 4783 : 4781));
    SetItemLabel(GetItemWidget(CMD_ABUNBOOKMARKENTRY),
                 Message(several ? 4784 : 4782));
    SetItemSensitive(CMD_ABBOOKMARKENTRY, owner->CanAddBookmark());
    SetItemSensitive(CMD_ABUNBOOKMARKENTRY, owner->CanRemoveBookmark());
  }
  // Completion items are hidden again here, so ShowTaskCompletion has to be called afterwards to
  // offer them.
  ShowItem(CMD_TASKCOMPLETE, false);
  ShowItem(CMD_TASKINCOMPLETE, false);
}

void CPopupMenu::ShowEditItems(bool cutAndDelete, bool copyAndDuplicate,
                               bool edit, bool reply) {
  // Delete follows cut, since both remove the original; below, duplicate follows copy. This can
  // show items that SetKind left out, so it belongs after SetKind.
  ShowItem(CMD_CUT, cutAndDelete);
  ShowItem(CMD_DELETESELECTION, cutAndDelete);
  ShowItem(CMD_COPY, copyAndDuplicate);
  switch (m_kind) {
    case kPopupKindEntries:
      ShowItem(CMD_EDITSELECTION, edit);
      ShowItem(CMD_DUPLICATESELECTION, copyAndDuplicate);
      ShowReplyItems(reply);
      break;
    case kPopupKindTasks:
    case kPopupKindCards:
      ShowItem(CMD_EDITSELECTION, edit);
      ShowItem(CMD_DUPLICATESELECTION, copyAndDuplicate);
      break;
    // In the in-tray, edit and duplicate keep the visibility SetKind gave them.
    case kPopupKindIntray:
      ShowReplyItems(reply);
      break;
    // Other kinds, the entry lists among them, change just cut, delete and copy here.
    default:
      break;
  }
  ShowItem(CMD_TASKCOMPLETE, false);
  ShowItem(CMD_TASKINCOMPLETE, false);
}

void CPopupMenu::SetNewEntrySensitive(bool flag) {
  SetItemSensitive(CMD_NEWEVENT, flag);
  SetItemSensitive(CMD_NEWNOTE, flag);
  SetItemSensitive(CMD_NEWDAYEVENT, flag);
}

void CPopupMenu::SetNewTaskSensitive(bool flag) {
  SetItemSensitive(CMD_NEWTASK, flag);
}

void CPopupMenu::ShowTaskCompletion(bool any, bool complete, bool incomplete) {
  // This can add items but hides none; it counts on SetKind or UpdateFromSelection having hidden
  // both.
  if (any) {
    if (complete) ShowItem(CMD_TASKCOMPLETE, true);
    if (incomplete) ShowItem(CMD_TASKINCOMPLETE, true);
  }
  // The completion group may have just appeared between two separators, so they are worked out
  // again.
  TidySeparators();
}

void CPopupMenu::SetReplySensitive(bool flag) {
  for (uint32_t command : kReplyToggles) {
    if (Widget item = GetItemWidget(command)) {
      XtSetSensitive(item, flag ? True : False);
      // Clears the marks as well, without notification. A reply marked earlier is lost, so
      // SelectReply must come later, as it does when PopupForEntries follows.
      XmToggleButtonGadgetSetState(item, False, False);
    }
  }
  // With several selected, the mail item keeps the sensitivity it had.
  if (m_selection != kPopupSeveralSelected)
    SetItemSensitive(CMD_POPUPSENDMAIL, flag);
}

void CPopupMenu::ShowReplyItems(bool flag) {
  for (uint32_t command : kReplyToggles) ShowItem(command, flag);
  ShowItem(CMD_POPUPSENDMAIL, flag);
  // Re-enables a mail item greyed for an earlier entry; PopupForEntries may still grey it for the
  // current one.
  if (flag && m_selection != kPopupSeveralSelected)
    SetItemSensitive(CMD_POPUPSENDMAIL, true);
}

void CPopupMenu::SelectReply(uint32_t command) {
  // A command outside the three clears them all.
  for (uint32_t c : kReplyToggles) SetToggleQuiet(c, c == command);
}

// Labels.

void CPopupMenu::SetVerbNounLabel(uint16_t verbId, const KDR_String& noun,
                                  uint32_t command) {
  Widget item = GetItemWidget(command);
  if (item == nullptr) return;
  // The label is verb, space, noun. Four of the verbs also get message 4555 appended: verb 4771
  // with noun 4790 gives the texts of 4771, a space, 4790 and 4555.
  KDR_String label = Message(verbId);
  label += " ";
  label += noun;
  if (verbId == 4771 || verbId == 4772 || verbId == 4778 || verbId == 4779)
    label += Message(4555);
  SetItemLabel(item, label);
}

void CPopupMenu::PopupForEntries(XEvent* event, KDR_Event* entry,
                                 uint32_t perms) {
  // The selection state chooses singular or plural, while the reply mark, rights and noun type
  // come from the one entry passed in. Without an entry the noun is empty and the edit item gets
  // verb 4772.
  const bool several = m_selection == kPopupSeveralSelected;
  KDR_String noun;
  bool edit = false;
  if (entry != nullptr) {
    uint8_t confirmed = 0, attending = 0;
    entry->GetReply(confirmed, attending, nullptr);
    // Not confirmed outranks attending: confirmed 0 with attending 1 still marks
    // CMD_POPUPREPLAYWILLCONFIRM.
    SelectReply(!confirmed ? CMD_POPUPREPLAYWILLCONFIRM
                           : attending ? CMD_POPUPREPLYWILLATT
                                       : CMD_POPUPREPLYWILLNOT);
    const char* resource = entry->IsNormalEvent() ? "popupMenuLabelString"
                                                  : "popupMenuLabelStringAlt";
    // Rewritten at each showing, because the labels of the previous entry's type would otherwise
    // remain.
    for (uint32_t command : kReplyToggles)
      SetItemLabelFromResource(GetItemWidget(command), command, resource);
    Widget mail = GetItemWidget(CMD_POPUPSENDMAIL);
    // A mail item hidden by SetKind or ShowReplyItems is left alone.
    if (mail != nullptr && XtIsManaged(mail)) {
      KDR_Database* db = KDR_Database::GetDatabase();
      // Mail needs three things at once: a fully viewable entry, mail enabled in the database and
      // an entry that is no holiday. This overrides what SetReplySensitive set before.
      const bool on = IsEventFullyViewable(static_cast<KDD_EVENTPERMS>(perms)) &&
                      db != nullptr && db->GetMailEnabled() != 0 &&
                      !entry->IsHoliday();
      XtSetSensitive(mail, on ? True : False);
    }
    if (uint16_t id = EntryNoun(entry, several, m_kind == kPopupKindIntray))
      noun.LoadString(id);
    KDR_SharedData* cache = Cache();
    // Editing takes a perms value of at least 4, a non-holiday entry and the right for its
    // security level. The outcome selects verb 4771 or 4772; whether the item is sensitive is
    // decided in UpdateFromSelection.
    edit = perms > 3 && !entry->IsHoliday() && cache != nullptr &&
           cache->CanDesignateManageEvents(entry->GetSecurityLevel());
  }
  SetVerbNounLabel(edit ? 4771 : 4772, noun, CMD_EDITSELECTION);
  SetVerbNounLabel(4775, noun, CMD_CUT);
  SetVerbNounLabel(4776, noun, CMD_COPY);
  SetVerbNounLabel(4773, noun, CMD_DELETESELECTION);
  SetVerbNounLabel(4777, noun, CMD_PASTE);
  SetVerbNounLabel(4778, noun, CMD_RESCHEDULESELECTION);
  SetVerbNounLabel(4774, noun, CMD_DUPLICATESELECTION);
  SetVerbNounLabel(4779, noun, CMD_PRINTSELECTION);
  if (m_kind == kPopupKindIntray) SetVerbNounLabel(4780, noun, CMD_FINDENTRY);
  PopupAt(event);
}

void CPopupMenu::PopupForTasks(XEvent* event, KDR_Task* task,
                               uint32_t perms) {
  const KDR_String noun =
      Message(m_selection == kPopupSeveralSelected ? 4799 : 4793);
  KDR_SharedData* cache = Cache();
  // Tasks use a lower threshold than entries: perms of 2 is enough here, while PopupForEntries
  // wants 4. Without a task or cache the label takes verb 4772.
  const bool edit = task != nullptr && perms > 1 && cache != nullptr &&
                    cache->CanDesignateManageTasks(task->GetSecurityLevel());
  SetVerbNounLabel(4775, noun, CMD_CUT);
  SetVerbNounLabel(4776, noun, CMD_COPY);
  SetVerbNounLabel(4773, noun, CMD_DELETESELECTION);
  SetVerbNounLabel(4779, noun, CMD_PRINTSELECTION);
  SetVerbNounLabel(edit ? 4771 : 4772, noun, CMD_EDITSELECTION);
  SetVerbNounLabel(4774, noun, CMD_DUPLICATESELECTION);
  PopupAt(event);
}

void CPopupMenu::PopupForCards(XEvent* event) {
  const KDR_String noun =
      Message(m_selection == kPopupSeveralSelected ? 4800 : 4794);
  SetVerbNounLabel(4775, noun, CMD_CUT);
  SetVerbNounLabel(4776, noun, CMD_COPY);
  SetVerbNounLabel(4773, noun, CMD_DELETESELECTION);
  // Cards have no rights test for the label, so the verb is 4771 in every case.
  SetVerbNounLabel(4771, noun, CMD_EDITSELECTION);
  SetVerbNounLabel(4779, noun, CMD_PRINTSELECTION);
  SetVerbNounLabel(4774, noun, CMD_DUPLICATESELECTION);
  PopupAt(event);
}

// Showing.

void CPopupMenu::TidySeparators() {
  WidgetList children = nullptr;
  Cardinal count = 0;
  GetChildren(&children, &count);
  std::vector<Widget> list(children, children + count);
  // Starting as if a separator had just been seen hides one at the top of the menu.
  bool lastWasSeparator = true;
  Widget remembered = nullptr;
  for (Widget child : list) {
    if (!IsSeparator(child)) {
      if (XtIsManaged(child)) lastWasSeparator = false;
    } else if (!lastWasSeparator) {
      // Shown for now, since a visible item precedes it; whether one follows is not known until
      // the end. For cut, separator A, a hidden item, separator B, edit and separator C, the loop
      // shows A, hides B and shows C, and the last step hides C.
      XtManageChild(child);
      lastWasSeparator = true;
      remembered = child;
    } else {
      XtUnmanageChild(child);
    }
  }
  // The last separator shown had no visible item after it, so it would end the menu.
  if (lastWasSeparator && remembered != nullptr) XtUnmanageChild(remembered);
}

void CPopupMenu::PopupAt(XEvent* event) {
  // Must come last, once the visible items are settled, and before the menu is posted.
  TidySeparators();
  // Only button events carry the pointer position XmMenuPosition reads. For a key event or null,
  // the menu is posted without being positioned.
  if (event != nullptr &&
      (event->type == ButtonPress || event->type == ButtonRelease))
    XmMenuPosition(_w, &event->xbutton);
  // Managing a popup menu pane is what posts it in Motif.
  XtManageChild(_w);
}

// Command states of a window and the routing of the selection commands.
#include "foundation/KDR_TArray.h"

#include <X11/Xatom.h>
#include <Xm/Text.h>

#include <cstring>
#include <memory>

#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Stream.h"
#include "lib/api/velapi_addrbook.h"
#include "platform/bx/bx.h"
#include "data/CAgendaObjectBase.h"
#include "ui/CClipboard.h"
#include "ui/CPopupServices.h"
#include "ui/CWindow.h"
#include "ui/Commands.h"
#include "ui/LineEnds.h"

namespace {

// Loads a catalogue text by number into a fresh string, so callers need no buffer of their own.
KDR_String Message(uint16_t id) {
  KDR_String text;
  text.LoadString(id);
  return text;
}

KDR_Database* Database() { return KDR_Database::GetDatabase(); }

// A missing database counts as not signed on, so callers need no null test of their own.
bool SignedOnAsPerson() {
  KDR_Database* db = Database();
  return db != nullptr && db->IsSignedOnAsPerson();
}

// The singular and plural nouns of an entry's kind; 0 for none.
uint16_t EntryNoun(const KDR_Event* entry, bool plural) {
  // The first matching kind wins, so a note gives 4791 alone and 4797 in the plural. The final 0
  // means no noun, and callers test for it before they load a message.
  if (entry->IsNormalEvent()) return plural ? 4796 : 4790;
  if (entry->IsDayEvent()) return plural ? 4798 : 4792;
  if (entry->IsNote()) return plural ? 4797 : 4791;
  if (entry->IsHoliday()) return plural ? 4801 : 4795;
  return 0;
}

// The signed-on user's permission on the entry, in the agenda of `window`.
uint32_t EntryPerms(KDR_Event* entry, CWindow* window) {
  KDR_Database* db = Database();
  // With no database or shared data the answer is 0, which fails both tests made on it: the exact
  // 4 that editing needs and the 2 or more that export needs.
  if (db == nullptr || db->GetSharedData() == nullptr) return 0;
  return entry->GetPerms(db->GetSharedData(), db->GetItemId(),
                         window->GetOwnerId(), db->HasNodeWideRightFlag());
}

bool EditsEntry(KDR_Event* entry, CWindow* window) {
  KDR_Database* db = Database();
  // The order matters: the entry, the database and its shared data are proved non-null before the
  // later terms use them. The level must be exactly 4, and holidays are refused whatever the level
  // is.
  return entry != nullptr && db != nullptr && db->GetSharedData() != nullptr &&
         EntryPerms(entry, window) == 4 && !entry->IsHoliday() &&
         db->GetSharedData()->CanDesignateManageEvents(
             entry->GetSecurityLevel());
}

bool EditsTask(KDR_Task* task) {
  KDR_Database* db = Database();
  // A null task answers false, so the selected task can be passed in unchecked. Tasks need a level
  // above 1, not the exact 4 that entries need.
  return task != nullptr && db != nullptr && db->GetSharedData() != nullptr &&
         task->GetPerms(db->GetSharedData(), db->GetItemId()) > 1 &&
         db->GetSharedData()->CanDesignateManageTasks(task->GetSecurityLevel());
}

void ShowIn(CWindow* w, uint32_t command, bool shown, uint32_t targets) {
  ShowCommandInWindow(w, command, shown, targets);
}

void Sensitive(CWindow* w, uint32_t command, bool flag) {
  SetCommandSensitiveInWindow(w, command, flag);
}

void Verb(CWindow* w, uint16_t verb, const KDR_String& noun, uint32_t command,
          uint32_t targets = kTargetAll) {
  // The wrapped call takes the window after the command, while the helpers here take it first. The
  // arguments are reordered at this one place.
  SetCommandVerbLabel(verb, noun, command, w, targets);
}

void Label(CWindow* w, uint32_t command, uint16_t messageId) {
  SetCommandLabelInWindow(w, command, Message(messageId), kTargetAll);
}

// The selection commands a window loses when another one takes the
// current object.
const uint32_t kSelectionCommands[] = {
    CMD_COPY, CMD_CUT, CMD_DELETESELECTION, CMD_DUPLICATESELECTION,
    CMD_EDITSELECTION, CMD_PRINTSELECTION, CMD_RESCHEDULESELECTION};

// The widget named `name` at or below `root`, or null.
Widget Find(Widget root, const char* name) {
  // Both a null root and an absent widget come out as null, which ToggleBar accepts as nothing to
  // do.
  return root != nullptr ? BxFindWidget(root, name) : nullptr;
}

Time LastTime(Widget w) {
  // Selection and clipboard calls need the time of the event that caused them, so that the X
  // server can order competing owners. This gives the last event time Xt has processed on the
  // widget's display.
  return XtLastTimestampProcessed(XtDisplay(w));
}

// Shows a hidden bar or hides a shown one, and gives its command the label
// for what the next choice does: `shownLabel` once the bar is shown,
// `hiddenLabel` once it is hidden. A missing bar changes nothing.
void ToggleBar(CWindow* w, Widget bar, uint32_t command, uint16_t shownLabel,
               uint16_t hiddenLabel) {
  if (bar == nullptr) return;
  // The widget's own managed state is the only record of whether the bar is shown, so there is no
  // separate flag to keep in step.
  if (!XtIsManaged(bar)) {
    XtManageChild(bar);
    Label(w, command, shownLabel);
  } else {
    XtUnmanageChild(bar);
    Label(w, command, hiddenLabel);
  }
}

}  // namespace

void CWindow::InitCommandStates() {
  // Each flag below is false when its source object is missing. Without a database, the commands
  // that depend on the sign-on therefore start insensitive instead of failing.
  KDR_Database* db = Database();
  const bool onlinePerson = db != nullptr && db->IsOnlineAsPerson();
  const bool person = db != nullptr && db->IsSignedOnAsPerson();
  const bool online = db != nullptr && db->IsOnline();
  const bool abOpen = db != nullptr && db->IsABOpen();
  const bool nodeWide = db != nullptr && db->HasNodeWideRightFlag();
  CPopupServices* services = GetPopupServices();
  const bool mailApp = services != nullptr && services->HasMailApp();
  const bool icons = services != nullptr && services->ShowsIcons();
  const bool reminders = services != nullptr && services->RemindersOn();
  const bool eventWindow = GetEventWindow() != nullptr;

  static const uint32_t kEventOnly[] = {
      CMD_TOGGLEADDRESSINGAREA, CMD_TOGGLEDATEANDTIME, CMD_TOGGLEDATESLIST,
      CMD_WINEVENTNEWMSG, CMD_WINEVENTSHOWATTACHMENTS, CMD_WINEVENTSHOWATTENDEES,
      CMD_WINEVENTSHOWOPTIONS, CMD_WINEVENTSEND, CMD_WINEVENTATTACH,
      CMD_WINEVENTDELETE, CMD_WINEVENTRESOURCES};
  // The same call shows and hides: passing the flag itself means these commands vanish from every
  // window that is not an event window.
  for (uint32_t c : kEventOnly) ShowIn(this, c, eventWindow, kTargetAll);

  static const uint32_t kNewCommands[] = {CMD_NEWEVENT, CMD_NEWDAYEVENT,
                                          CMD_NEWNOTE, CMD_NEWTASK};
  // An event window removes the creation commands altogether. Other windows leave their visibility
  // alone and only make them insensitive when no person is signed on.
  if (eventWindow) {
    static const uint32_t kHiddenInEvent[] = {
        CMD_EDITSELECTION, CMD_DOWNLOADDATABASE, CMD_UPLOADDATABASE,
        CMD_IMPORTDATA, CMD_EXPORTDATA, CMD_PRINT, CMD_PRINTSELECTION,
        CMD_DUPLICATESELECTION, CMD_RESCHEDULESELECTION,
        CMD_TOGGLENAVIGATIONTOOLBAR, CMD_TOGGLEICONS, CMD_NEWEVENT,
        CMD_NEWDAYEVENT, CMD_NEWNOTE, CMD_NEWTASK};
    for (uint32_t c : kHiddenInEvent) ShowIn(this, c, false, kTargetAll);
    // Only the tool-bar buttons go. The target mask leaves out the menu bit, so the menu items for
    // these three commands are not touched.
    for (uint32_t c : {CMD_OPENANAGENDA, CMD_OPENINTRAY, CMD_OPENTASKS})
      ShowIn(this, c, false, kTargetToolbars);
  } else {
    for (uint32_t c : kNewCommands) Sensitive(this, c, person);
  }

  static const uint32_t kOnlinePerson[] = {
      CMD_DOWNLOADDATABASE, CMD_UPLOADDATABASE, CMD_GROUPAGENDADESIGNATE,
      CMD_OPENTASKSDESIGNATE, CMD_MANAGEGROUPS};
  // These need both a connection and a signed-on person; the longer list that follows needs only
  // the person and so stays usable offline.
  for (uint32_t c : kOnlinePerson) Sensitive(this, c, onlinePerson);
  static const uint32_t kPerson[] = {
      CMD_EXPORTDATA, CMD_IMPORTDATA, CMD_GROUPAGENDA, CMD_OPENANAGENDA,
      CMD_OPENINTRAY, CMD_OPENTASKS, CMD_WORKOFFLINE, CMD_PRINT, CMD_PASTE,
      CMD_VIEWDAY, CMD_VIEWWEEK, CMD_VIEWMONTH, CMD_COLORS, CMD_REFRESH,
      CMD_TOGGLEICONS, CMD_TOGGLEREMINDERS, CMD_TIMECOMPRESS, CMD_TIMEEXPAND,
      CMD_INCREASESPACING, CMD_DECREASESPACING, CMD_SEARCHDIRECTORY,
      CMD_WHEREIS, CMD_AGENDAPREFS, CMD_INTRAYPREFS, CMD_SCHEDULING,
      CMD_ENTRYDEFAULTS, CMD_GENERALPREFS, CMD_OFFLINEPREFS, CMD_USERINFO};
  for (uint32_t c : kPerson) Sensitive(this, c, person);
  Sensitive(this, CMD_LAUNCHMAIL, mailApp && person);
  Sensitive(this, CMD_HOLIDAYS, onlinePerson && nodeWide);
  // Unlike its neighbours this asks only for a connection, not for a signed-on person.
  Sensitive(this, CMD_ACCESSRIGHTS, online);
  // Nothing has been offered for printing yet. SetCurrentObject turns this on once an object says
  // it can print.
  Sensitive(this, CMD_PRINTSELECTION, false);

  const bool addrBook = GetAddrBookWindow() != nullptr;
  ShowIn(this, CMD_TOGGLENAVIGATIONTOOLBAR, GetAgendaWindow() != nullptr,
       kTargetAll);
  ShowIn(this, CMD_RESCHEDULESELECTION, !addrBook && !eventWindow, kTargetAll);
  // The address book's own commands: its entries, settings, filter,
  // folders, details pane and bookmarks.
  static const uint32_t kAddrBookOnly[] = {
      CMD_NEWADDRESSBOOKENTRY, CMD_ABBOOKMARKENTRY, CMD_ABUNBOOKMARKENTRY,
      CMD_ABCOLUMNS, CMD_ABSORT, CMD_ABFOLDERS, CMD_SETFILTER,
      CMD_REMOVEFILTER, CMD_ABOPENALLFOLDERS, CMD_ABCLOSEALLFOLDERS,
      CMD_ABTOGGLEDETAILS, CMD_ABGOTONEXTBOOKMARK};
  // Visibility and sensitivity are separate states. CMD_NEWADDRESSBOOKENTRY is shown here by
  // window kind, and further down it is also made insensitive unless the address book session is
  // open.
  for (uint32_t c : kAddrBookOnly) ShowIn(this, c, addrBook, kTargetAll);
  static const uint32_t kTaskOnly[] = {
      CMD_SHOWACTIVETASKS, CMD_SHOWALLTASKS, CMD_SHOWCOMPLETETASKS,
      CMD_SHOWINCOMPLETETASKS, CMD_SORTBYCOMPLETIONLEVEL, CMD_SORTBYDESCRIPTION,
      CMD_SORTBYDUEDATE, CMD_SORTBYSTARTDATE, CMD_SORTBYPRIORITY};
  const bool taskWindow = GetTaskWindow() != nullptr;
  for (uint32_t c : kTaskOnly) ShowIn(this, c, taskWindow, kTargetAll);

  if (GetIntrayWindow() != nullptr) {
    ShowIn(this, CMD_TOGGLEICONS, false, kTargetAll);
    CAgendaObjectBase* object = GetCurrentObject();
    // Finding an entry is offered only from the in-tray, and only while its current object
    // supports it; the other branch switches it off everywhere else.
    Sensitive(this, CMD_FINDENTRY, object != nullptr && object->CanFind());
  } else {
    ShowIn(this, CMD_TOGGLEICONS, true, kTargetAll);
    Sensitive(this, CMD_FINDENTRY, false);
  }

  for (uint32_t c : {CMD_NEWADDRESSBOOKENTRY, CMD_NEWADDRESSBOOK, CMD_EDITADDRESSBOOK,
                     CMD_DELETEADDRESSBOOK})
    Sensitive(this, c, abOpen && person);
  // Open Address Book stays the way to the personal address book while its
  // session is closed (no store yet, or one that refused the sign-in
  // password): it opens the session itself, through the store's password.
  Sensitive(this, CMD_OPENADDRESSBOOK, person);

  Label(this, CMD_WORKOFFLINE, onlinePerson ? 4755 : 4756);
  Label(this, CMD_TOGGLEREMINDERS, reminders ? 4760 : 4759);
  Label(this, CMD_TOGGLEICONS, icons ? 4758 : 4757);
  // 4751 here and 4749 on the next line are the labels ToggleBar sets once those bars are shown,
  // so they fit bars that start out managed. If a bar began hidden, its first label would have to
  // be 4752 or 4750.
  Label(this, CMD_TOGGLEMAINTOOLBAR, 4751);
  Label(this, CMD_HIDESTATUSBAR, 4749);
  Label(this, CMD_TOGGLENAVIGATIONTOOLBAR, 4753);
}

void CWindow::SetCurrentObject(CAgendaObjectBase* object) {
  CAgendaObjectBase* old = GetCurrentObject();
  // Only a real change of object clears the old selection. Passing the current object again keeps
  // its selection and just recomputes the commands, which SetFocusTextWidget and
  // UpdateTextCommands rely on. The clearing sits between StopListening and StartListening, and
  // the two must stay paired.
  if (old != nullptr && old != object) {
    StopListening();
    old->ClearSelection();
    StartListening();
  }
  // If another window is current, its selection commands go insensitive, even when the new object
  // here is null. This is looked up before SetCurrentState is called with this window.
  CWindow* current = GetCurrentWindow();
  if (current != nullptr && current != this)
    for (uint32_t c : kSelectionCommands) Sensitive(current, c, false);

  // In each line below the null test comes first, so a null object switches the command off
  // without being asked.
  CAgendaObjectBase* o = object;
  Sensitive(this, CMD_COPY, o != nullptr && o->CanCopy());
  Sensitive(this, CMD_CUT, o != nullptr && o->CanCut());
  Sensitive(this, CMD_DELETESELECTION, o != nullptr && o->CanDelete());
  Sensitive(this, CMD_DUPLICATESELECTION, o != nullptr && o->CanDuplicate());
  Sensitive(this, CMD_EDITSELECTION, o != nullptr && o->CanEdit());
  Sensitive(this, CMD_PRINTSELECTION, o != nullptr && o->CanPrint());
  Sensitive(this, CMD_RESCHEDULESELECTION, o != nullptr && o->CanReschedule());
  Sensitive(this, CMD_ABBOOKMARKENTRY, o != nullptr && o->CanAddBookmark());
  Sensitive(this, CMD_ABUNBOOKMARKENTRY,
            o != nullptr && o->CanRemoveBookmark());
  Sensitive(this, CMD_ABGOTONEXTBOOKMARK,
            o != nullptr && o->CanGoToNextBookmark());

  SetCurrentState(object, this);

  if (object != nullptr && _w != nullptr) {
    if (m_shell != nullptr) XtVaSetValues(m_shell, XmNuserData, this, nullptr);
    // Claims the X primary selection; no text is built until a client asks and Xt calls
    // ConvertPrimary. The two null arguments are the lose and done procedures. Without a done
    // procedure Xt frees the converted value itself with XtFree, which dictates how ConvertPrimary
    // allocates it.
    XtOwnSelection(_w, XA_PRIMARY, LastTime(_w), ConvertPrimary, nullptr,
                   nullptr);
  }

  if (object == nullptr) {
    // With no object every verb gets the same neutral noun, so no label keeps naming the kind of
    // the previous selection.
    const KDR_String noun = Message(4802);
    Verb(this, 4771, noun, CMD_EDITSELECTION);
    Verb(this, 4775, noun, CMD_CUT);
    Verb(this, 4776, noun, CMD_COPY);
    Verb(this, 4773, noun, CMD_DELETESELECTION);
    Verb(this, 4777, noun, CMD_PASTE);
    Verb(this, 4778, noun, CMD_RESCHEDULESELECTION);
    Verb(this, 4774, noun, CMD_DUPLICATESELECTION);
    Verb(this, 4779, noun, CMD_PRINTSELECTION);
    if (GetIntrayWindow() != nullptr)
      Verb(this, 4780, noun, CMD_FINDENTRY, kTargetMenus);
    return;
  }

  const bool several = object->IsMultipleSelection();
  if (object->IsTaskSelection()) {
    const KDR_String noun = Message(several ? 4799 : 4793);
    Verb(this, 4775, noun, CMD_CUT);
    Verb(this, 4776, noun, CMD_COPY);
    Verb(this, 4773, noun, CMD_DELETESELECTION);
    Verb(this, 4779, noun, CMD_PRINTSELECTION);
    // The verb of the edit command depends on permission: 4771 when the user may change the task,
    // 4772 when not. The command's sensitivity was settled earlier by CanEdit and does not depend
    // on this choice.
    Verb(this, EditsTask(object->GetSelectedTask()) ? 4771 : 4772, noun,
         CMD_EDITSELECTION);
    Verb(this, 4774, noun, CMD_DUPLICATESELECTION);
    return;
  }
  if (object->IsCardSelection()) {
    const KDR_String noun = Message(several ? 4800 : 4794);
    // The bookmark commands have complete labels for one card and for several, so they take a
    // message directly and not a verb with a noun.
    Label(this, CMD_ABBOOKMARKENTRY, several ? 4783 : 4781);
    Label(this, CMD_ABUNBOOKMARKENTRY, several ? 4784 : 4782);
    Sensitive(this, CMD_ABBOOKMARKENTRY, object->CanAddBookmark());
    Sensitive(this, CMD_ABUNBOOKMARKENTRY, object->CanRemoveBookmark());
    Verb(this, 4775, noun, CMD_CUT);
    Verb(this, 4776, noun, CMD_COPY);
    Verb(this, 4777, noun, CMD_PASTE);
    Verb(this, 4773, noun, CMD_DELETESELECTION);
    Verb(this, 4779, noun, CMD_PRINTSELECTION);
    Verb(this, 4771, noun, CMD_EDITSELECTION);
    Verb(this, 4774, noun, CMD_DUPLICATESELECTION);
    return;
  }
  // Reached only when the selection is neither tasks nor cards. Without an entry the labels stay
  // as they were, though the sensitivities above have already been updated.
  KDR_Event* entry = object->GetSelectedEvent();
  if (entry == nullptr) return;
  const bool mixed = several && object->IsMixedSelection();
  KDR_String noun;
  // A selection of different kinds takes the common noun 4804; otherwise the first entry's kind
  // names them all. Three notes give 4797, one note gives 4791. An entry of no known kind leaves
  // the noun empty, and message 0 is never loaded.
  if (mixed) {
    noun = Message(4804);
  } else if (uint16_t id = EntryNoun(entry, several)) {
    noun = Message(id);
  }
  Verb(this, EditsEntry(entry, this) ? 4771 : 4772, noun, CMD_EDITSELECTION);
  Verb(this, 4775, noun, CMD_CUT);
  Verb(this, 4776, noun, CMD_COPY);
  Verb(this, 4773, noun, CMD_DELETESELECTION);
  Verb(this, 4777, noun, CMD_PASTE);
  Verb(this, 4778, noun, CMD_RESCHEDULESELECTION);
  Verb(this, 4774, noun, CMD_DUPLICATESELECTION);
  Verb(this, 4779, noun, CMD_PRINTSELECTION);
  if (object->IsMixedSelection()) {
    // The find label names the one selected entry even in a mixed selection, hence the singular.
    // With a note as that entry the other commands say 4804 while this one says 4791.
    const uint16_t id = EntryNoun(entry, false);
    Verb(this, 4780, id != 0 ? Message(id) : KDR_String(), CMD_FINDENTRY,
         kTargetMenus);
  }
}

void CWindow::SetFocusTextWidget(Widget text) {
  if (text == nullptr) {
    // When no text has the focus any more, setting the same object again puts sensitivities and
    // labels back to what that object allows. Its selection survives, because the object does not
    // change.
    SetCurrentObject(GetCurrentObject());
    m_focusText = nullptr;
    return;
  }
  // Repeated focus on the same widget changes nothing. A change of selection inside it has to come
  // through UpdateTextCommands.
  if (text == m_focusText) return;
  m_focusText = text;
  const KDR_String noun = Message(4826);
  Verb(this, 4775, noun, CMD_CUT);
  Verb(this, 4776, noun, CMD_COPY);
  Verb(this, 4777, noun, CMD_PASTE);
  UpdateTextCommands();
}

void CWindow::SetTextCommands() {
  XmTextPosition left = 0, right = 0;
  // Needs a non-null m_focusText, which UpdateTextCommands checks before calling. An empty range
  // counts as no selection: left 4 and right 4 switch Copy and Cut off.
  const bool selection =
      XmTextGetSelectionPosition(m_focusText, &left, &right) && left != right;
  Boolean editable = False;
  XtVaGetValues(m_focusText, XmNeditable, &editable, nullptr);
  Sensitive(this, CMD_COPY, selection);
  Sensitive(this, CMD_CUT, selection && editable);
  // Paste needs no selection, only an editable field and text on the clipboard. Copy, by contrast,
  // works in a read-only field.
  Sensitive(this, CMD_PASTE, editable && ClipboardCanPaste(kPasteText));
}

void CWindow::UpdateTextCommands() {
  // Focused text takes precedence over the current object, the same order that Cut and Copy follow
  // when they run.
  if (m_focusText != nullptr) {
    SetTextCommands();
    return;
  }
  // This is the state for no object at all. It must be set before the SetCurrentObject call at the
  // end, which overrides it with what the object allows; the other way round, a valid selection
  // would lose Cut and Copy.
  Sensitive(this, CMD_COPY, false);
  Sensitive(this, CMD_CUT, false);
  const bool person = SignedOnAsPerson();
  Sensitive(this, CMD_PASTE, CanPaste() && person);
  const KDR_String empty;
  Verb(this, 4775, empty, CMD_CUT);
  Verb(this, 4776, empty, CMD_COPY);
  Verb(this, 4777, empty, CMD_PASTE);
  if (GetCurrentObject() != nullptr && person)
    SetCurrentObject(GetCurrentObject());
}

void CWindow::Cut() {
  if (m_focusText != nullptr) {
    Boolean editable = False;
    XtVaGetValues(m_focusText, XmNeditable, &editable, nullptr);
    // A read-only field is left unchanged, but the commands are refreshed either way. After a
    // successful cut the selection is gone, so the refresh turns Copy and Cut off.
    if (editable) XmTextCut(m_focusText, LastTime(m_focusText));
    UpdateTextCommands();
    return;
  }
  if (CAgendaObjectBase* object = GetCurrentObject()) object->CutSelection();
}

void CWindow::Copy() {
  if (m_focusText != nullptr) {
    // The focused text takes the command even when nothing is selected in it; the current object
    // is not tried as a fallback.
    XmTextCopy(m_focusText, LastTime(m_focusText));
    return;
  }
  if (CAgendaObjectBase* object = GetCurrentObject()) object->CopySelection();
}

void CWindow::Paste() {
  if (m_focusText == nullptr) return;
  Boolean editable = False;
  XtVaGetValues(m_focusText, XmNeditable, &editable, nullptr);
  if (editable) XmTextPaste(m_focusText);
}

void CWindow::ToggleStatusBar() {
  // The bar is looked up by name on every call, so no widget pointer is kept that could outlive
  // the bar.
  ToggleBar(this, Find(m_statusBarForm, "CStatusBar"), CMD_HIDESTATUSBAR, 4749, 4750);
}

void CWindow::ToggleMainToolbar() {
  ToggleBar(this, Find(m_toolboxForm, "MainToolbar"), CMD_TOGGLEMAINTOOLBAR, 4751, 4752);
}

void CWindow::ShowEventPopup(XEvent* event) {
  CAgendaObjectBase* object = GetCurrentObject();
  // The popup needs an object that can be edited, a window that allows popups and an object that
  // does not block them. Holidays are turned away below even if they pass these tests.
  if (object == nullptr || !object->CanEdit() || !AllowsEventPopup() ||
      object->BlocksEntryPopup())
    return;
  KDR_Event* entry = object->GetSelectedEvent();
  if (entry == nullptr || object->IsHolidaySelection()) return;
  CPopupServices* services = GetPopupServices();
  if (services == nullptr || _w == nullptr) return;
  // A popup still shown is closed first, so none is left open unreachable.
  CloseEventPopup();
  // The result is kept so that the next call can close this popup before it opens another.
  m_eventPopup = services->ShowEntryPopup(_w, entry, event);
}

Boolean CWindow::ConvertPrimary(Widget w, Atom* selection, Atom* target,
                                Atom* type, XtPointer* value,
                                unsigned long* length, int* format) {
  XtPointer data = nullptr;
  // Xt passes no client data to a convert procedure, so the window is recovered from the widget's
  // user data. IsLiveWindow must test that pointer before anything is read through it.
  XtVaGetValues(w, XmNuserData, &data, nullptr);
  CWindow* window = static_cast<CWindow*>(data);
  if (!IsLiveWindow(window) || *selection != XA_PRIMARY ||
      *target != XA_STRING)
    return False;
  CAgendaObjectBase* object = window->GetCurrentObject();
  if (object == nullptr) return False;

  KDR_Event* entry = object->GetSelectedEvent();
  // The selected tasks and cards arrive as arrays that this function owns; the smart pointers
  // delete them on every return path.
  std::unique_ptr<KDR_TArray<KDR_Task*>> tasks(object->GetSelectedTasks());
  std::unique_ptr<KDR_TArray<VELAPI_xFHId>> cards(object->GetSelectedCards());
  KDR_OutStrStream out(KDR_BYTEORDER_HOST);
  bool written = false;
  // One kind is written, in the order tasks, entry, cards. Tasks and cards may add several
  // records, and one successful export is enough to answer. An entry needs permission 2 or more,
  // less than the 4 for editing.
  if (tasks != nullptr && tasks->GetSize() > 0) {
    for (uint32_t i = 0; i < tasks->GetSize(); ++i)
      written |= ExportTaskToStream((*tasks)[i], out);
  } else if (entry != nullptr && EntryPerms(entry, window) >= 2) {
    written = ExportEntryToStream(entry, out);
  } else if (cards != nullptr && cards->GetSize() > 0) {
    KDR_Database* db = Database();
    // A missing database ends the loop before its first pass, so nothing is written and the
    // request is refused.
    for (uint32_t i = 0; db != nullptr && i < cards->GetSize(); ++i) {
      // A new record for each card keeps fields of the previous one out of the next.
      std::unique_ptr<VELAPI_AddressBookEntry> record(
          new VELAPI_AddressBookEntry());
      try {
        db->ABEntryGetById((*cards)[i], *record);
      } catch (int) {
        // An entry that cannot be read is left out of the text.
        continue;
      }
      written |= ExportCardToStream(*record, out);
    }
  }
  // Returning False tells the requester that the conversion failed, instead of handing it an empty
  // text.
  if (!written || out.GetSize() == 0) return False;

  // Trailing NUL bytes are not part of the text. Five bytes holding abc and two NULs are cut to
  // size 3, and the size test stops the loop if nothing but NULs is there.
  uint32_t size = out.GetSize();
  const char* bytes = reinterpret_cast<const char*>(out.GetBuffer());
  while (size > 0 && bytes[size - 1] == '\0') --size;
  KDR_String text(bytes, size);
  // This can change the length, so it has to come before the buffer is measured and allocated.
  NormalizeLineEnds(text);
  // Must come from XtMalloc, because Xt releases it with XtFree. The extra byte holds a
  // terminating NUL that the reported length leaves out.
  char* buffer = XtMalloc(text.GetLength() + 1);
  std::memcpy(buffer, text.GetBuffer(), text.GetLength());
  buffer[text.GetLength()] = '\0';
  *type = XA_STRING;
  *value = buffer;
  *length = text.GetLength();
  *format = 8;
  return True;
}

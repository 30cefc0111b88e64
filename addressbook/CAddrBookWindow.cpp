// The address-book window.
#include "addressbook/CAddrBookWindow.h"

#include <Xm/Form.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "addressbook/CABSettingsDialog.h"
#include "addressbook/CAddrBookFilter.h"
#include "data/CBusyCursor.h"
#include "app/CHelp.h"
#include "app/CWindowListSession.h"
#include "data/KDR_Database.h"
#include "entries/CShellIcon.h"
#include "ui/CApplicationBase.h"
#include "ui/CClipboard.h"
#include "ui/CMenuObject.h"
#include "ui/CPopupMenu.h"
#include "ui/Commands.h"
#include "ui/CommandState.h"
#include "foundation/CMotifProfile.h"

namespace {

// Runs one address book in a window of its own: the constructor opens the book through a frame,
// builds a view on that frame, and the window's commands are passed on to the view. If the book
// cannot be read, m_view stays null, so the methods test it before use. A book that disappears
// does not close the window on the spot: AddressBookGone starts a zero timer, Print and Operation
// do nothing while it is pending, and GoneLater then closes the window. The list's selection
// messages come back through ListenToMessage and decide which object the window's commands act on.
std::vector<CAddrBookWindow*>& Windows() {
  static std::vector<CAddrBookWindow*> windows;
  return windows;
}

}  // namespace

CAddrBookWindow::CAddrBookWindow(const VELAPI_xAddressBookId& book, const VELAPI_xItemId& owner,
                                 bool show)
    : CWindow("CAddrBookWindow") {
  SetWindowKind(KDR_VIEW_ADDRESSBOOK);
  SetOwnerId(owner);
  SetAccessMode(1);
  create(m_parent);
  // Registered before the book is read, so the list from GetWindows can hold a window without a
  // view.
  Windows().push_back(this);
  m_frame = new KDR_AddrBookFrame(KDR_Database::GetDatabase(), owner, 1, book);
  // The frame reported a book it could not read.
  if (!m_frame->HasAddressBook()) return;
  // Settings and the filter's book are in place before the view is made and BuildTree makes the
  // first rows.
  m_frame->GetPrefs() = *KDR_AdBookPrefs::GetPrefs();
  m_frame->GetFilter().SetAddressBookId(m_frame->GetAddressBookId());
  Widget client = GetFrame();
  m_view = new CAddrBookView(client, m_frame);
  // The tree's popup and drag actions find the window through the list.
  static_cast<CDrag*>(m_view->GetListBox())->SetWindow(this);
  XtVaSetValues(m_view->GetWidget(), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_FORM, nullptr);
  CWindow::InstallTranslations(GetMainForm(), nullptr);
  HideAgendaCommands();
  SetTitle(m_frame->GetAddressBookName());
  if (m_shell != nullptr) {
    SetShellIconFromTable(m_shell, 185);
    KDR_String iconName;
    iconName.LoadString(18030);
    XtVaSetValues(m_shell, XmNiconName, iconName.GetBuffer(), nullptr);
  }
  // The list's selection makes it the window's current object, so that the
  // selection commands follow it.
  m_view->GetListBox()->AddListener(this);
  // Both callbacks capture this window; they cannot outlive it, because the destructor deletes the
  // view that holds them.
  m_view->onBookGone = [this] { AddressBookGone(); };
  // The cache's copy of the book is the frame's: a renamed book retitles
  // the window.
  m_view->onBookChanged = [this] {
    // The notice also comes for changes other than a new name, so the title is set only when the
    // text differs.
    const KDR_String name = m_frame->GetAddressBookName();
    if (std::strcmp(name.GetBuffer(), GetTitle().GetBuffer()) != 0) SetTitle(name);
  };
  m_view->BuildTree();
  if (show) {
    Show();
    m_view->GetListBox()->LayOutNow();
    // The book's list holds the window's selection from the start: the
    // selection commands answer for it, not for another window's.
    SetCurrentObject(m_view->GetListBox());
  }
}

// The agenda commands mean nothing here: the views, spacing, time scale,
// grid, icons, colours, find and group commands leave the tool bar and the
// menus; the new-entry commands only the tool bar, and they do nothing.
void CAddrBookWindow::HideAgendaCommands() {
  for (uint32_t c : {CMD_VIEWDAY, CMD_VIEWWEEK, CMD_VIEWMONTH, CMD_DECREASESPACING,
                     CMD_INCREASESPACING, CMD_TIMEEXPAND, CMD_TIMECOMPRESS, CMD_RESTOREGRID,
                     CMD_TOGGLEICONS, CMD_COLORS, CMD_FINDENTRY, CMD_CHANGEGROUP})
    ShowCommandInWindow(this, c, false, kTargetAll);
  for (uint32_t c : {CMD_NEWEVENT, CMD_NEWDAYEVENT, CMD_NEWNOTE, CMD_NEWTASK}) {
    ShowCommandInWindow(this, c, false, kTargetToolbars);
    // Their menu items stay visible, so they are made insensitive as well.
    SetCommandSensitiveInWindow(this, c, false);
  }
  // Comes after the hiding, which can leave separators with nothing between them.
  TidyMenuSeparators(this, GetMenuBar());
}

CAddrBookWindow::~CAddrBookWindow() {
  // A timer still pending would call GoneLater with a pointer to the deleted window.
  if (m_goneTimer != 0) XtRemoveTimeOut(m_goneTimer);
  m_goneTimer = 0;
  auto& windows = Windows();
  windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
  if (m_view != nullptr) {
    // The list is a member of the view, so the window lets go of it while it still exists.
    m_view->GetListBox()->RemoveListener(this);
    CWindow::ForgetCurrentObject(m_view->GetListBox());
  }
  // The view goes before the frame, since it keeps a pointer to it. With m_view null, a message
  // that arrives while the widgets are destroyed takes the paths without a view.
  delete m_view;
  m_view = nullptr;
  delete m_frame;
  m_frame = nullptr;
  DestroyWidgets();
}

const std::vector<CAddrBookWindow*>& CAddrBookWindow::GetWindows() { return Windows(); }

VELAPI_xAddressBookId CAddrBookWindow::GetAddressBookId() const {
  return m_frame != nullptr ? m_frame->GetAddressBookId() : VELAPI_xAddressBookId{};
}

void CAddrBookWindow::HelpOverview() { ShowHelpForWidget(GetShell(), 10260); }

// One blank row anywhere in the selection refuses the popup: two entry rows and the blank row give
// false. With nothing selected the loop does not run and the answer is true, which leaves
// PopupMenu to offer the window's own item.
bool CAddrBookWindow::CanPopup() {
  if (m_view == nullptr) return false;
  uint32_t count = 0;
  KDR_Folder** selected = m_view->GetListBox()->GetSelectedFolders(count);
  bool blank = false;
  for (uint32_t i = 0; i < count && !blank; ++i) {
    auto* row = dynamic_cast<KDR_AddrBookFolder*>(selected[i]);
    blank = row != nullptr && row->GetKind() == KDR_ABFOLDER_BLANK;
  }
  delete[] selected;
  return !blank;
}

void CAddrBookWindow::PopupMenu(XEvent* event) {
  CPopupMenu* menu = GetPopupMenu();
  if (menu == nullptr || !CanPopup()) return;
  // The list's rows when the list is the selection target (a press off the
  // rows leaves none), else the window's own item.
  CAddrBookListBox* list = m_view->GetListBox();
  uint32_t count = 0;
  // Called for the count alone; the returned array is the caller's and is freed at once.
  delete[] list->GetSelectedFolders(count);
  const bool rows = count != 0 && GetCurrentObject() == static_cast<CAgendaObjectBase*>(list);
  if (!rows)
    menu->SetNothingSelected();
  else
    menu->SetSeveralSelected(list->IsMultipleSelection());
  SetPopupKind(kPopupKindCards);
  if (rows) {
    menu->UpdateFromSelection(list, false);
  } else {
    // New Address Book Entry as the menu bar offers it here.
    CMenuObject* bar = GetMenuObject();
    Widget item = bar != nullptr ? bar->GetWidgetForCommand(CMD_NEWADDRESSBOOKENTRY) : nullptr;
    // Without a menu bar item to copy the state from, the command stays available.
    menu->SetItemSensitive(CMD_NEWADDRESSBOOKENTRY, item == nullptr || XtIsSensitive(item));
  }
  menu->PopupForCards(event);
}

bool CAddrBookWindow::CanPaste() { return m_view != nullptr && m_frame->IsWritable(); }

void CAddrBookWindow::Paste() {
  if (!CanPaste()) return;
  // A local copy of the id, since the paste takes a pointer. BeginCreating and EndCreating must
  // stay a pair around it: between them the view notes the new cards, whose topmost row is
  // selected afterwards.
  VELAPI_xAddressBookId book = GetAddressBookId();
  // The pane's edit is written first; the new entries' folders open.
  m_view->BeginCreating();
  ClipboardPasteCards(&book);
  m_view->EndCreating();
}

void CAddrBookWindow::Print() {
  if (m_view != nullptr && m_goneTimer == 0) m_view->Print(GetShell());
}

// The result is 1 only for kABCommitDetails and says that the commit was run, not that the write
// succeeded; the other commands, and a window whose book is gone, give 0.
int CAddrBookWindow::Operation(WindowOp op, int argument) {
  if (m_view == nullptr || m_goneTimer != 0 || !m_frame->HasAddressBook()) return 0;
  switch (op) {
    case WindowOp::kABNewEntry:
      m_view->OpenEntry(nullptr);
      return 0;
    case WindowOp::kABOpenAllFolders:
      m_view->OpenAllFolders();
      return 0;
    case WindowOp::kABCloseAllFolders:
      m_view->CloseAllFolders();
      return 0;
    case WindowOp::kABOpenSettings:
      EditSettings(static_cast<uint32_t>(argument));
      return 0;
    case WindowOp::kABGotoNextBookmark:
      m_view->GetListBox()->GoToNextBookmark();
      return 0;
    case WindowOp::kABSetFilter:
      SetFilter();
      return 0;
    case WindowOp::kABRemoveFilter:
      RemoveFilter();
      return 0;
    case WindowOp::kABShowDetails:
      m_view->ShowDetails();
      return 0;
    case WindowOp::kABHideDetails:
      m_view->HideDetails();
      return 0;
    case WindowOp::kABCommitDetails:
      m_view->CommitDetails();
      return 1;
    default:
      return 0;
  }
}

void CAddrBookWindow::EditSettings(uint32_t command) {
  if (m_view == nullptr) return;
  KDR_ADBOOK_PREFSFLAGS flags;
  if (CABSettingsDialog::Run(CWindowCore::GetActiveShell(), m_frame->GetPrefs(), flags,
                             m_frame->GetAddressBookRecord(), command) != 1)
    return;
  // Made after the dialog has returned, so the busy cursor covers only the work on the rows.
  CBusyCursor busy;
  m_view->ApplySettings(flags);
}

void CAddrBookWindow::SetFilter() {
  if (m_view == nullptr) return;
  // Stays 0 when the dialog fails inside Guarded, so a failure leaves the rows alone just as an
  // unchanged filter does.
  int changed = 0;
  m_view->Guarded("CAddrBookWindow", 10, [&] {
    changed = CAddrBookFilter::Run(CWindowCore::GetActiveShell(), m_frame->GetDatabase(),
                                   m_frame->GetFilter());
  });
  if (changed == 0) return;
  ApplyFilter();
}

void CAddrBookWindow::RemoveFilter() {
  if (m_view == nullptr) return;
  m_frame->GetFilter().Clear();
  ApplyFilter();
}

void CAddrBookWindow::ApplyFilter() {
  KDR_ADBOOK_PREFSFLAGS flags;
  flags.Flags[kFlagFilter] = 1;
  CBusyCursor busy;
  m_view->ApplySettings(flags);
  // The entry in the pane may not pass the new filter, so it is covered; its edits are kept.
  m_view->ShowNoSelection();
}

void CAddrBookWindow::DeleteWindow() {
  // The pane's edit is written while the view still exists, before the base class closes the
  // window.
  if (m_view != nullptr && m_goneTimer == 0 && m_frame->HasAddressBook()) m_view->CommitDetails();
  CWindow::DeleteWindow();
}

void CAddrBookWindow::GetViewState(int16_t* first, int16_t* second) {
  if (m_view == nullptr) {
    CWindow::GetViewState(first, second);
    return;
  }
  if (first != nullptr) *first = static_cast<int16_t>(GetAddressBookId().number);
  if (second != nullptr) *second = static_cast<int16_t>(m_view->GetListPaneWidth());
}

// Appends this window's pane state to the section. With Count at 2, a shown pane beside a list of
// width 450 is written as Window2 = "1,450" and Count becomes 3. This method only ever adds, so
// each window saved takes the next number.
void CAddrBookWindow::SaveDetailsState() {
  CApplicationBase* app = CApplicationBase::GetApplication();
  CMotifProfile* profile = app != nullptr ? app->GetProfile() : nullptr;
  if (profile == nullptr || m_view == nullptr) return;
  profile->SetSection("ABDETAILS");
  const uint16_t count = profile->GetUShort("Count", 0);
  char key[32], value[64];
  std::snprintf(key, sizeof key, "Window%hu", count);
  std::snprintf(value, sizeof value, "%d,%lu", m_view->IsDetailsShown() ? 1 : 0,
                static_cast<unsigned long>(m_view->GetListPaneWidth()));
  profile->WriteString(key, value);
  profile->SetUShort("Count", static_cast<uint16_t>(count + 1));
}

void CAddrBookWindow::AddressBookGone() {
  // The book is gone: nothing of it is written any more.
  if (m_view != nullptr) m_view->DropDetails();
  if (m_goneTimer != 0) return;
  // The call can come from the view's own onBookGone, and closing the window there could destroy
  // the view while its callback runs. The zero timeout waits until control is back in the event
  // loop. A second notice finds the timer set and starts no other.
  m_goneTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(GetMainForm()), 0, GoneLater, this);
}

void CAddrBookWindow::GoneLater(XtPointer client, XtIntervalId*) {
  auto* self = static_cast<CAddrBookWindow*>(client);
  // Xt has already removed a timeout that fired, so the id is cleared before the destructor could
  // remove it again. DeleteWindow comes last, as the window may not outlive it.
  self->m_goneTimer = 0;
  self->DeleteWindow();
}

void CAddrBookWindow::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kWinMsgAddressBookDeleted) {
    const auto* book = reinterpret_cast<const VELAPI_xAddressBookId*>(param);
    const VELAPI_xAddressBookId shown = GetAddressBookId();
    // Number and node must both match: the same number on another node is a different book.
    if (book != nullptr && book->number == shown.number && book->node == shown.node)
      AddressBookGone();
    return;
  }
  // 21: the list's selection changed; 22 and 26: it has none, or no rows.
  CAddrBookListBox* list = m_view != nullptr ? m_view->GetListBox() : nullptr;
  // The cast to CAgendaObject matters: with several base classes, the list's address can differ by
  // base, and the comparison needs the same one the sender used.
  if (list != nullptr && param == reinterpret_cast<uintptr_t>(static_cast<CAgendaObject*>(list))) {
    if (message == 21) {
      SetCurrentObject(list);
      SetFocusTextWidget(nullptr);
      return;
    }
    if (message == 22 || message == 26) {
      SetCurrentObject(nullptr);
      m_view->CoverDetails();
      return;
    }
  }
  if (message == kWinMsgSave && m_view != nullptr) {
    // The edit is skipped once the book is gone, but the pane's state is still saved, and the
    // message goes on to the base class.
    if (m_goneTimer == 0 && m_frame->HasAddressBook()) m_view->CommitDetails();
    SaveDetailsState();
  }
  CWindow::ListenToMessage(message, param);
}

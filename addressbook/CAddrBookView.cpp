// The tree list of an address-book window.
#include "addressbook/CAddrBookView.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Paned.h>
#include <Xm/Xm.h>
#include <X11/IntrinsicP.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "addressbook/CABDetailsPane.h"
#include "addressbook/CAddBookEntryDlg.h"
#include "addressbook/CAddrBookPrintHooks.h"
#include "addressbook/core/KDR_ABCardTransfer.h"
#include "addressbook/core/KDR_ABFilterShare.h"
#include "addressbook/core/KDR_ABPagePersonal.h"
#include "addressbook/core/KDR_AdBookPrefs.h"
#include "app/CApplication.h"
#include "data/KDR_ABSubRec.h"
#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_abentry.h"
#include "platform/epak/epak.h"
#include "platform/grid/XmLTree.h"
#include "print/options/KDR_PagesToPrint.h"
#include "ui/CAlert.h"
#include "ui/CClipboard.h"

namespace {

const char kModule[] = "CAddrBookView";

KDR_AddrBookFolder* AsAB(KDR_Folder* folder) { return static_cast<KDR_AddrBookFolder*>(folder); }

// The tree list's broadcast of rows selected.
constexpr uint32_t kMsgSelection = 21;

// The entry of a row, or null for a folder or the blank row.
const VELAPI_xFHId* EntryIdOf(KDR_Folder* folder) {
  if (folder == nullptr || AsAB(folder)->GetKind() != KDR_ABFOLDER_ENTRY) return nullptr;
  auto* row = static_cast<KDR_ABEntryFolder*>(folder);
  // A deleted entry's row, until the rows are made again.
  if (row->IsGone()) return nullptr;
  return &row->GetEntry()->GetRecordRef()->xABEntryId;
}

}  // namespace

CAddrBookView::EntryDialogRunner CAddrBookView::s_runEntryDialog = &CAddBookEntryDlg::Run;

// --- The tree list ----------------------------------------------------------------------------

CAddrBookListBox::CAddrBookListBox(CAddrBookView* view)
    : CFolderListBox(0, false, false, false), m_view(view) {}

void CAddrBookListBox::SetUpTree(Widget tree) {
  XtVaSetValues(tree, XmNuserData, static_cast<XtPointer>(static_cast<CPopupHost*>(this)),
                nullptr);
  auto* app = dynamic_cast<CApplication*>(CApplicationBase::GetApplication());
  XtTranslations translations = app != nullptr ? app->GetAddrBookViewTranslations() : nullptr;
  if (translations != nullptr) XtOverrideTranslations(tree, translations);
}

DragObjectList* CAddrBookListBox::GetDragObjectList() {
  std::unique_ptr<KDR_TArray<VELAPI_xFHId>> cards(GetSelectedCards());
  return cards ? KDR_ABCardTransfer::MakeDragList(*cards) : nullptr;
}

int CAddrBookListBox::GetExportTargets(Display* display, const char*, const KDR_DragObject*,
                                       Atom* targets) {
  targets[0] = XInternAtom(display, "VCARD", False);
  targets[1] = XA_STRING;
  return 2;
}

int CAddrBookListBox::GetImportTargets(Widget w, Atom* atoms) {
  atoms[0] = XInternAtom(XtDisplay(w), "VCARD", False);
  atoms[1] = XA_STRING;
  return 2;
}

void CAddrBookListBox::GetTargetAddressBook(VELAPI_xAddressBookId& book) {
  book = m_view->GetABFrame()->GetAddressBookId();
}

void CAddrBookListBox::OnDragOver(Widget w, XtPointer client, XmDragProcCallbackStruct* call) {
  CDrop::OnDragOver(w, client, call);
  if (call == nullptr) return;
  m_pendingOperation = call->operation;
  // A book that became read-only or went takes nothing.
  if (!m_view->GetABFrame()->HasAddressBook() || !m_view->GetABFrame()->IsWritable())
    call->dropSiteStatus = XmINVALID_DROP_SITE;
}

bool CAddrBookListBox::AcceptHelpDrop(Widget, Atom) {
  return KDR_ABCardTransfer::AcceptHelpDrop(m_pendingOperation);
}

void CAddrBookListBox::BeforeImport() { m_view->BeginCreating(); }

void CAddrBookListBox::AfterImport() { m_view->EndCreating(); }

void CAddrBookListBox::MakeDropSite(bool writable) {
  // Decided at the first build only: a list made for a read-only book
  // never becomes a drop site, and a registered one stays.
  if (m_dropSiteDecided || GetGrid() == nullptr) return;
  m_dropSiteDecided = true;
  if (!writable) return;
  RegisterDropSite(GetGrid(), m_view->GetABFrame()->GetOwnerId());
  m_dropSite = true;
}

void CAddrBookListBox::LayOutColumns(uint32_t width) {
  KDR_AddrBookFrame* frame = m_view->GetABFrame();
  const uint16_t count = frame->GetColumnCount();
  // Each shown column keeps 75 pixels at least.
  SetMinimumWidth(75u * count);
  for (uint16_t c = 0; c < kColumns; ++c) {
    if (c >= count) {
      SetColumn(c, "", 0, 0);
      continue;
    }
    KDR_String title;
    KDR_AdBookPrefs::GetColumnName(title, frame->GetColumnId(c), frame->GetAddressBookRecord());
    // The columns share the width evenly, the shares adding up to 100.
    const uint16_t share = static_cast<uint16_t>((c + 1) * 100 / count - c * 100 / count);
    SetColumn(c, title, share, frame->GetColumnId(c));
  }
  SetTotalWidth(width);
  const int16_t key = frame->GetSortKey(0);
  SetSortColumn(key >= 0 && key < count ? key : -1);
}

bool CAddrBookListBox::NeedsDefaultIcon(KDR_Folder* folder) {
  return AsAB(folder)->GetKind() == KDR_ABFOLDER_BLANK;
}

void CAddrBookListBox::OnActivate(KDR_Folder* folder) {
  m_view->Guarded(kModule, 10, [&] { folder->DoActionIfAllowed(KDR_ACTION_OPEN); });
}

void CAddrBookListBox::OnEmptyDoubleClick() {
  if (m_view->GetABFrame()->IsWritable()) m_view->OpenEntry(nullptr);
}

void CAddrBookListBox::OnHeadingClick(uint16_t column) {
  KDR_AddrBookFrame* frame = m_view->GetABFrame();
  if (column >= frame->GetColumnCount()) return;
  if (frame->MakePrimarySortKey(column) == 0) return;
  SetSortColumn(column);
  // The pane's edit is written before its row is made again.
  m_view->CommitDetails();
  // Without folders the root holds the entries' rows.
  if (frame->GetUseFolders() == 0) {
    m_view->SortRootRows();
    return;
  }
  m_view->Guarded(kModule, 20, [&] {
    KDR_AddrBookFolder* root = m_view->GetRoot();
    if (root == nullptr) return;
    // Each open folder orders its rows again.
    std::vector<KDR_Folder*> open;
    for (KDR_Folder* c = root->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
      if (c->IsExpanded()) open.push_back(c);
    // Thawed also when a folder fails to open again.
    struct Frozen {
      CAddrBookListBox* list;
      explicit Frozen(CAddrBookListBox* l) : list(l) { list->Freeze(); }
      ~Frozen() { list->Thaw(); }
    } frozen(this);
    for (KDR_Folder* f : open) {
      f->Collapse();
      f->Expand();
    }
  });
}

void CAddrBookListBox::OnIconClick(KDR_Folder* folder) {
  m_view->Guarded(kModule, 30, [&] {
    if (folder->CanDoAction(KDR_ACTION_BOOKMARK))
      folder->DoAction(KDR_ACTION_BOOKMARK);
    else if (folder->CanDoAction(KDR_ACTION_UNBOOKMARK))
      folder->DoAction(KDR_ACTION_UNBOOKMARK);
  });
}

uint32_t CAddrBookListBox::CountSelectedEntries() {
  uint32_t count = 0, wanted = 0;
  std::unique_ptr<KDR_Folder*[]> selected(GetSelectedFolders(count));
  for (uint32_t i = 0; i < count && selected; ++i) {
    auto* folder = AsAB(selected[i]);
    if (folder->GetKind() == KDR_ABFOLDER_ENTRY) {
      // An entry of a selected group counts with its group.
      KDR_Folder* parent = folder->GetParent();
      if (parent == nullptr || parent->IsRoot() || !AsAB(parent)->IsMarked()) ++wanted;
    } else if (folder->GetKind() == KDR_ABFOLDER_GROUP)
      wanted += static_cast<KDR_ABGroupFolder*>(folder)->GetEntryCount();
  }
  return wanted;
}

void CAddrBookListBox::DeleteSelection() {
  KDR_AddrBookFrame* frame = m_view->GetABFrame();
  uint32_t count = 0;
  std::unique_ptr<KDR_Folder*[]> selected(GetSelectedFolders(count));
  if (count == 0 || !frame->IsWritable()) return;
  bool group = false;
  for (uint32_t i = 0; i < count; ++i)
    if (AsAB(selected[i])->GetKind() == KDR_ABFOLDER_GROUP) group = true;
  const uint16_t question = group ? (count == 1 ? 22804 : 22798) : 22619;
  KDR_String message;
  message.FormatMessage(question, frame->GetAddressBookName().GetBuffer());
  m_view->CommitDetails();
  if (ShowMessageBox(3, message, static_cast<uint16_t>(0)) != 0) return;
  m_view->WithoutDetails(
      [&] { m_view->Guarded(kModule, 80, [&] { CFolderListBox::DeleteSelection(); }); });
}

void CAddrBookListBox::DuplicateSelection() {
  if (!m_view->GetABFrame()->IsWritable()) return;
  m_view->Guarded(kModule, 90, [&] {
    const uint32_t wanted = CountSelectedEntries();
    uint32_t allowed = 0;
    if (wanted == 0 || !m_view->CheckEntryLimit(wanted, allowed)) return;
    uint32_t count = 0, made = 0;
    std::unique_ptr<KDR_Folder*[]> selected(GetSelectedFolders(count));
    KDR_BusyScope busy;
    for (uint32_t i = 0; i < count && made < allowed; ++i) {
      auto* folder = AsAB(selected[i]);
      if (!folder->CanDoAction(KDR_ACTION_COPY)) continue;
      if (folder->GetKind() == KDR_ABFOLDER_GROUP) {
        made += static_cast<KDR_ABGroupFolder*>(folder)->DuplicateAll(allowed - made);
      } else if (folder->GetKind() == KDR_ABFOLDER_ENTRY) {
        KDR_Folder* parent = folder->GetParent();
        if (parent != nullptr && !parent->IsRoot() && AsAB(parent)->IsMarked()) continue;
        folder->SetNotify(false);
        folder->DoAction(KDR_ACTION_COPY);
        folder->SetNotify(true);
        ++made;
      }
    }
    KDR_Database* db = m_view->GetABFrame()->GetDatabase();
    if (db != nullptr && db->GetSharedData() != nullptr) db->GetSharedData()->NotifyChanges(nullptr, false);
  });
}

void CAddrBookListBox::PrintSelection() { m_view->PrintSelection(); }

KDR_TArray<VELAPI_xFHId>* CAddrBookListBox::GetSelectedCards() {
  auto* cards = new KDR_TArray<VELAPI_xFHId>();
  m_view->Guarded(kModule, 140, [&] {
    uint32_t count = 0;
    std::unique_ptr<KDR_Folder*[]> selected(GetSelectedFolders(count));
    for (uint32_t i = 0; i < count && selected; ++i) {
      auto* folder = AsAB(selected[i]);
      if (folder->GetKind() == KDR_ABFOLDER_ENTRY) {
        // An entry of a selected folder comes with its folder.
        KDR_Folder* parent = folder->GetParent();
        if (parent != nullptr && !parent->IsRoot() && IsFolderSelected(parent)) continue;
        cards->Add(static_cast<KDR_ABEntryFolder*>(folder)->GetEntry()->GetRecordRef()->xABEntryId);
      } else if (folder->GetKind() == KDR_ABFOLDER_GROUP) {
        KDR_PrintABRow::Entries entries;
        folder->GetGroupEntries(entries);
        for (const auto& e : entries)
          if (e.second != nullptr) cards->Add(e.second->GetRecordRef()->xABEntryId);
      }
    }
  });
  return cards;
}

bool CAddrBookListBox::IsCardSelection() {
  uint32_t count = 0;
  std::unique_ptr<KDR_Folder*[]> selected(GetSelectedFolders(count));
  for (uint32_t i = 0; i < count && selected; ++i) {
    const uint32_t kind = AsAB(selected[i])->GetKind();
    if (kind == KDR_ABFOLDER_ENTRY || kind == KDR_ABFOLDER_GROUP) return true;
  }
  return false;
}

bool CAddrBookListBox::CanCopy() {
  uint32_t count = 0;
  std::unique_ptr<KDR_Folder*[]> selected(GetSelectedFolders(count));
  // Any selection but one holding the blank row, also none.
  for (uint32_t i = 0; i < count && selected; ++i)
    if (AsAB(selected[i])->GetKind() == KDR_ABFOLDER_BLANK) return false;
  return true;
}

void CAddrBookListBox::CopySelection() {
  std::unique_ptr<KDR_TArray<VELAPI_xFHId>> cards(GetSelectedCards());
  if (cards && cards->GetSize() != 0) ClipboardCopyCards(*cards);
}

void CAddrBookListBox::BookmarkSelection(bool on) {
  if (!m_view->GetABFrame()->IsWritable()) return;
  const uint32_t action = on ? KDR_ACTION_BOOKMARK : KDR_ACTION_UNBOOKMARK;
  m_view->Guarded(kModule, 100, [&] {
    uint32_t count = 0;
    std::unique_ptr<KDR_Folder*[]> selected(GetSelectedFolders(count));
    for (uint32_t i = 0; i < count && selected; ++i) {
      auto* folder = AsAB(selected[i]);
      KDR_Folder* parent = folder->GetParent();
      if (parent != nullptr && !parent->IsRoot() && AsAB(parent)->IsMarked()) continue;
      if (!folder->CanDoAction(action)) continue;
      folder->SetNotify(false);
      folder->DoAction(action);
      folder->SetNotify(true);
    }
    KDR_Database* db = m_view->GetABFrame()->GetDatabase();
    if (db != nullptr && db->GetSharedData() != nullptr) db->GetSharedData()->NotifyChanges(m_view, false);
  });
}

bool CAddrBookListBox::CanAddBookmark() { return AnySelectedCanDo(KDR_ACTION_BOOKMARK); }

bool CAddrBookListBox::CanRemoveBookmark() { return AnySelectedCanDo(KDR_ACTION_UNBOOKMARK); }

bool CAddrBookListBox::AnySelectedCanDo(uint32_t action) {
  bool can = false;
  m_view->Guarded(kModule, 210, [&] {
    uint32_t count = 0;
    std::unique_ptr<KDR_Folder*[]> selected(GetSelectedFolders(count));
    for (uint32_t i = 0; i < count && selected && !can; ++i)
      can = selected[i]->CanDoAction(action);
  });
  return can;
}

bool CAddrBookListBox::CanGoToNextBookmark() {
  int count = 0;
  std::unique_ptr<int[]> rows(GetSelectedRows(count));
  return count == 1;
}

void CAddrBookListBox::GoToNextBookmark() {
  int selectedCount = 0;
  std::unique_ptr<int[]> rows(GetSelectedRows(selectedCount));
  if (selectedCount > 1) return;
  const uint32_t total = GetRowCount();
  if (total == 0) return;
  const bool wrap = selectedCount == 1;
  const uint32_t selected = wrap ? static_cast<uint32_t>(rows[0]) : 0;
  const uint32_t start = wrap ? selected + 1 : 0;
  for (uint32_t n = 0; n < total; ++n) {
    uint32_t row = start + n;
    if (row >= total) {
      // Past the last row: on from the top only when a row was selected.
      if (!wrap) return;
      row -= total;
    }
    if (wrap && row == selected) return;
    auto* folder = AsAB(GetRowFolder(row));
    if (folder == nullptr || folder->GetKind() != KDR_ABFOLDER_ENTRY) continue;
    if (!static_cast<KDR_ABEntryFolder*>(folder)->GetEntry()->IsBookmarked()) continue;
    ClearSelection();
    SelectRow(row);
    return;
  }
}

const VELAPI_AddressBook* CAddrBookListBox::GetShownBook() {
  return &m_view->GetABFrame()->GetAddressBookRecord();
}

std::vector<uint32_t> CAddrBookListBox::GetShownColumns() {
  KDR_AddrBookFrame* frame = m_view->GetABFrame();
  std::vector<uint32_t> columns;
  for (uint32_t c = 0; c < frame->GetColumnCount(); ++c) columns.push_back(frame->GetColumnId(c));
  return columns;
}

std::vector<uint32_t> CAddrBookListBox::GetPrefsColumns() { return GetShownColumns(); }

void CAddrBookListBox::GetColumnName(uint32_t column, KDR_String& name) {
  KDR_AdBookPrefs::GetColumnName(name, column, m_view->GetABFrame()->GetAddressBookRecord());
}

void CAddrBookListBox::GetColumnText(KDR_ABSubRec* entry, uint32_t column, KDR_String& text) {
  text = "";
  if (entry != nullptr) KDR_AdBookPrefs::GetColumnText(text, column, *entry->GetRecordRef());
}

void CAddrBookListBox::GetDisplayName(KDR_ABSubRec* entry, KDR_String& name) {
  name = "";
  if (entry != nullptr) KDR_AdBookPrefs::FormatFullName(*entry->GetRecordRef(), name);
}

void CAddrBookListBox::Operation(ViewOp op) {
  switch (op) {
    case ViewOp::kEdit:
      m_view->Guarded(kModule, 110, [&] { OpenSelection(); });
      break;
    case ViewOp::kDuplicate:
      DuplicateSelection();
      break;
    case ViewOp::kPrint:
      PrintSelection();
      break;
    case ViewOp::kBookmark:
      BookmarkSelection(true);
      break;
    case ViewOp::kRemoveBookmark:
      BookmarkSelection(false);
      break;
    default:
      break;
  }
}

namespace {

// The window of `pane` made larger, within the screen, by what `content`
// (placed in the pane with 10 pixels to spare on its right and below)
// lacks of its own size: the details pane, shown in a window sized for the
// list alone, would cut its pages.
void GrowWindowToFit(Widget pane, Widget content) {
  Widget shell = pane;
  while (shell != nullptr && !XtIsShell(shell)) shell = XtParent(shell);
  if (shell == nullptr || content == nullptr || !XtIsRealized(shell)) return;
  XtWidgetGeometry wanted{};
  XtQueryGeometry(content, nullptr, &wanted);
  Position x = 0, y = 0;
  Dimension paneWidth = 0, paneHeight = 0, shellWidth = 0, shellHeight = 0;
  XtVaGetValues(content, XmNx, &x, XmNy, &y, nullptr);
  XtVaGetValues(pane, XmNwidth, &paneWidth, XmNheight, &paneHeight, nullptr);
  XtVaGetValues(shell, XmNwidth, &shellWidth, XmNheight, &shellHeight, nullptr);
  const int spare = 10;
  const int addWidth = x + wanted.width + spare - paneWidth;
  const int addHeight = y + wanted.height + spare - paneHeight;
  if (addWidth <= 0 && addHeight <= 0) return;
  Screen* screen = XtScreen(shell);
  const int width = std::min(shellWidth + std::max(addWidth, 0), WidthOfScreen(screen));
  const int height = std::min(shellHeight + std::max(addHeight, 0), HeightOfScreen(screen));
  XtVaSetValues(shell, XmNwidth, static_cast<Dimension>(width), XmNheight,
                static_cast<Dimension>(height), nullptr);
}

}  // namespace

// --- The view ---------------------------------------------------------------------------------

CAddrBookView::CAddrBookView(Widget parent, KDR_AddrBookFrame* frame, int listWidth)
    : KDR_AddrBookView(frame), m_frame(frame), m_list(this),
      m_listWidth(listWidth < 0 ? 450 : listWidth) {
  m_base = XtVaCreateWidget("CAddrBookView", xmFrameWidgetClass, parent, nullptr);
  Arg args[3];
  Cardinal n = 0;
  XtSetArg(args[n], XmNorientation, XmHORIZONTAL), ++n;
  XtSetArg(args[n], const_cast<char*>("refigureMode"), True), ++n;
  XtSetArg(args[n], xi::NallowResize, True), ++n;
  Widget split = XiCreatePaned(m_base, "split_vertical", args, n);
  m_listForm = XtVaCreateManagedWidget("addBookListBoxForm", xmFormWidgetClass, split,
                                       XmNpaneMinimum, 20, XmNwidth, m_listWidth, nullptr);
  m_tree = XmLCreateTree(m_listForm, const_cast<char*>("AddBookTree"), nullptr, 0);
  XtVaSetValues(m_tree, xml::res::selectionPolicy, xml::SelectMultipleRow, XmNtopAttachment,
                XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  XtManageChild(m_tree);
  m_entryForm = XtVaCreateManagedWidget("addBookEntryForm", xmFormWidgetClass, split,
                                        XmNpaneMinimum, 20, XmNwidth, 700, nullptr);
  m_details = new CABDetailsPane(m_entryForm, this);
  m_details->ShowEntry();
  XtManageChild(split);
  XtManageChild(m_base);
  HideDetails();
  m_list.AddListener(this);
  m_list.SetGrid(m_tree);
  m_list.InitGrid();
  m_list.SetUpTree(m_tree);
  XtVaSetValues(m_tree, xml::res::columns, static_cast<int>(m_frame->GetColumnCount()), nullptr);
  SetEventsInterest(true);
  SetABEntriesInterest(true);
  SetAddressBooksInterest(true);
}

CAddrBookView::~CAddrBookView() {
  if (m_rebuild != 0) XtRemoveTimeOut(m_rebuild);
  m_list.RemoveListener(this);
  // The details pane's widgets go as one tree before its controls: taken
  // one by one while the window's shell goes in the same dispatch, the
  // form of the name fields would sort its children again over
  // attachments to a field already freed.
  if (m_entryForm != nullptr && !m_entryForm->core.being_destroyed) XtDestroyWidget(m_entryForm);
  m_entryForm = nullptr;
  delete m_details;
  m_details = nullptr;
  DropTree();
}

void CAddrBookView::HideDetails() {
  if (!m_detailsShown) return;
  m_listWidth = GetListPaneWidth();
  XtUnmanageChild(m_entryForm);
  m_detailsShown = false;
}

void CAddrBookView::ShowDetails() {
  if (m_detailsShown) return;
  XtManageChild(m_entryForm);
  XtVaSetValues(m_listForm, XmNwidth, static_cast<Dimension>(m_listWidth), nullptr);
  m_detailsShown = true;
  GrowWindowToFit(m_entryForm, m_details->GetTabStack());
  // The pane opens on the selected row's entry.
  RefreshDetails();
}

int CAddrBookView::GetListPaneWidth() const {
  if (!m_detailsShown) return m_listWidth;
  Dimension width = 0;
  XtVaGetValues(m_listForm, XmNwidth, &width, nullptr);
  return width;
}

void CAddrBookView::ListenToMessage(uint32_t message, uintptr_t) {
  // Rows selected: the pane follows them. An emptied selection or list is
  // the window's: the pane keeps its entry under "No Selection".
  if (message == kMsgSelection) RefreshDetails();
}

void CAddrBookView::CoverDetails() {
  // The selection the view empties on its way to selecting a row again is
  // no selection the user emptied.
  if (m_selecting || m_committing || m_details == nullptr) return;
  m_details->SetCovered(true);
}

bool CAddrBookView::SelectDetailsRow() {
  const VELAPI_xFHId& shown = m_details->GetEntryId();
  const bool isNew = m_details->IsNew();
  const uint32_t total = m_list.GetRowCount();
  for (uint32_t row = 0; row < total; ++row) {
    KDR_Folder* folder = m_list.GetRowFolder(row);
    if (isNew) {
      if (folder == nullptr || AsAB(folder)->GetKind() != KDR_ABFOLDER_BLANK) continue;
    } else {
      const VELAPI_xFHId* id = EntryIdOf(folder);
      if (id == nullptr || !xABEntryIdIsEqual(id, &shown)) continue;
    }
    const bool selecting = m_selecting;
    m_selecting = true;
    m_list.ClearSelection();
    m_list.SelectRow(row);
    m_selecting = selecting;
    return true;
  }
  return false;
}

void CAddrBookView::RefreshDetails() {
  if (m_selecting || m_committing || m_details == nullptr) return;
  // The pane follows the selection again: no label over its entry.
  m_details->SetCovered(false);
  VELAPI_xFHId selected{};
  const VELAPI_xFHId* id = nullptr;
  uint32_t count = 0;
  std::unique_ptr<KDR_Folder*[]> folders(m_list.GetSelectedFolders(count));
  if (count == 1 && folders && EntryIdOf(folders[0]) != nullptr) {
    selected = *EntryIdOf(folders[0]);
    id = &selected;
  }
  const bool blank = count == 1 && folders && AsAB(folders[0])->GetKind() == KDR_ABFOLDER_BLANK &&
                     m_frame->IsWritable();
  // The blank row selected again while its new entry is shown: the pane
  // keeps what is typed.
  if (blank && m_details->IsNew()) return;
  bool moved = false;
  m_committing = true;
  Guarded(kModule, 150, [&] {
    if (!blank) {
      moved = m_details->MoveTo(id, m_frame->GetAddressBookRecord(), m_frame->IsWritable());
      return;
    }
    // The blank row: the entry left is written first, then a new entry
    // when the book has room for one more.
    if (!m_details->Commit()) return;
    moved = true;
    uint32_t allowed = 0;
    KDR_Database* db = m_frame->GetDatabase();
    if (db != nullptr && CheckEntryLimit(1, allowed))
      m_details->ShowNew(m_frame->GetAddressBookRecord(), db->GetItemId());
    else
      m_details->Show(nullptr, m_frame->GetAddressBookRecord(), m_frame->IsWritable());
  });
  m_committing = false;
  NoteCreatedEntry();
  // The write failed: the entry stays shown with its edits, and its row
  // selected.
  if (!moved && m_details->HasEntry() &&
      (m_details->IsNew() || id == nullptr || !xABEntryIdIsEqual(id, &m_details->GetEntryId())))
    SelectDetailsRow();
}

bool CAddrBookView::CommitDetails() {
  if (m_details == nullptr || m_committing || !m_details->HasEntry()) return true;
  bool written = false;
  m_committing = true;
  Guarded(kModule, 160, [&] { written = m_details->Commit(); });
  m_committing = false;
  NoteCreatedEntry();
  return written;
}

bool CAddrBookView::SetBookmark(KDR_ABSubRec* entry, bool on) {
  KDR_Database* db = m_frame->GetDatabase();
  if (m_details == nullptr || db == nullptr || entry == nullptr || !m_details->HasEntry() ||
      m_details->IsNew() ||
      !xABEntryIdIsEqual(&entry->GetRecordRef()->xABEntryId, &m_details->GetEntryId()))
    return false;
  m_committing = true;
  Guarded(kModule, 220, [&] { m_details->SetBookmark(on, db->GetItemId()); });
  m_committing = false;
  return true;
}

void CAddrBookView::BeginCreating() {
  CommitDetails();
  m_creating = true;
  m_newEntryShown = false;
  m_noteCards = true;
  m_newCards.clear();
}

void CAddrBookView::EndCreating() {
  m_creating = false;
  m_noteCards = false;
  m_newEntryShown = false;
  RefreshDetails();
}

void CAddrBookView::NoteCreatedEntry() {
  VELAPI_xFHId id{};
  if (m_details != nullptr && m_details->TakeCreated(id)) ShowCreatedEntry(id);
}

void CAddrBookView::ShowCreatedEntry(const VELAPI_xFHId& id, bool select) {
  KDR_Database* db = m_frame->GetDatabase();
  if (db == nullptr || m_root == nullptr) return;
  KDR_AddrBookFolder* folder = nullptr;
  const bool read = Guarded(kModule, 180, [&] {
    VELAPI_AddressBookEntry record;
    ::ABEntryClear(&record);
    db->ABEntryGetById(id, record);
    folder = m_root->FolderFor(record);
  });
  if (!read) return;
  if (folder == nullptr) {
    KDR_String message;
    message.LoadString(22813);
    ShowMessageBox(0, message, static_cast<uint16_t>(0));
  } else if (folder != m_root) {
    // The rows made again for the new entry open its folder; when they
    // were made already (the entry dialog's own loop ran the pending
    // rebuild), it opens now.
    if (m_rebuild != 0)
      m_openLater.insert(static_cast<KDR_ABGroupFolder*>(folder)->GetLabel().GetBuffer());
    else if (!folder->IsExpanded())
      Guarded(kModule, 190, [&] { folder->Expand(); });
  }
  if (!select || folder == nullptr) return;
  if (m_rebuild != 0) {
    m_selectLater = true;
    m_selectLaterId = id;
  } else {
    SelectEntryRow(id);
  }
}

bool CAddrBookView::SelectEntryRow(const VELAPI_xFHId& id) {
  const uint32_t total = m_list.GetRowCount();
  for (uint32_t row = 0; row < total; ++row) {
    KDR_Folder* folder = m_list.GetRowFolder(row);
    const VELAPI_xFHId* shown = EntryIdOf(folder);
    if (shown == nullptr || !xABEntryIdIsEqual(shown, &id)) continue;
    // Selected as a click selects it: the window's selection commands and
    // the pane follow the row.
    m_list.ClearSelection();
    m_list.SelectRow(row);
    return true;
  }
  return false;
}

void CAddrBookView::DropDetails() {
  if (m_details != nullptr) m_details->Clear();
}

void CAddrBookView::WithoutDetails(const std::function<void()>& work) {
  CommitDetails();
  m_selecting = true;
  work();
  m_selecting = false;
  RefreshDetails();
}

void CAddrBookView::DropTree() {
  if (m_root == nullptr) return;
  KDR_AddrBookFolder* root = m_root;
  m_root = nullptr;
  root->SetNotify(false);
  // The rows go first, as one block (the selected ones let go with their
  // notices): taken out one by one, each would redraw the rows below it.
  m_list.ClearSelection();
  const uint32_t rows = m_list.GetRowCount();
  if (rows > 0) m_list.DeleteRows(0, rows - 1);
  try {
    delete root;
  } catch (int) {
  }
}

bool CAddrBookView::Guarded(const char* what, int label, const std::function<void()>& work) {
  // While work on the rows runs (the busy cursor lets time-outs through),
  // the rows are not made again under it.
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } depth(m_working);
  try {
    work();
    return true;
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(KDR_Except::s_file != nullptr ? KDR_Except::s_file : what, KDR_Except::s_line,
                  KDR_Except::s_code);
    else
      ReportInternalError(what, label);
    return false;
  }
}

int CAddrBookView::s_makingRows = 0;

namespace {

// The folders opened in one go take their shares of the filter's entries.
struct SharingFilter {
  KDR_AddrBookView* view;
  SharingFilter(KDR_AddrBookView* v, KDR_ABFilterShare* share) : view(v) {
    view->SetFilterShare(share);
  }
  ~SharingFilter() { view->SetFilterShare(nullptr); }
  SharingFilter(const SharingFilter&) = delete;
  SharingFilter& operator=(const SharingFilter&) = delete;
};

}  // namespace

void CAddrBookView::BuildTree(bool writeEdit) {
  // What the pane holds is written before its row goes (unless it is kept
  // under "No Selection"); the rows' going and coming leave the pane alone.
  if (writeEdit) CommitDetails();
  // The letter folders opened again read their entries into the cache
  // anew: that notice is no change for the other windows.
  struct MakingRows {
    MakingRows() { ++s_makingRows; }
    ~MakingRows() { --s_makingRows; }
  } makingRows;
  struct Holding {
    bool& flag;
    const bool before;
    explicit Holding(bool& f) : flag(f), before(f) { flag = true; }
    ~Holding() { flag = before; }
  };
  std::unique_ptr<Holding> holding(new Holding(m_selecting));
  std::set<std::string> open;
  if (m_root != nullptr)
    for (KDR_Folder* c = m_root->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
      if (c->IsExpanded() && AsAB(c)->GetKind() == KDR_ABFOLDER_GROUP)
        open.insert(static_cast<KDR_ABGroupFolder*>(c)->GetLabel().GetBuffer());
  // With "No Selection" in the pane, the selected rows are selected again
  // once made anew, and the pane follows them (with an entry shown, its row
  // is selected again).
  const bool noSelection =
      m_details != nullptr && (!m_details->HasEntry() || m_details->IsCovered());
  std::vector<VELAPI_xFHId> keptRows;
  bool keptBlank = false;
  if (m_root != nullptr && noSelection) {
    uint32_t count = 0;
    std::unique_ptr<KDR_Folder*[]> selected(m_list.GetSelectedFolders(count));
    for (uint32_t i = 0; selected && i < count; ++i) {
      if (const VELAPI_xFHId* id = EntryIdOf(selected[i])) keptRows.push_back(*id);
      keptBlank = keptBlank || AsAB(selected[i])->GetKind() == KDR_ABFOLDER_BLANK;
    }
  }
  m_list.Freeze();
  DropTree();
  // A book let go (deleted) shows no rows until its window closes.
  if (!m_frame->HasAddressBook()) {
    m_list.Thaw();
    return;
  }
  m_root = new KDR_AddrBookFolder(m_frame->GetDatabase(), this, &m_list);
  m_list.MakeDropSite(m_frame->IsWritable());
  open.insert(m_openLater.begin(), m_openLater.end());
  m_openLater.clear();
  KDR_AddrBookGrouping& grouping = m_frame->GetGrouping();
  for (uint32_t i = 0; m_frame->GetUseFolders() != 0 && i < grouping.GetGroupCount(); ++i) {
    KDR_ABGroupDef def;
    grouping.GetGroup(i, def);
    auto* group = new KDR_ABGroupFolder(m_frame->GetDatabase(), this, &m_list, def);
    m_root->AppendChild(group);
  }
  // The window's filter's entries are selected once, for the letter
  // folders opened below (or the letter groups) to share.
  auto share = std::make_unique<KDR_ABFilterShare>(m_frame->GetFilter(),
                                                   m_frame->GetAddressBookId());
  auto sharing = std::make_unique<SharingFilter>(this, share.get());
  // Without folders the root holds the book's entries that pass the
  // window's filter; every entry falls in one letter group.
  if (m_frame->GetUseFolders() == 0)
    Guarded(kModule, 45, [&] { m_root->LoadBookEntries(grouping, share.get()); });
  if (m_frame->IsWritable())
    m_root->AppendChild(new KDR_ABBlankFolder(m_frame->GetDatabase(), this, &m_list));
  m_root->SetSorted(true);
  m_root->SortChildren();
  for (KDR_Folder* c = m_root->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
    if (AsAB(c)->GetKind() != KDR_ABFOLDER_GROUP) continue;
    if (open.count(static_cast<KDR_ABGroupFolder*>(c)->GetLabel().GetBuffer()) == 0) continue;
    if (!Guarded(kModule, 40, [&] { c->Expand(); }) && c->IsExpanded()) c->Collapse();
  }
  sharing.reset();
  share.reset();
  m_list.Thaw();
  bool reselected = false;
  if (!keptRows.empty() || keptBlank) {
    const uint32_t total = m_list.GetRowCount();
    for (uint32_t row = 0; row < total; ++row) {
      KDR_Folder* folder = m_list.GetRowFolder(row);
      const VELAPI_xFHId* id = EntryIdOf(folder);
      bool kept = keptBlank && folder != nullptr && AsAB(folder)->GetKind() == KDR_ABFOLDER_BLANK;
      for (const VELAPI_xFHId& k : keptRows) kept = kept || (id != nullptr && xABEntryIdIsEqual(id, &k));
      if (kept) m_list.SelectRow(row);
      reselected = reselected || kept;
    }
  }
  holding.reset();
  if (noSelection) {
    // The entry under the label, written above, is let go; one whose edit
    // could not be written stays. The rows selected again show their entry
    // as rows selected with the pointer do.
    if (m_details->IsCovered() && !m_details->HasPendingEdit()) m_details->Clear();
    if (reselected && !m_details->HasEntry()) RefreshDetails();
  } else if (m_details != nullptr && m_details->IsNew()) {
    // The pane's entry: its row selected again and the entry read again
    // (another client may have changed it); an entry whose row is gone
    // leaves the pane, unless it holds an edit that could not be written.
    // A new entry with nothing typed yet: the blank row again.
    if (!SelectDetailsRow()) m_details->Clear();
  } else if (m_details != nullptr && m_details->HasEntry()) {
    const bool pending = m_details->HasPendingEdit();
    const VELAPI_xFHId shown = m_details->GetEntryId();
    if (SelectDetailsRow()) {
      if (!pending)
        Guarded(kModule, 170, [&] {
          m_details->Show(&shown, m_frame->GetAddressBookRecord(), m_frame->IsWritable());
        });
    } else if (!pending) {
      m_details->Clear();
    }
  }
  // A new entry of the entry dialog whose rows were still to be made.
  if (m_selectLater) {
    m_selectLater = false;
    SelectEntryRow(m_selectLaterId);
  }
  // Cards pasted or dropped: the topmost of their rows is the selection,
  // and the pane shows it.
  if (!m_newCards.empty()) {
    std::vector<VELAPI_xFHId> cards;
    cards.swap(m_newCards);
    const uint32_t total = m_list.GetRowCount();
    for (uint32_t row = 0; row < total; ++row) {
      const VELAPI_xFHId* id = EntryIdOf(m_list.GetRowFolder(row));
      if (id == nullptr) continue;
      const VELAPI_xFHId shown = *id;
      if (std::none_of(cards.begin(), cards.end(),
                       [&](const VELAPI_xFHId& c) { return xABEntryIdIsEqual(&c, &shown); }))
        continue;
      SelectEntryRow(shown);
      break;
    }
  }
}

void CAddrBookView::SetColumnHeadings() {
  Dimension width = 0;
  XtVaGetValues(m_tree, XmNwidth, &width, nullptr);
  m_list.LayOutColumns(width > 2 ? width - 2u : 0u);
  m_list.LayOutNow();
}

void CAddrBookView::ApplySettings(const KDR_ADBOOK_PREFSFLAGS& flags) {
  const uint32_t* f = flags.Flags;
  // The folder set-up: the tree is made again, headings and all.
  if (f[kFlagFolders] != 0 || m_root == nullptr) {
    SetColumnHeadings();
    BuildTree();
    return;
  }
  if (f[kFlagFilter] != 0) {
    // The pane's entry stays under "No Selection" with what is typed in
    // it, written when the user leaves it; the entry rows come back
    // unselected.
    if (m_frame->GetUseFolders() == 0) {
      // Without folders the root holds the entries: they are read again.
      DeselectEntryRows();
      CoverDetails();
      BuildTree(false);
    } else {
      // The open folders read their entries again through the filter.
      KDR_ABFilterShare share(m_frame->GetFilter(), m_frame->GetAddressBookId());
      SharingFilter sharing(this, &share);
      std::vector<KDR_Folder*> open;
      for (KDR_Folder* c = m_root->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
        if (c->IsExpanded() && AsAB(c)->GetKind() == KDR_ABFOLDER_GROUP) open.push_back(c);
      // The rows' going and coming leave the pane alone; the rows come
      // back unselected (the window then shows "No Selection").
      const bool selecting = m_selecting;
      m_selecting = true;
      m_list.Freeze();
      for (KDR_Folder* c : open)
        Guarded(kModule, 55, [&] {
          c->Collapse();
          c->Expand();
        });
      m_list.Thaw();
      m_selecting = selecting;
    }
    if (f[kFlagOrder] != 0 || f[kFlagTexts] != 0) SetColumnHeadings();
    return;
  }
  if (f[kFlagOrder] == 0 && f[kFlagTexts] == 0) return;
  SetColumnHeadings();
  m_list.Freeze();
  if (f[kFlagTexts] != 0) m_root->UpdateSubtreeRows();
  if (f[kFlagOrder] != 0) m_root->SortChildren();
  m_list.Thaw();
  // The pane's entry keeps its row selected wherever the row went (an
  // entry under "No Selection" has no selected row).
  if (f[kFlagOrder] != 0 && m_details != nullptr && m_details->HasEntry() &&
      !m_details->IsCovered())
    SelectDetailsRow();
}

void CAddrBookView::SortRootRows() {
  if (m_root == nullptr) return;
  // The selected rows stay selected in their new places, and the pane
  // follows them.
  uint32_t count = 0;
  std::unique_ptr<KDR_Folder*[]> selected(m_list.GetSelectedFolders(count));
  std::set<KDR_Folder*> kept;
  for (uint32_t i = 0; selected && i < count; ++i) kept.insert(selected[i]);
  const bool selecting = m_selecting;
  m_selecting = true;
  m_list.Freeze();
  m_root->SortChildren();
  m_list.Thaw();
  const uint32_t total = m_list.GetRowCount();
  for (uint32_t row = 0; row < total; ++row)
    if (kept.count(m_list.GetRowFolder(row)) != 0) m_list.SelectRow(row);
  m_selecting = selecting;
  RefreshDetails();
}

void CAddrBookView::ShowNoSelection() { CoverDetails(); }

void CAddrBookView::DeselectEntryRows() {
  uint32_t count = 0;
  std::unique_ptr<KDR_Folder*[]> selected(m_list.GetSelectedFolders(count));
  const bool selecting = m_selecting;
  m_selecting = true;
  for (uint32_t i = 0; selected && i < count; ++i)
    if (AsAB(selected[i])->GetKind() == KDR_ABFOLDER_ENTRY)
      m_list.SelectFolder(false, selected[i], true);
  m_selecting = selecting;
}

void CAddrBookView::OpenAllFolders() {
  if (m_root == nullptr) return;
  // With every folder closed the folders share one selection of the
  // filter's entries; an open folder's entries are not read again.
  bool anyOpen = false;
  for (KDR_Folder* c = m_root->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
    anyOpen = anyOpen || c->IsExpanded();
  KDR_ABFilterShare share(m_frame->GetFilter(), m_frame->GetAddressBookId());
  SharingFilter sharing(this, anyOpen ? nullptr : &share);
  m_list.Freeze();
  for (KDR_Folder* c = m_root->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
    if (c->IsExpandable() && !c->IsExpanded()) Guarded(kModule, 50, [&] { c->Expand(); });
  m_list.Thaw();
}

void CAddrBookView::CloseAllFolders() {
  if (m_root == nullptr) return;
  m_list.Freeze();
  for (KDR_Folder* c = m_root->GetFirstChild(); c != nullptr; c = c->GetNextSibling())
    if (c->IsExpanded()) Guarded(kModule, 60, [&] { c->Collapse(); });
  m_list.Thaw();
  // "No Selection" over the pane's entry, kept with what is typed in it
  // until the user leaves it.
  CoverDetails();
}

void CAddrBookView::GetNames(KDR_String& last, KDR_String& first) {
  last = "";
  first = "";
  if (m_details != nullptr) m_details->GetNames(last, first);
}

void CAddrBookView::OpenEntry(KDR_ABSubRec* entry) {
  KDR_Database* db = m_frame->GetDatabase();
  if (db == nullptr || !s_runEntryDialog) return;
  // A new entry starts from what is typed into the blank row, which the
  // pane keeps until the dialog makes the entry. Any other edit of the pane
  // is written first: the dialog reads the entry as the store holds it.
  const bool typed = entry == nullptr && m_details != nullptr && m_details->IsNew();
  if (!typed) CommitDetails();
  Guarded(kModule, 70, [&] {
    VELAPI_AddressBookEntry record;
    ::ABEntryClear(&record);
    uint32_t mode = 0;
    if (entry != nullptr) {
      db->ABEntryGetById(entry->GetRecordRef()->xABEntryId, record);
      mode = m_frame->IsWritable() ? 0 : 2;
    } else {
      if (!m_frame->IsWritable()) return;
      uint32_t allowed = 0;
      if (!CheckEntryLimit(1, allowed)) return;
      if (!typed || !m_details->CopyTypedNew(record)) {
        record.xAddressBookId = m_frame->GetAddressBookId();
        record.xItemId = db->GetItemId();
      }
      mode = 1;
    }
    m_creating = mode == 1;
    m_newEntryShown = false;
    const bool done = s_runEntryDialog(XtParent(m_tree), mode, record,
                                       m_frame->GetAddressBookRecord());
    // A cancelled New leaves nothing half made.
    m_creating = false;
    m_newEntryShown = false;
    if (done && mode == 1) {
      // The dialog made the blank row's entry: the pane's copy of it goes,
      // the blank row showing a fresh one.
      if (typed && m_details->IsNew())
        m_details->ShowNew(m_frame->GetAddressBookRecord(), db->GetItemId());
      // The rows show the new entry once they are made again (its letter
      // folder open), or the user hears that the settings hide it.
      ShowCreatedEntry(record.xABEntryId, true);
    }
  });
  // The dialog's writes reach the rows through the cache's notice.
}

void CAddrBookView::Print(Widget parent) {
  CAddrBookPrintHooks& hooks = CAddrBookPrintHooks::Get();
  if (!hooks.printView || m_root == nullptr) return;
  KDR_PagesToPrint request;
  request.SetAddressBookView(static_cast<KDR_FolderListBox*>(&m_list),
                             reinterpret_cast<uintptr_t>(&m_frame->GetPrefs()),
                             reinterpret_cast<uintptr_t>(static_cast<KDR_PrintABView*>(this)));
  Guarded(kModule, 120, [&] { hooks.printView(parent, &request, m_frame->GetAddressBookName()); });
}

void CAddrBookView::PrintSelection() {
  CAddrBookPrintHooks& hooks = CAddrBookPrintHooks::Get();
  uint32_t count = 0;
  std::unique_ptr<KDR_Folder*[]> selected(m_list.GetSelectedFolders(count));
  if (!hooks.printEntries || count == 0) return;
  KDR_PagesToPrint request;
  request.SetAddressBookEntries(static_cast<KDR_PrintABView*>(this),
                                reinterpret_cast<uintptr_t>(&m_frame->GetPrefs()));
  Guarded(kModule, 130, [&] { hooks.printEntries(XtParent(m_tree), &request); });
}

bool CAddrBookView::CheckEntryLimit(uint32_t wanted, uint32_t& allowed) {
  KDR_Database* db = m_frame->GetDatabase();
  if (db == nullptr) return false;
  uint32_t left = 0, maximum = 0;
  KDR_String kind;
  db->ABEntriesLeft(m_frame->GetAddressBookRecord(), left, maximum, kind);
  if (wanted <= left) {
    allowed = wanted;
    return true;
  }
  KDR_String message;
  if (left == 0) {
    message.FormatMessage(22742, kind.GetBuffer(), maximum);
    ShowMessageBox(2, message, static_cast<uint16_t>(0));
    return false;
  }
  message.FormatMessage(22741, wanted, maximum, kind.GetBuffer(), left);
  if (ShowMessageBox(3, message, static_cast<uint16_t>(0)) != 0) return false;
  allowed = left;
  return true;
}

void CAddrBookView::OpenFoldersOfNewEntries() {
  KDR_Database* db = m_frame->GetDatabase();
  KDR_SharedData* cache = db != nullptr ? db->GetSharedData() : nullptr;
  if (cache == nullptr || m_root == nullptr) return;
  Guarded(kModule, 200, [&] {
    uint32_t flags = 0;
    KDR_ABSubRec* entry = nullptr;
    for (uint32_t code = cache->ChangedABEntryFirst(flags, entry); code == 0;
         code = cache->ChangedABEntryNext(flags, entry)) {
      if ((flags & KDR_CHANGE_ADDED) == 0 || entry == nullptr) continue;
      KDR_AddrBookFolder* folder = m_root->FolderFor(entry);
      if (folder != nullptr && folder != m_root)
        m_openLater.insert(static_cast<KDR_ABGroupFolder*>(folder)->GetLabel().GetBuffer());
      if (folder != nullptr && m_noteCards) {
        VELAPI_xFHId id{};
        entry->GetEntryId(id);
        m_newCards.push_back(id);
      }
    }
  });
}

void CAddrBookView::LetGoOfDeletedEntries() {
  KDR_Database* db = m_frame->GetDatabase();
  KDR_SharedData* cache = db != nullptr ? db->GetSharedData() : nullptr;
  if (cache == nullptr) return;
  std::vector<VELAPI_xFHId> gone;
  uint32_t flags = 0;
  KDR_ABSubRec* entry = nullptr;
  for (uint32_t code = cache->ChangedABEntryFirst(flags, entry); code == 0 && entry != nullptr;
       code = cache->ChangedABEntryNext(flags, entry)) {
    if ((flags & KDR_CHANGE_DELETED) == 0) continue;
    VELAPI_xFHId id;
    entry->GetEntryId(id);
    gone.push_back(id);
  }
  if (gone.empty()) return;
  auto isGone = [&](const VELAPI_xFHId& id) {
    for (const VELAPI_xFHId& g : gone)
      if (xABEntryIdIsEqual(&g, &id)) return true;
    return false;
  };
  std::function<void(KDR_Folder*)> walk = [&](KDR_Folder* folder) {
    for (KDR_Folder* c = folder->GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
      if (AsAB(c)->GetKind() == KDR_ABFOLDER_ENTRY) {
        auto* row = static_cast<KDR_ABEntryFolder*>(c);
        if (row->GetEntry() != nullptr && isGone(row->GetEntry()->GetRecordRef()->xABEntryId))
          row->LetGoOfCachedEntry();
      }
      walk(c);
    }
  };
  if (m_root != nullptr) walk(m_root);
  // The pane's entry is gone: nothing is left to write it to.
  if (m_details != nullptr && m_details->HasEntry() && !m_details->IsNew() &&
      isGone(m_details->GetEntryId()))
    m_details->Clear();
}

void CAddrBookView::ABEntriesChanged(KDR_DataView* sender) {
  LetGoOfDeletedEntries();
  if (sender == this || m_root == nullptr || s_makingRows > 0) return;
  // Cards dropped or pasted here: their letter folders open.
  if (m_creating) OpenFoldersOfNewEntries();
  if (m_rebuild != 0) return;
  m_rebuild = XtAppAddTimeOut(XtWidgetToApplicationContext(m_tree), 0, RebuildLater, this);
}

bool CAddrBookView::OnAddressBooksChanged(KDR_DataView*) {
  if (!m_frame->IsAddressBookDeleted()) {
    if (onBookChanged) onBookChanged();
    return false;
  }
  if (onBookGone) onBookGone();
  return true;
}

void CAddrBookView::OnEventsChanged(KDR_DataView*) {
  if (m_details == nullptr || !m_details->HasEntry()) return;
  KDR_Database* db = m_frame->GetDatabase();
  KDR_SharedData* cache = db != nullptr ? db->GetSharedData() : nullptr;
  auto* personal = static_cast<KDR_ABPagePersonal*>(m_details->GetPage(KDR_AB_PAGE_PERSONAL));
  if (cache == nullptr || personal == nullptr) return;
  uint32_t flags = 0;
  KDR_Event* event = nullptr;
  for (uint32_t rc = cache->ChangedEventFirst(flags, event, 0); rc == 0 && event != nullptr;
       rc = cache->ChangedEventNext(flags, event, 0))
    if ((flags & KDR_CHANGE_DELETED) != 0) personal->UnlinkDeletedEvent(event->GetEventId());
}

void CAddrBookView::OnGenPrefsChanged(bool names, bool, bool shortDate, bool longDate, bool) {
  if (!(names || shortDate || longDate) || m_root == nullptr || m_rebuild != 0) return;
  m_rebuild = XtAppAddTimeOut(XtWidgetToApplicationContext(m_tree), 0, RebuildLater, this);
}

void CAddrBookView::RebuildLater(XtPointer client, XtIntervalId*) {
  auto* self = static_cast<CAddrBookView*>(client);
  self->m_rebuild = 0;
  if (self->m_working > 0) {
    self->m_rebuild = XtAppAddTimeOut(XtWidgetToApplicationContext(self->m_tree), 50, RebuildLater,
                                      self);
    return;
  }
  self->BuildTree();
}

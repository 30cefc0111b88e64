// CAddrBookView: the content of an address-book window: the tree list of
// the book's letter folders and entries (CAddrBookListBox on an XmLTree
// "AddBookTree"), its columns the window's shown columns. A double click
// on an entry opens the entry dialog; a click on a heading makes that
// column the first sort key; a click on a row's icon sets or removes the
// bookmark; a double click below the rows, or on the blank row of a
// writable book, runs the dialog for a new entry. Beside the list, in a
// paned window, the details pane (CABDetailsPane) shows the entry of the
// single selected entry row; what is typed there is written when the user
// selects another row, before the rows are made again, when the window
// closes and at exit. The blank row selected shows a new, empty entry in
// the pane (when the book has room for one more): what is typed there
// becomes an entry of the book when the user leaves it, Escape in the pane
// empties it again. A new entry the window's settings do not show is
// announced (22813); one that falls in a closed letter folder opens it.
//
// The middle button drags the selected rows out as cards ("VCARD" and
// STRING: vCard text). A writable book's tree takes dropped cards into
// the book, within the book's room; a read-only book's tree is no drop
// site.
//
// Every callback catches data-layer failures and reports them; the list
// goes on, and a folder that failed to open stays closed.
#ifndef QV_ADDRESSBOOK_CADDRBOOKVIEW_H
#define QV_ADDRESSBOOK_CADDRBOOKVIEW_H

#include <X11/Intrinsic.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "addressbook/core/KDR_AddrBookFolder.h"
#include "addressbook/core/KDR_AddrBookFrame.h"
#include "addressbook/core/KDR_AddrBookView.h"
#include "app/CommandHooks.h"
#include "lists/CFolderListBox.h"
#include "print/layouts/KDR_PrintSources.h"
#include "ui/CDrag.h"
#include "ui/CDrop.h"
#include "ui/CListener.h"

class CABDetailsPane;
class CAddrBookView;

class CAddrBookListBox : public CFolderListBox, public KDR_PrintABList, public CDrop, public CDrag {
 public:
  explicit CAddrBookListBox(CAddrBookView* view);
  // The drag and popup actions of the tree find the list through its
  // userData; the window's translations start them.
  void SetUpTree(Widget tree);
  void LayOutColumns(uint32_t width) override;
  bool NeedsDefaultIcon(KDR_Folder* folder) override;
  void OnActivate(KDR_Folder* folder) override;
  void OnEmptyDoubleClick() override;
  void OnHeadingClick(uint16_t column) override;
  void OnIconClick(KDR_Folder* folder) override;

  // The selection commands of the window: delete asks once for the rows,
  // duplicate stays within the book's room, the bookmark pair sets or
  // clears the rows' bookmarks.
  void DeleteSelection() override;
  void DuplicateSelection() override;
  void PrintSelection() override;
  // The selected entries as cards: an entry row's entry, a group folder's
  // entries (a new array, the caller's).
  KDR_TArray<VELAPI_xFHId>* GetSelectedCards() override;
  bool IsCardSelection() override;
  // No blank row among the selected rows (so also with none selected).
  bool CanCopy() override;
  void CopySelection() override;
  void BookmarkSelection(bool on);
  // The bookmark pair: some selected row takes the bookmark (or gives it
  // up); a group folder for its entries, in a writable book only.
  bool CanAddBookmark() override;
  bool CanRemoveBookmark() override;
  // Exactly one row selected.
  bool CanGoToNextBookmark() override;
  // Selects the next shown entry row with a bookmark after the selected
  // row, from the top after the last; nothing with several rows selected.
  void GoToNextBookmark();
  // A selection command the window's menu sends through the hooks.
  void Operation(ViewOp op);

  // Dragging: the selection's cards.
  KDR_DragObject* GetDragObject() override { return nullptr; }
  DragObjectList* GetDragObjectList() override;
  const char* GetDragTypeName() override { return "ADDRBOOK"; }
  int GetExportTargets(Display* display, const char* typeName, const KDR_DragObject* first,
                       Atom* targets) override;
  // Dropping: cards into the window's book.
  int GetImportTargets(Widget w, Atom* atoms) override;
  void GetTargetAddressBook(VELAPI_xAddressBookId& book) override;
  void OnDragOver(Widget w, XtPointer client, XmDragProcCallbackStruct* call) override;
  bool AcceptHelpDrop(Widget w, Atom target) override;
  void BeforeImport() override;
  void AfterImport() override;
  // At the list's first build the tree becomes a drop site when the book
  // is writable; later builds change nothing.
  void MakeDropSite(bool writable);
  bool IsDropSite() const { return m_dropSite; }

  // KDR_PrintABList: the window's book, columns and texts.
  KDR_FolderListBox* GetListBox() override { return this; }
  const VELAPI_AddressBook* GetShownBook() override;
  std::vector<uint32_t> GetShownColumns() override;
  std::vector<uint32_t> GetPrefsColumns() override;
  void GetColumnName(uint32_t column, KDR_String& name) override;
  void GetColumnText(KDR_ABSubRec* entry, uint32_t column, KDR_String& text) override;
  void GetDisplayName(KDR_ABSubRec* entry, KDR_String& name) override;

  // The entries the selected rows stand for: 1 an entry row (none when
  // its group is selected too), a group folder its entries.
  uint32_t CountSelectedEntries();

 private:
  bool AnySelectedCanDo(uint32_t action);

  CAddrBookView* m_view;
  bool m_dropSite = false;
  bool m_dropSiteDecided = false;
  // The operation of the drag over the tree (a copy, a move).
  uint8_t m_pendingOperation = 0;
};

class CAddrBookView : public KDR_AddrBookView, public KDR_PrintABView, public CListener {
 public:
  // `listWidth` is the list pane's width beside the details (-1: 450).
  CAddrBookView(Widget parent, KDR_AddrBookFrame* frame, int listWidth = -1);
  ~CAddrBookView() override;

  // The view's widget ("CAddrBookView"): the list and, beside it, the
  // details pane (hidden until ShowDetails).
  Widget GetWidget() const { return m_base; }
  Widget GetTree() const { return m_tree; }
  CABDetailsPane* GetDetails() const { return m_details; }
  // The details pane: hidden, the list fills the view; shown, the list
  // pane gets its former width back.
  void HideDetails();
  void ShowDetails();
  bool IsDetailsShown() const { return m_detailsShown; }
  int GetListPaneWidth() const;
  // Writes the details pane's pending edit, then shows the entry of the
  // single selected entry row (or "No Selection"). After a failed write
  // the entry stays shown and its row selected again.
  void RefreshDetails();
  // Writes the details pane's pending edit; false when the write failed.
  bool CommitDetails();
  // The bookmark of the entry the details pane shows, set or cleared by
  // the pane with the pane's edits (KDR_ABDetails::SetBookmark); false for
  // any other entry, which the row writes itself.
  bool SetBookmark(KDR_ABSubRec* entry, bool on) override;
  // Cards dropped or pasted are being created (the pane's edit written
  // first); then the pane shows the selection again: the topmost of the
  // new cards' rows, selected alone once the rows are made again.
  void BeginCreating();
  void EndCreating();
  // The book is gone: the pane forgets its entry without writing.
  void DropDetails();
  // Runs `work` (a deletion) with the pane's pending edit written first and
  // the selection's notices held; then shows the selection's entry.
  void WithoutDetails(const std::function<void()>& work);
  // The tree list's selection broadcasts.
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  CAddrBookListBox* GetListBox() { return &m_list; }
  KDR_AddrBookFolder* GetRoot() const { return m_root; }
  KDR_AddrBookFrame* GetABFrame() const { return m_frame; }

  // Makes the rows again: the letter folders (those open before open
  // again), the blank row of a writable book. The pane's pending edit is
  // written first unless `writeEdit` is false (kept under "No Selection").
  void BuildTree(bool writeEdit = true);
  // The window's rows (the view page) or the selected entries to the
  // print dialog through CAddrBookPrintHooks.
  void Print(Widget parent);
  void PrintSelection();
  KDR_PrintABList* GetPrintList() override { return &m_list; }
  // True when `wanted` entries may be added; `allowed` is then how many
  // (fewer after the user agreed to add only the first ones). The book's
  // room as the data layer counts it: a public book's own entries.
  bool CheckEntryLimit(uint32_t wanted, uint32_t& allowed);
  // After the view settings changed (the settings dialog's OK).
  // Acts on a change of the frame's settings by its flags: 4 the tree
  // made again; else 3 the open folders read again through the filter
  // (the headings set again when 1 or 2 is set too); else 2 the headings,
  // the row texts when 1 is set too, and the rows sorted again; else 1 the
  // headings and the row texts.
  void ApplySettings(const KDR_ADBOOK_PREFSFLAGS& flags);
  // The details pane shows "No Selection" (a new filter) over its entry,
  // kept with its edits until the user leaves it.
  void ShowNoSelection();
  // "No Selection" over the pane's entry, which stays with its edits until
  // the user leaves it (the list's selection emptied, the folders closed).
  // Not while the view itself changes the selection.
  void CoverDetails();
  void SetColumnHeadings();
  // Orders the rows under the root again (the window without folders), the
  // selection kept; the pane then shows the selection's entry.
  void SortRootRows();
  void OpenAllFolders();
  // Closes every open folder, then shows "No Selection" over the pane's
  // entry.
  void CloseAllFolders();
  // Runs `work` and reports a data-layer failure; false after one.
  bool Guarded(const char* what, int label, const std::function<void()>& work);

  // KDR_AddrBookView.
  void GetNames(KDR_String& last, KDR_String& first) override;
  void OpenEntry(KDR_ABSubRec* entry) override;
  bool IsCreatingEntry() override { return m_creating; }
  void MarkNewEntryShown() override { m_newEntryShown = true; }
  // Another view's or a row's change: the rows are made again once the
  // callback that changed the entries has returned. The notice of a window
  // that only makes its rows again (its open folders read their entries
  // anew) is none: two windows would otherwise make each other's rows
  // again without end.
  void ABEntriesChanged(KDR_DataView* sender) override;
  // A notice of the books: a shown book the cache marked deleted calls
  // onBookGone, and the frame lets the book go at once (the cache drops
  // it as the notice ends); any other calls onBookChanged (its name may
  // have changed).
  bool OnAddressBooksChanged(KDR_DataView* sender) override;
  // A daily note deleted in the agenda: the entry the details pane shows
  // drops its date's link to it.
  void OnEventsChanged(KDR_DataView* sender) override;
  // The name or date format changed: the rows are made again, with their
  // new texts in their new order.
  void OnGenPrefsChanged(bool names, bool resources, bool shortDate, bool longDate,
                         bool time) override;
  std::function<void()> onBookGone;
  std::function<void()> onBookChanged;
  void Rebuild() override { BuildTree(); }
  bool IsRebuildPending() const { return m_rebuild != 0; }

  // What the entry dialog runs on (tests replace it).
  using EntryDialogRunner = std::function<bool(Widget parent, uint32_t mode,
                                               VELAPI_AddressBookEntry& record,
                                               const VELAPI_AddressBook& book)>;
  static EntryDialogRunner s_runEntryDialog;

 private:
  void DropTree();
  // The selected entry rows deselected, the pane left alone (the blank
  // row and folders stay selected).
  void DeselectEntryRows();
  // The row of the entry the details pane shows (the blank row for a new
  // one), selected alone again.
  bool SelectDetailsRow();
  // After the pane created an entry: its letter folder opens when the rows
  // are made again; an entry the settings show nowhere is announced.
  void NoteCreatedEntry();
  // `select`: its row is also selected alone (now, or once the pending
  // rows are made), as for an entry made in the entry dialog.
  void ShowCreatedEntry(const VELAPI_xFHId& id, bool select = false);
  // Selects the row of entry `id` alone; false when no row shows it.
  bool SelectEntryRow(const VELAPI_xFHId& id);
  // The letter folders of the entries an entries notice reports new, and
  // the pasted or dropped cards among them.
  void OpenFoldersOfNewEntries();
  // During an entries notice: the rows and the pane let go of the entries
  // the notice deletes (the rows keep copies until they are made again).
  void LetGoOfDeletedEntries();
  static void RebuildLater(XtPointer client, XtIntervalId* id);

  KDR_AddrBookFrame* m_frame;
  XtIntervalId m_rebuild = 0;
  // Guarded work in progress (rebuilding waits for it).
  int m_working = 0;
  CAddrBookListBox m_list;
  Widget m_tree = nullptr;
  Widget m_base = nullptr;
  Widget m_listForm = nullptr;
  Widget m_entryForm = nullptr;
  CABDetailsPane* m_details = nullptr;
  int m_listWidth = 450;
  bool m_detailsShown = true;
  // Set while the view changes the selection or writes the pane itself.
  bool m_selecting = false;
  bool m_committing = false;
  KDR_AddrBookFolder* m_root = nullptr;
  bool m_creating = false;
  bool m_newEntryShown = false;
  // Set while some window makes its rows again.
  static int s_makingRows;
  // Letter folders to open when the rows are made again (new entries).
  std::set<std::string> m_openLater;
  // The entry whose row the next build selects (a new entry of the dialog).
  bool m_selectLater = false;
  VELAPI_xFHId m_selectLaterId{};
  // Set while cards are pasted or dropped: their new entries are noted,
  // and the next build selects the topmost of their rows.
  bool m_noteCards = false;
  std::vector<VELAPI_xFHId> m_newCards;
};

#endif

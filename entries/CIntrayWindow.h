// The in-tray window: a window of the application and a data frame of view
// kind 2 whose one view is the in-tray tree, shown in a three-column folder
// list box. The window switches off the commands that make no sense here,
// keeps the selection commands in step with the selected rows, and carries
// the in-tray's FINDENTRY (show the first selected row offering it in an
// agenda) and the reply commands.
//
// CIntrayUser fills a user node's ways out (show in an agenda, print,
// delete, mail) through CEntryListHooks; an empty hook answers as Cancel.
#ifndef QV_ENTRIES_CINTRAYWINDOW_H
#define QV_ENTRIES_CINTRAYWINDOW_H

#include <X11/Intrinsic.h>

#include "entries/core/KDR_IntrayListBox.h"
#include "entries/core/KDR_NewEntriesView.h"
#include "lists/CFolderListBox.h"
#include "ui/CDrag.h"
#include "ui/CDrop.h"
#include "ui/CWindow.h"
#include "views/core/KDR_DataFrame.h"

class CIntrayUser : public KDR_IntrayUser {
 public:
  CIntrayUser(KDR_Database* database, KDR_DataView* dataView, KDR_FolderListBox* listBox,
              KDR_IntrayListBox* view, const VELAPI_xItemId& user, Widget grid);
  KDR_Folder* Clone() override;
  void ShowInAgenda(KDR_Event* entry) override;
  void Print(const VELAPI_xInstanceId& instance) override;
  bool DeleteInstances(const VELAPI_xInstanceId& instance,
                       std::vector<VELAPI_xInstanceId>& set) override;
  void NotifyInstances(uint32_t change, uint16_t eventClass,
                       const std::vector<VELAPI_xInstanceId>& set) override;

 private:
  Widget m_grid;
};

// The tree is a drag source named "INTRAY" (the middle button) and a drop
// site that takes only in-tray drags: the folder under the pointer, or the
// first one above its row, that takes the drag's kind for its user answers
// the drop with its reply.
class CIntrayListBox : public KDR_IntrayListBox,
                       public CFolderListBox,
                       public CDrop,
                       public CDrag {
 public:
  CIntrayListBox(KDR_DataFrame* frame, Widget messageParent, Widget parent);
  ~CIntrayListBox() override;

  KDR_FolderListBox* GetListBox() override { return this; }
  KDR_IntrayUser* AddUser(KDR_Database* database, const VELAPI_xItemId& user) override;
  KDR_IntrayFolder* CreateRoot(KDR_Database* database) override;
  void NotifyInstances(KDR_Database* database, uint32_t change, uint16_t eventClass,
                       const std::vector<VELAPI_xInstanceId>& set) override;
  bool ConfirmDelete(KDR_Database* database, const KDR_IntrayInstanceMap& instances,
                     std::vector<VELAPI_xInstanceId>& set) override;
  bool OperateOnNote(const VELAPI_xInstanceId& instance, uint32_t duplicate) override;
  bool OperateOnEntry(const VELAPI_xInstanceId& instance, uint32_t duplicate) override;
  void DeleteInstances(const std::vector<VELAPI_xInstanceId>& set) override;

  // Both bases' selection operations: the in-tray's.
  void DeleteSelection() override { KDR_IntrayListBox::DeleteSelection(); }
  void DuplicateSelection() override { KDR_IntrayListBox::DuplicateSelection(); }
  void RescheduleSelection() override { MoveSelection(); }
  void OpenSelection() override;
  // Command 3 on every selected row.
  void PrintSelection() override { CFolderListBox::PrintSelection(); }
  // Commands 13 (1, 1), 14 (1, 0) and 15 (0, 0) on every selected row
  // that offers them.
  void Reply(int confirmed, int attending) override;
  // The selection's answers are the in-tray view's.
  bool CanFind() override { return CanFindEntry(); }
  bool CanCopy() override { return CanCopySelection(); }
  bool CanReschedule() override { return CanRescheduleSelection(); }
  KDR_Event* GetSelectedEvent() override { return GetSelectedEntry(); }
  // The selected entry to the clipboard as calendar text.
  void CopySelection() override;
  bool IsMixedSelection() override { return IsMultiEntry(); }
  bool IsHolidaySelection() override { return AllSelectedAreHolidays(); }

  void LayOutColumns(uint32_t width) override;
  void OnActivate(KDR_Folder* folder) override;

  // CDrag: every selected entry row (a repeating row: its instances),
  // unless its repeating row is selected too.
  const char* GetDragTypeName() override { return "INTRAY"; }
  KDR_DragObject* GetDragObject() override { return nullptr; }
  DragObjectList* GetDragObjectList() override;
  int GetExportTargets(Display* display, const char* typeName, const KDR_DragObject* first,
                       Atom* targets) override;
  // CDrop.
  int GetImportTargets(Widget w, Atom* atoms) override;
  void OnDragOver(Widget w, XtPointer client, XmDragProcCallbackStruct* call) override;
  void AddDroppedObject(const KDR_DragObject& object) override;
  bool AcceptHelpDrop(Widget, Atom) override { return false; }
  void DropFinished() override { ClearDropHighlight(); }
  // The drop's start ends the highlight.
  void OnDragStarted(Widget dragContext) override;

  // The folder row a drag would drop on is shown selected, without
  // notice, while the pointer is over it; the highlight goes when the
  // pointer leaves it or the tree, and at the drop.
  void HighlightDropRow(int row);
  void ClearDropHighlight() { HighlightDropRow(-1); }
  int GetHighlightedRow() const { return m_highlighted; }

  // The folder that takes a drag of the kind and attendee at the grid's
  // point, or null.
  KDR_Folder* DropFolderAt(int x, int y, uint32_t kind, const VELAPI_xItemId& item);

  // Help on the tree: the in-tray's topic.
  void ShowHelp();

 private:
  static void DropStartCB(Widget, XtPointer client, XtPointer);
  static void HelpCB(Widget, XtPointer client, XtPointer);

  Widget m_messageParent;
  int m_highlighted = -1;
};

class CIntrayWindow : public CWindow, public KDR_DataFrame {
 public:
  CIntrayWindow(const char* name, uint8_t iconic, bool show, const WindowRect& rect);
  ~CIntrayWindow() override;

  // The in-tray window holding the widget, or null.
  static CIntrayWindow* FromWidget(Widget widget);

  const char* className() override { return "CIntrayWindow"; }
  CWindow* GetIntrayWindow() override { return this; }
  void Show() override;
  void HelpOverview() override;
  void Print() override { PrintInTray(); }
  // No entry popup while a folder or user row is selected.
  bool AllowsEventPopup() override;
  // The entry popup of the in-tray's item set over the selected rows.
  void PopupMenu(XEvent* event) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  VELAPI_xItemId GetOwnerId() override { return KDR_DataFrame::GetOwnerId(); }
  uint32_t GetAccessMode() override { return KDR_DataFrame::GetAccessMode(); }

  // KDR_DataFrame.
  void CreateViews() override;
  void InitViews() override;
  void SetTitles() override;

  // FINDENTRY: the first selected row offering command 5 runs it.
  void FindEntry();
  // PRINT: the whole in-tray.
  void PrintInTray();

  CIntrayListBox* GetTree() const { return m_tree; }

 private:
  void UpdateSelectionCommands(CAgendaObject* object);
  // The window's help callback: HelpOverview.
  static void HelpOverviewCB(Widget, XtPointer client, XtPointer);

  CIntrayListBox* m_tree = nullptr;
  // Made hidden (the start's restore): its first showing goes below the
  // windows already shown.
  bool m_belowOnFirstShow = false;
};

// The new-entries check's frame: the in-tray indicator follows the count;
// the notice is an information box, with reminders held while it is up.
class CNewEntriesFrame : public KDR_NewEntriesFrame {
 public:
  CNewEntriesFrame(KDR_Database* database, const VELAPI_xItemId& owner);
  void SetInTrayState(uint32_t count) override;
  void ShowNotice() override;
};

#endif

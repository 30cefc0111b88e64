// CPopupMenu: the context menu of a window. Every item any context needs is
// made once, at creation; each popup shows only the items of the current
// context kind and selection state, labelled with a verb and a noun that
// name the selection ("Cut Meeting", "Edit Tasks...").
//
// Widget tree: a Motif popup menu "Popup" under the parent (menuPost null,
// popupEnabled false: it is posted only through PopupAt), holding push-button
// gadgets and toggle-button gadgets named "Item<command number>" (a toggle
// added by command: "Item<its label>"; by message id: "Item<id>"; by text:
// "Item<text>") and separator widgets "Separator". Each item's userData is
// its command number (0 for separators). Labels: the command's resource
// popupMenuLabelString, else labelString. Activating an item runs its
// command in the menu's window (the command layer's callbacks); arming it
// shows the command's documentation string in the status line.
//
// Context kinds: 0 entries in the time grids, 1 tasks, 2 in-tray entries,
// 3 entries in the entry lists, 4 address-book entries. Selection states:
// 0 one selected, 1 several, 2 nothing. View kinds: 3 day, 4 week, 5 month,
// 6 group.
//
// A popup runs: SetSeveralSelected or SetNothingSelected, SetViewKind,
// SetKind, UpdateFromSelection or ShowEditItems, then PopupForEntries,
// PopupForTasks, PopupForCards or PopupAt. Items keep their labels and
// states until the next popup changes them. No operation has a result
// beyond the queries noted.
#ifndef QV_UI_CPOPUPMENU_H
#define QV_UI_CPOPUPMENU_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <vector>

#include "foundation/KDR_String.h"
#include "platform/bx/bx.h"
#include "ui/CBroadcaster.h"
#include "ui/Commands.h"

class CAgendaObjectBase;
class KDR_Event;
class KDR_Task;

enum : uint32_t {
  kPopupKindEntries = 0,
  kPopupKindTasks = 1,
  kPopupKindIntray = 2,
  kPopupKindEntryLists = 3,
  kPopupKindCards = 4,
};

enum : uint32_t {
  kPopupOneSelected = 0,
  kPopupSeveralSelected = 1,
  kPopupNothingSelected = 2,
};

class CPopupMenu : public BxUIComponent, public CBroadcaster {
 public:
  // Builds the menu under `parent` (Create).
  CPopupMenu(Widget parent, const char* name);
  ~CPopupMenu() override;

  const char* className() override { return "CPopupMenu"; }

  virtual void Create(Widget parent);
  // Tidies the separators, places the menu at the button event and
  // manages it.
  virtual void PopupAt(XEvent* event);
  // Labels for the task (permission KDD_TASKPERMS), then PopupAt.
  virtual void PopupForTasks(XEvent* event, KDR_Task* task, uint32_t perms);
  // Reply toggles and labels for the entry (permission KDD_EVENTPERMS),
  // then PopupAt. A null entry labels with an empty noun and "View".
  virtual void PopupForEntries(XEvent* event, KDR_Event* entry,
                               uint32_t perms);
  // Address-book labels, then PopupAt.
  virtual void PopupForCards(XEvent* event);
  // Runs the command in the item's userData in the menu's window.
  virtual void OnItemActivated(Widget item);
  virtual void SetReplySensitive(bool flag);
  virtual void ShowReplyItems(bool flag);
  // Sets POPUPREPLYWILLATT, POPUPREPLYWILLNOT or POPUPREPLAYWILLCONFIRM
  // and clears the other two, without notification.
  virtual void SelectReply(uint32_t command);
  // The verb's catalogue text, a blank and the noun ("..." after 4771,
  // 4772, 4778, 4779) on the command's item; nothing without an item.
  virtual void SetVerbNounLabel(uint16_t verbId, const KDR_String& noun,
                                uint32_t command);
  virtual void AddStandardItems();
  // Item sensitivity from the selection owner's answers; the reply flag
  // for the reply items in kinds 0, 2 and 3.
  virtual void UpdateFromSelection(CAgendaObjectBase* owner, bool reply);
  virtual void ShowEditItems(bool cutAndDelete, bool copyAndDuplicate,
                             bool edit, bool reply);
  // NEWEVENT, NEWNOTE and NEWDAYEVENT; the sister: NEWTASK.
  virtual void SetNewEntrySensitive(bool flag);
  virtual void SetNewTaskSensitive(bool flag);
  // Hides every item, then shows the items of (kind, selection state) and
  // applies the view-kind rules.
  virtual void SetKind(uint32_t kind);
  virtual void SetSeveralSelected(bool flag);
  virtual void ShowTaskCompletion(bool any, bool complete, bool incomplete);
  // Remembers the view kind and sets the view toggles to it.
  virtual void SetViewKind(uint32_t viewKind);
  // Hides NEWEVENT, NEWNOTE, NEWDAYEVENT and NEWTASK; the sister hides
  // VIEWDAY, VIEWWEEK and VIEWMONTH.
  virtual void HideNewItems();
  virtual void HideViewItems();
  virtual void SetNothingSelected();
  // No separator first, last or next to another.
  virtual void TidySeparators();
  virtual void ShowItem(uint32_t command, bool shown);
  virtual void ShowAllItems(bool shown);
  virtual void SetItemSensitive(uint32_t command, bool flag);
  // The item of the command; null when the menu has none.
  virtual Widget GetItemWidget(uint32_t command);

  // Item factories; each answers the new item.
  virtual Widget AddTextItem(const char* text, uint32_t command);
  virtual Widget AddMessageItem(uint16_t messageId, uint32_t command);
  virtual Widget AddCommandItem(uint32_t command);
  virtual Widget AddMessageToggle(uint16_t messageId, uint32_t command);
  virtual Widget AddToggleItem(uint32_t command);
  virtual Widget AddSeparator();

  // Sets the label from the command's resource when it is not empty.
  virtual void SetItemLabelFromResource(Widget item, uint32_t command,
                                        const char* resourceName);
  // Sets labelString; nothing for a null item.
  virtual void SetItemLabel(Widget item, const KDR_String& text);
  virtual void ConnectCallbacks();

  uint32_t GetKind() const { return m_kind; }
  uint32_t GetSelectionState() const { return m_selection; }
  uint32_t GetViewKind() const { return m_viewKind; }
  Widget GetMenuWidget() const { return _w; }

 private:
  Widget MakeItem(WidgetClass cls, const char* name, uint32_t command,
                  const KDR_String& label);
  KDR_String ItemLabel(uint32_t command);
  void GetChildren(WidgetList* children, Cardinal* count) const;
  void SetToggleQuiet(uint32_t command, bool on);

  std::vector<CommandCallbackData> m_callbacks;
  uint32_t m_kind = 0;
  uint32_t m_selection = 0;
  uint32_t m_viewKind = 0;
};

#endif

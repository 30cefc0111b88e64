// CMenuObject: a Motif menu bar built from a static table of item
// descriptors, with an index from command numbers to item widgets; the
// command broadcasts reach its items (CBaseMenu).
//
// Items: 0 label gadget, 1 push button, 2 toggle (one of many), 3 toggle
// (n of many), 4 cascade with a pulldown named "pulldown", 5 separator
// gadget; other types make nothing. Item widgets are named after their
// descriptor and carry it in userData; labels, mnemonics, accelerator texts
// and documentation strings come from X resources of the item widgets
// ("*cmd_cut.labelString"). A cascade named "Help" becomes the menu bar's
// menuHelpWidget.
//
// Callbacks (client data: the item's CommandCallbackData): push buttons
// activateCallback, toggles valueChangedCallback -> CommandActivateCallback;
// both armCallback / disarmCallback / helpCallback -> CommandArmCallback /
// CommandDisarmCallback / CommandHelpCallback; a cascade's own procedure as
// cascadingCallback when the descriptor gives one.
//
// The callback records and the widget index are sized to the table (no
// fixed limit). A command that appears twice prints "tried to insert same
// menu command more than once into the same CMenuObject" on standard error;
// the first widget keeps the command.
//
// Menu handling of the broadcasts: 72 sets the item's "set" resource
// whatever the targets; 71 and 73 only with the menus bit (2) of the
// targets; everything else as CBaseMenu. A cascade is shown exactly while
// its pulldown has an item shown (73 that hides the last one hides the
// cascade, and showing one shows it again), so that no cascade opens an
// empty pane.
#ifndef QV_UI_CMENUOBJECT_H
#define QV_UI_CMENUOBJECT_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <vector>

#include "platform/bx/bx.h"
#include "ui/CBaseMenu.h"
#include "ui/Commands.h"

enum : uint32_t {
  kMenuLabel = 0,
  kMenuPush = 1,
  kMenuRadio = 2,
  kMenuCheck = 3,
  kMenuCascade = 4,
  kMenuSeparator = 5,
};

struct MenuItemDesc {
  const char* name;  // null ends a table; "--" for separators
  uint32_t type;
  const MenuItemDesc* subItems;  // the pulldown's table, type 4
  uint32_t command;
  uint32_t reserved;
  XtCallbackProc cascading;  // type 4, or null
};

class CMenuObject : public BxUIComponent, public CBaseMenu {
 public:
  // Builds the items below `menuBar` from `table` (when not null). The
  // component is named after the first descriptor.
  CMenuObject(Widget menuBar, const MenuItemDesc* table);
  ~CMenuObject() override;

  void BuildMenuBar(const MenuItemDesc* table);

  Widget GetWidgetForCommand(uint32_t command) override;
  void RefreshHook() override {}
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  // Depth-first through the children of `parent` (in order) and the
  // pulldowns of cascades: the item whose descriptor has the command, or
  // null.
  static Widget FindWidgetForCommand(Widget parent, uint32_t command);
  // The pulldown of the cascade item named exactly `name`, searched
  // depth-first from the menu bar; null when absent or not a cascade.
  Widget FindPulldown(const char* name) const;

  Widget GetMenuBar() const { return m_menuBar; }
  // Every created widget counts (separators and labels too).
  uint32_t GetItemCount() const { return m_itemCount; }
  uint32_t GetCommandWidgetCount() const {
    return static_cast<uint32_t>(m_widgets.size());
  }

  // The windows' menu-bar table.
  static const MenuItemDesc* WindowMenuTable();

 private:
  Widget CreateItem(Widget parent, const MenuItemDesc* desc);
  Widget CreatePulldown(Widget parent, const MenuItemDesc* desc);
  CommandCallbackData* NextCallbackRecord(uint32_t command);
  static Widget FindPulldownBelow(Widget parent, const char* name);
  // Open addressing with double hashing over the index slots; a slot with
  // key 0 is free.
  bool IndexInsert(uint32_t command, uint32_t index);
  bool IndexLookup(uint32_t command, uint32_t* index) const;

  // The items' callback records. The menu bar's widgets outlive this
  // object when a command closes its own window (the toolkit destroys them
  // once the event is dispatched, after the item's disarm callback), so
  // the records go with the menu bar, not with this object.
  struct CallbackRecords {
    std::vector<CommandCallbackData> records;
    CMenuObject* menu = nullptr;
  };
  static void FreeCallbackRecords(Widget, XtPointer block, XtPointer);

  Widget m_menuBar;
  const MenuItemDesc* m_table;
  CallbackRecords* m_callbacks = nullptr;
  uint32_t m_itemCount = 0;
  std::vector<uint32_t> m_indexKeys;
  std::vector<uint32_t> m_indexValues;
  std::vector<Widget> m_widgets;
};

#endif

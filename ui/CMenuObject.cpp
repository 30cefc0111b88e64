/*
 * Turns a table of item descriptors into Motif menu widgets and lets callers reach an item's
 * widget by its command number. BuildMenuBar counts the table, sizes the callback records and the
 * hash index from those counts, then creates the items recursively through CreateItem and
 * CreatePulldown. Broadcasts run the other way: ListenToMessage looks the command up in the index
 * and changes the widget it finds. The static searches walk the live widget tree and read the
 * descriptors back from userData. The callback records sit in a heap block tied to the menu bar's
 * destruction, so either side may go first.
 */
#include "ui/CMenuObject.h"

#include <Xm/CascadeB.h>
#include <Xm/CascadeBG.h>
#include <Xm/LabelG.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/SeparatoG.h>
#include <Xm/Separator.h>
#include <Xm/ToggleB.h>

#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "ui/CUtils.h"

namespace {

const char kDuplicateCommand[] =
    "tried to insert same menu command more than once into the same "
    "CMenuObject\n";

// Created widgets and command items of a table, pulldowns included.
void CountItems(const MenuItemDesc* table, uint32_t* items,
                uint32_t* commands) {
  // A cascade without subItems ends here and counts as itself alone.
  if (table == nullptr) return;
  for (const MenuItemDesc* d = table; d->name != nullptr; ++d) {
    // CreateItem makes nothing for these types either, so the counts agree with what gets built.
    if (d->type > kMenuSeparator) continue;
    ++*items;
    if (d->command != 0) ++*commands;
    if (d->type == kMenuCascade) CountItems(d->subItems, items, commands);
  }
}

uint32_t IndexSizeFor(uint32_t commands) {
  // The size is a power of two and at least twice the command count: 128 commands stay at 256
  // slots, 129 give 512. IndexInsert relies on the power of two.
  uint32_t size = 256;
  while (size < commands * 2) size *= 2;
  return size;
}

// Every descriptor an item was made from. Other widgets in the menus (the
// window-list entries) keep other things in userData.
std::unordered_set<const void*>& KnownDescriptors() {
  // One set serves all menu objects, so DescOf also recognises the items of another menu.
  static std::unordered_set<const void*> known;
  return known;
}

const MenuItemDesc* DescOf(Widget w) {
  XtPointer data = nullptr;
  // A widget without this resource leaves data at null.
  XtVaGetValues(w, XmNuserData, &data, nullptr);
  // The pointer is looked up before the cast, because reading a window-list entry's userData as a
  // descriptor would access unrelated memory.
  if (data == nullptr || KnownDescriptors().count(data) == 0) return nullptr;
  return static_cast<const MenuItemDesc*>(data);
}

bool IsCascade(Widget w) {
  return XmIsCascadeButton(w) || XmIsCascadeButtonGadget(w);
}

Widget SubMenuOf(Widget cascade) {
  Widget sub = nullptr;
  XtVaGetValues(cascade, XmNsubMenuId, &sub, nullptr);
  return sub;
}

// The children of `parent`, none when it is no composite.
std::vector<Widget> ChildrenOf(Widget parent) {
  // This also stops the recursive searches at a cascade that has no pulldown.
  if (parent == nullptr || !XtIsComposite(parent)) return {};
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(parent, XmNchildren, &children, XmNnumChildren, &count,
                nullptr);
  // Xt returns a pointer to the composite's own child array, so the result is a copy that later
  // changes to the children don't disturb.
  return std::vector<Widget>(children, children + count);
}

}  // namespace

CMenuObject::CMenuObject(Widget menuBar, const MenuItemDesc* table)
    : BxUIComponent(table != nullptr && table[0].name != nullptr
                        ? table[0].name
                        : ""),
      m_menuBar(menuBar),
      m_table(table) {
  // An empty table still builds an index of 256 free slots; a null one leaves the index without
  // slots, which IndexLookup tests for.
  if (table != nullptr) BuildMenuBar(table);
}

CMenuObject::~CMenuObject() {
  // The widgets belong to the menu bar; the component must not destroy it.
  _w = nullptr;
  // Null here means that the menu bar was destroyed first and FreeCallbackRecords has already
  // deleted the block.
  if (m_callbacks != nullptr) {
    // A callback still to come (the disarm after the activation that
    // closed the window) finds no command.
    for (CommandCallbackData& record : m_callbacks->records) {
      record.owner = nullptr;
      record.command = CMD_NONE;
    }
    // Keeps FreeCallbackRecords from writing to this object after it is gone.
    m_callbacks->menu = nullptr;
  }
}

void CMenuObject::FreeCallbackRecords(Widget, XtPointer block, XtPointer) {
  CallbackRecords* records = static_cast<CallbackRecords*>(block);
  // When the menu bar goes first, the object must forget the block, or its destructor would walk
  // freed records.
  if (records->menu != nullptr) records->menu->m_callbacks = nullptr;
  delete records;
}

CommandCallbackData* CMenuObject::NextCallbackRecord(uint32_t command) {
  // The records were reserved for the whole table, so pointers stay valid.
  m_callbacks->records.push_back(CommandCallbackData{this, command});
  return &m_callbacks->records.back();
}

void CMenuObject::BuildMenuBar(const MenuItemDesc* table) {
  uint32_t items = 0;
  uint32_t commands = 0;
  CountItems(table, &items, &commands);
  // The block and its destroy callback are made once; registering the callback again would delete
  // the same block twice.
  if (m_callbacks == nullptr) {
    m_callbacks = new CallbackRecords;
    m_callbacks->menu = this;
    XtAddCallback(m_menuBar, XmNdestroyCallback, FreeCallbackRecords, m_callbacks);
  }
  m_callbacks->records.clear();
  // An item takes at most one record (a push button or toggle for its command, a cascade for its
  // cascading procedure), so the item count is enough and push_back does not reallocate.
  m_callbacks->records.reserve(items);
  m_widgets.clear();
  m_widgets.reserve(commands);
  uint32_t size = IndexSizeFor(commands);
  m_indexKeys.assign(size, 0);
  m_indexValues.assign(size, 0);
  m_itemCount = 0;

  std::vector<Widget> top;
  for (const MenuItemDesc* d = table; d->name != nullptr; ++d) {
    Widget w = CreateItem(m_menuBar, d);
    if (w == nullptr) continue;
    // Items are created unmanaged and managed in one call, which spares the menu bar a new layout
    // per item.
    top.push_back(w);
    if (std::strcmp(d->name, "Help") == 0 && IsCascade(w))
      XtVaSetValues(m_menuBar, XmNmenuHelpWidget, w, nullptr);
  }
  if (!top.empty())
    XtManageChildren(top.data(), static_cast<Cardinal>(top.size()));
}

// The pulldown is made before its cascade, because the cascade names it in subMenuId, and both get
// the same parent, as Motif requires. The pane itself is left unmanaged, since managing it would
// post it. The returned cascade is managed by the caller.
Widget CMenuObject::CreatePulldown(Widget parent, const MenuItemDesc* desc) {
  Visual* visual = nullptr;
  Colormap colormap = 0;
  int depth = 0;
  XtVaGetValues(parent, XmNvisual, &visual, XmNcolormap, &colormap,
                XmNdepth, &depth, nullptr);
  Arg args[3];
  Cardinal n = 0;
  // The menu pane lives in a shell of its own, whose visual, depth and colormap have to fit
  // together. They are taken from the parent; a visual the parent doesn't report is left out.
  if (visual != nullptr) {
    XtSetArg(args[n], XmNvisual, visual); n++;
  }
  XtSetArg(args[n], XmNcolormap, colormap); n++;
  XtSetArg(args[n], XmNdepth, depth); n++;
  Widget pulldown = XmCreatePulldownMenu(parent, const_cast<char*>("pulldown"),
                                         args, n);
  Widget cascade = XtVaCreateWidget(desc->name, xmCascadeButtonWidgetClass,
                                    parent, XmNsubMenuId, pulldown, nullptr);
  if (desc->cascading != nullptr) {
    // The cascading procedure gets a record with the command of the pulldown's first item, or 0
    // when the pulldown has no items.
    uint32_t first = desc->subItems != nullptr && desc->subItems[0].name
                         ? desc->subItems[0].command
                         : 0;
    XtAddCallback(cascade, XmNcascadingCallback, desc->cascading,
                  NextCallbackRecord(first));
  }
  std::vector<Widget> children;
  if (desc->subItems != nullptr) {
    for (const MenuItemDesc* d = desc->subItems; d->name != nullptr; ++d) {
      Widget w = CreateItem(pulldown, d);
      if (w != nullptr) children.push_back(w);
    }
  }
  if (!children.empty())
    XtManageChildren(children.data(), static_cast<Cardinal>(children.size()));
  return cascade;
}

Widget CMenuObject::CreateItem(Widget parent, const MenuItemDesc* desc) {
  Widget w = nullptr;
  switch (desc->type) {
    case kMenuLabel:
      w = XtVaCreateWidget(desc->name, xmLabelGadgetClass, parent, nullptr);
      break;
    case kMenuPush:
      w = XtVaCreateWidget(desc->name, xmPushButtonWidgetClass, parent,
                           nullptr);
      break;
    case kMenuRadio:
      w = XtVaCreateWidget(desc->name, xmToggleButtonWidgetClass, parent,
                           XmNindicatorType, XmONE_OF_MANY, nullptr);
      break;
    case kMenuCheck:
      w = XtVaCreateWidget(desc->name, xmToggleButtonWidgetClass, parent,
                           XmNindicatorType, XmN_OF_MANY, nullptr);
      break;
    case kMenuCascade:
      w = CreatePulldown(parent, desc);
      break;
    case kMenuSeparator:
      w = XtVaCreateWidget(desc->name, xmSeparatorGadgetClass, parent,
                           nullptr);
      break;
    default:
      // Callers skip a null result, so an unknown type leaves no gap in the menu.
      return nullptr;
  }
  // The range test depends on push, radio and check having the consecutive values 1, 2 and 3.
  if (desc->type >= kMenuPush && desc->type <= kMenuCheck) {
    CommandCallbackData* record = NextCallbackRecord(desc->command);
    XtAddCallback(w,
                  desc->type == kMenuPush ? XmNactivateCallback
                                          : XmNvalueChangedCallback,
                  CommandActivateCallback, record);
    XtAddCallback(w, XmNarmCallback, CommandArmCallback, record);
    XtAddCallback(w, XmNdisarmCallback, CommandDisarmCallback, record);
    XtAddCallback(w, XmNhelpCallback, CommandHelpCallback, record);
  }
  // DescOf needs both steps: the descriptor in userData and its entry in the known set.
  XtVaSetValues(w, XmNuserData, const_cast<MenuItemDesc*>(desc), nullptr);
  KnownDescriptors().insert(desc);
  if (desc->command != 0) {
    // The index is the position the widget will take, so the push must happen just when the insert
    // succeeds. The third distinct command gets index 2. A duplicate's widget stays in the menu
    // with its callbacks but is not reachable through the index.
    uint32_t index = static_cast<uint32_t>(m_widgets.size());
    if (IndexInsert(desc->command, index))
      m_widgets.push_back(w);
    else
      std::fputs(kDuplicateCommand, stderr);
  }
  ++m_itemCount;
  return w;
}

bool CMenuObject::IndexInsert(uint32_t command, uint32_t index) {
  uint32_t size = static_cast<uint32_t>(m_indexKeys.size());
  uint32_t slot = command % size;
  // Making the step odd lets the probe reach every slot of a power-of-two table before it repeats.
  // With 256 slots, command 10 starts at slot 10 with step (5 + 77777) % 256 = 214, made 215, so
  // after a collision it tries slot 225.
  uint32_t step = (((command >> 1) + 77777) % size) | 1;
  for (uint32_t probes = 0; probes < size; ++probes) {
    if (m_indexKeys[slot] == command) return false;
    if (m_indexKeys[slot] == 0) {
      m_indexKeys[slot] = command;
      m_indexValues[slot] = index;
      return true;
    }
    slot = (slot + step) % size;
  }
  return false;
}

bool CMenuObject::IndexLookup(uint32_t command, uint32_t* index) const {
  uint32_t size = static_cast<uint32_t>(m_indexKeys.size());
  // Without slots the modulo below would divide by zero, and 0 marks a free slot, so it can't be a
  // key.
  if (size == 0 || command == 0) return false;
  uint32_t slot = command % size;
  // Must stay the same formula as in IndexInsert, or stored commands would not be found.
  uint32_t step = (((command >> 1) + 77777) % size) | 1;
  for (uint32_t probes = 0; probes < size; ++probes) {
    // Keys are not removed one by one, so a free slot on the probe path proves that the command
    // was not inserted.
    if (m_indexKeys[slot] == 0) return false;
    if (m_indexKeys[slot] == command) {
      *index = m_indexValues[slot];
      return true;
    }
    slot = (slot + step) % size;
  }
  return false;
}

Widget CMenuObject::GetWidgetForCommand(uint32_t command) {
  uint32_t index = 0;
  if (!IndexLookup(command, &index) || index >= m_widgets.size())
    return nullptr;
  return m_widgets[index];
}

void CMenuObject::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message != kCmdMsgSetLabel && message != kCmdMsgSetToggle &&
      message != kCmdMsgShow) {
    CBaseMenu::ListenToMessage(message, param);
    return;
  }
  // For these three messages param carries a pointer to a CommandState.
  CommandState* state = reinterpret_cast<CommandState*>(param);
  if (state == nullptr) return;
  Widget widget = GetWidgetForCommand(state->command);
  // A command this menu lacks is ignored, since the broadcast may be meant for other listeners.
  if (widget == nullptr || IsForOtherWindow(*state, widget)) return;
  switch (message) {
    case kCmdMsgSetToggle:
      // A push button may carry the same command but has no set state to change.
      if (XmIsToggleButton(widget))
        XtVaSetValues(widget, XmNset, state->toggle ? XmSET : XmUNSET,
                      nullptr);
      break;
    case kCmdMsgSetLabel:
      if ((state->targets & kTargetMenus) != 0 && state->label != nullptr)
        SetLabelString(widget, *state->label);
      break;
    case kCmdMsgShow:
      if ((state->targets & kTargetMenus) != 0) {
        ApplyManaged(widget, state->managed != 0);
      }
      break;
    default:
      break;
  }
}

Widget CMenuObject::FindWidgetForCommand(Widget parent, uint32_t command) {
  for (Widget child : ChildrenOf(parent)) {
    const MenuItemDesc* desc = DescOf(child);
    // An item is tested before its own pulldown. Command 0 matches the first item whose descriptor
    // has no command.
    if (desc != nullptr && desc->command == command) return child;
    if (IsCascade(child)) {
      Widget found = FindWidgetForCommand(SubMenuOf(child), command);
      if (found != nullptr) return found;
    }
  }
  return nullptr;
}

Widget CMenuObject::FindPulldownBelow(Widget parent, const char* name) {
  for (Widget child : ChildrenOf(parent)) {
    if (!IsCascade(child)) continue;
    const MenuItemDesc* desc = DescOf(child);
    Widget sub = SubMenuOf(child);
    // The first cascade with the name ends the search, even if a deeper or later one shares it.
    if (desc != nullptr && desc->name != nullptr &&
        std::strcmp(desc->name, name) == 0)
      return sub;
    Widget found = FindPulldownBelow(sub, name);
    if (found != nullptr) return found;
  }
  return nullptr;
}

Widget CMenuObject::FindPulldown(const char* name) const {
  if (name == nullptr) return nullptr;
  return FindPulldownBelow(m_menuBar, name);
}

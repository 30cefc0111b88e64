// Tool bars of the windows: CToolbar builds a bar from a static table of
// component descriptors (one CToolbarComponent per button, label or spacer)
// and follows the command states like a menu bar does (it is a CBaseMenu
// whose widgets are its components' widgets).
//
// Two widget sets: kind 1 is the in-house QobToolBar with QobButton,
// QobLabel and separator spacers; kind 0 is the enhancement tool bar
// (XiToolbar with XiIconButton), which groups buttons: a separator
// descriptor right after a component starts a new group and makes no
// component. Any other kind leaves an empty frame and form.
//
// Widget tree: "toolBarFrame" (XmFrame, userData the CToolbar; the
// component's widget) > "toolBarForm" (XmForm) > the bar, named after the
// component, and one "rightWidgetForm" per right-aligned descriptor.
//
// Command states (ListenToMessage), for the first component carrying the
// record's command and unless the record names another window:
//   71 label (only with targets bit 0), 72 toggle state, 73 manage /
//   unmanage (only with targets bit 0), 74 picture mode; 70 and 75 as every
//   CBaseMenu. Commands without a component are ignored (a query naming no
//   window answers 0, the CBaseMenu rule).
#ifndef QV_UI_CTOOLBAR_H
#define QV_UI_CTOOLBAR_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "platform/bx/bx.h"
#include "ui/CBaseMenu.h"
#include "ui/CDrop.h"
#include "ui/Commands.h"

class CIconTable;

// Component types of a descriptor.
enum : uint32_t {
  kToolLabel = 0,
  kToolButton = 1,
  kToolToggle = 2,
  kToolSeparator = 3,
};

// Tool-bar kinds and layouts.
enum : uint32_t {
  kToolbarEnhancement = 0,
  kToolbarQob = 1,
};
enum : uint32_t {
  kToolLayoutPictures = 0,
  kToolLayoutLabels = 1,
  kToolLayoutBoth = 2,
};

// One static component descriptor. Icon ids are ids of the icon table; 0
// means none. A null name ends a table.
struct ToolbarItemDesc {
  const char* name;          // widget name and default label
  uint32_t type;             // kToolLabel .. kToolSeparator
  uint32_t command;          // command number
  XtCallbackProc activate;   // or null: no callbacks at all
  uint32_t rightAligned;     // tested as a byte
  uint32_t reserved;         // 0
  uint32_t largeIcons[4];    // normal, armed, raised, insensitive
  uint32_t smallIcons[4];    // normal, armed, raised, insensitive
};

// The 18 rows of the main windows' tool bar "MainToolbar" (every row's
// activate procedure runs its command), followed by the null row.
const ToolbarItemDesc* MainToolbarTable();
enum : uint32_t { kMainToolbarCount = 18 };

class CToolbarComponent : public BxUIComponent {
 public:
  // Creates the widget in `parent` (see CToolbar.cpp for the resources per
  // type, kind and layout) and sets emulateMotif on it.
  CToolbarComponent(Widget parent, const ToolbarItemDesc& desc, uint32_t kind,
                    uint32_t layout);
  // Destroys the widget, then frees the pictures this component made.
  ~CToolbarComponent() override;

  const char* className() override { return "CToolbarComponent"; }

  // Mode 0 the large icons, 1 the small ones, drawn on the widget's
  // background; any other mode prints
  // "CToolbarComponent: setting mode for component :<name>: to UNKNOWN"
  // on standard error and changes nothing.
  void SetPictureMode(uint32_t mode);
  // A button (type 1) sets "set", a toggle (type 2) "armed"; other types
  // nothing.
  void SetToggle(bool state);
  bool Matches(uint32_t command) const { return m_callback.command == command; }
  Widget GetWidget() const { return _w; }
  uint32_t GetType() const { return m_type; }

 private:
  void SetPictures(const uint32_t icons[4], Pixel background);
  Pixmap Picture(uint32_t id, Pixel background);
  void FreePictures();

  // {this component, command}: the client data of every callback.
  CommandCallbackData m_callback;
  uint32_t m_type;
  uint32_t m_kind;
  uint32_t m_layout;
  Widget m_parent;
  // Kept for freeing the pictures after the widgets are gone.
  Display* m_display;
  XtCallbackProc m_activate;
  uint32_t m_icons[8];
  CIconTable* m_iconTable;
  // The pictures this component made (freed when replaced or at the end).
  Pixmap m_pictures[4] = {0, 0, 0, 0};
};

// A tool bar carries the drop-site part but never registers a drop site:
// nothing can be dropped on it.
class CToolbar : public BxUIComponent, public CDrop, public CBaseMenu {
 public:
  // Builds the whole tool bar in `parent` (see above); `count` is the
  // number of descriptors before the null row (the array's size).
  CToolbar(const char* name, Widget parent, const ToolbarItemDesc* table,
           uint32_t count, uint32_t kind, uint32_t layout, bool shadow);
  ~CToolbar() override;

  const char* className() override { return "CToolbar"; }

  void ListenToMessage(uint32_t message, uintptr_t param) override;
  Widget GetWidgetForCommand(uint32_t command) override;
  void RefreshHook() override {}
  // No import targets; help drops are declined.
  int GetImportTargets(Widget, Atom*) override { return 0; }
  bool AcceptHelpDrop(Widget, Atom) override { return false; }

  CToolbarComponent* GetComponentForCommand(uint32_t command);
  // The components made (separators that start a group make none).
  uint32_t GetComponentCount() const { return m_created; }
  CToolbarComponent* GetComponent(uint32_t index) const;
  Widget GetBar() const { return m_bar; }
  Widget GetForm() const { return m_form; }
  uint32_t GetKind() const { return m_kind; }

 private:
  void CreateComponents();
  // The frame went with the bar and its form: they are forgotten.
  void widgetDestroyed() override;

  uint32_t m_kind;
  const ToolbarItemDesc* m_table;
  uint32_t m_count;
  uint32_t m_created = 0;
  uint32_t m_layout;
  CToolbarComponent** m_components = nullptr;
  int m_group = 0;
  int m_position = 0;
  bool m_shadow;
  CIconTable* m_iconTable = nullptr;
  Widget m_bar = nullptr;
  Widget m_frame = nullptr;
  Widget m_form = nullptr;
};

#endif

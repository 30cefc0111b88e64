// The menus, the tool bar and the texts of the agenda windows (day, week
// and month views) and of the group window as the built-in resources give
// them. Every pulldown is opened with the real pointer: its items show
// labels, not their widget or command resource names, and the mnemonics
// of one pulldown differ. Over a tool-bar button the tool tip appears and
// the status bar shows the command's line; an armed menu item shows its
// line too. Text fields, the date field, the message box and the
// toolkit's own dialogs write in the family of the labels.
#include <gtest/gtest.h>

#include <X11/IntrinsicP.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <Xm/Xm.h>
#include <Xm/CascadeB.h>
#include <Xm/CascadeBG.h>
#include <Xm/FileSB.h>
#include <Xm/Separator.h>
#include <Xm/SeparatoG.h>
#include <Xm/TextF.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/CommandTable.h"
#include "controls/CDateControl.h"
#include "tests/views/motif/window_fixture.h"
#include "ui/CAlert.h"
#include "ui/CCaption.h"
#include "ui/CMenuObject.h"
#include "ui/CStatusBar.h"
#include "views/motif/CGroupWindow.h"
#include "views/motif/CMonthFrame.h"

namespace {

using window_fixture::AgendaWindowFixture;

bool Viewable(Widget w) {
  if (w == nullptr || XtWindowOfObject(w) == 0) return false;
  XWindowAttributes a;
  return XGetWindowAttributes(XtDisplayOfObject(w), XtWindowOfObject(w), &a) &&
         a.map_state == IsViewable;
}

bool IsCascade(Widget w) { return XmIsCascadeButton(w) || XmIsCascadeButtonGadget(w); }
bool IsSeparator(Widget w) { return XmIsSeparator(w) || XmIsSeparatorGadget(w); }

std::vector<Widget> Children(Widget w) {
  CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
  return std::vector<Widget>(c->composite.children,
                             c->composite.children + c->composite.num_children);
}

Widget SubMenu(Widget cascade) {
  Widget sub = nullptr;
  XtVaGetValues(cascade, XmNsubMenuId, &sub, nullptr);
  return sub;
}

// The item's mnemonic; NoSymbol for none (Motif says XK_VoidSymbol).
KeySym Mnemonic(Widget w) {
  KeySym m = NoSymbol;
  XtVaGetValues(w, XmNmnemonic, &m, nullptr);
  return m == XK_VoidSymbol ? NoSymbol : m;
}

std::string AcceleratorText(Widget w) {
  XmString s = nullptr;
  XtVaGetValues(w, XmNacceleratorText, &s, nullptr);
  if (s == nullptr) return "";
  char* text = static_cast<char*>(
      XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  XmStringFree(s);
  std::string out = text != nullptr ? text : "";
  XtFree(text);
  return out;
}

// The family of the first font of a widget's font list ("helvetica"), from
// the font's name; "" when there is none.
std::string FontFamily(Widget w) {
  XmFontList fonts = nullptr;
  XtVaGetValues(w, XmNfontList, &fonts, nullptr);
  XmFontContext context;
  if (fonts == nullptr || !XmFontListInitFontContext(&context, fonts)) return "";
  std::string family;
  XmFontListEntry entry = XmFontListNextEntry(context);
  XmFontType type;
  XtPointer font = entry != nullptr ? XmFontListEntryGetFont(entry, &type) : nullptr;
  unsigned long atom = 0;
  if (font != nullptr && type == XmFONT_IS_FONT &&
      XGetFontProperty(static_cast<XFontStruct*>(font), XA_FONT, &atom)) {
    char* name = XGetAtomName(XtDisplayOfObject(w), atom);
    // -foundry-family-weight-...
    std::string full = name != nullptr ? name : "";
    XFree(name);
    size_t first = full.find('-', 1);
    size_t second = first == std::string::npos ? first : full.find('-', first + 1);
    if (second != std::string::npos) family = full.substr(first + 1, second - first - 1);
  }
  XmFontListFreeFontContext(context);
  std::transform(family.begin(), family.end(), family.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return family;
}

// The first descendant (depth first) for which `match` holds.
template <typename Match>
Widget FindBelow(Widget w, Match match) {
  if (w == nullptr) return nullptr;
  if (match(w)) return w;
  if (!XtIsComposite(w)) return nullptr;
  for (Widget child : Children(w))
    if (Widget found = FindBelow(child, match)) return found;
  return nullptr;
}

class MenusTest : public AgendaWindowFixture {
 protected:
  void SetUp() override {
    AgendaWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    CMonthFrame::Install();
    for (uint32_t i = 0; i < kCommandCount; ++i) {
      KDR_String name = CommandTable::GetCommandName(i);
      if (!name.IsEmpty()) resourceNames_.insert(name.GetBuffer());
    }
  }
  void TearDown() override {
    CloseMenus();
    delete group_;
    group_ = nullptr;
    qv::ProcessPending();
    CAgendaFrame::SetMonthFactory(nullptr);
    AgendaWindowFixture::TearDown();
  }

  CWindow* OpenAgenda(uint32_t kind) {
    WindowRect rect;
    rect.width = 900;
    rect.height = 700;
    auto* w = new CAgendaWindow("CAgendaWindow", kind, kMarenId, 1, 0, true, rect, -1, -1,
                                nullptr);
    EXPECT_TRUE(qv::ShowAndWait(w->GetShell()));
    EXPECT_EQ(w->GetViewKind(), kind);
    qv::ProcessPending();
    return w;
  }
  CWindow* OpenGroup() {
    KDR_ItemMap members;
    for (const VELAPI_xItemId& id : {kMarenId, kTobinId}) {
      VELAPI_Item record;
      std::memset(&record, 0, sizeof record);
      session_.Db()->ItemGetById(id, record);
      members.AddTail(id, record);
    }
    WindowRect rect;
    rect.width = 900;
    rect.height = 700;
    group_ = new CGroupWindow("CAgendaWindow", members, kMarenId, 1, 0, true, rect);
    EXPECT_TRUE(qv::ShowAndWait(group_->GetShell()));
    qv::ProcessPending();
    return group_;
  }

  // Clicks a cascade with the real pointer and waits for its pulldown.
  static bool Post(Widget cascade) {
    Widget pulldown = SubMenu(cascade);
    Dimension w = 0, h = 0;
    XtVaGetValues(cascade, XmNwidth, &w, XmNheight, &h, nullptr);
    if (pulldown == nullptr || !qv::ClickAt(cascade, w / 2, h / 2)) return false;
    return qv::WaitUntil([&] { return XtIsManaged(pulldown) && Viewable(XtParent(pulldown)); });
  }
  // Escape until no pulldown of the window is up.
  void CloseMenus() {
    for (int i = 0; i < 6 && !posted_.empty(); ++i) {
      qv::Xdotool({"key", "Escape"});
      qv::ProcessPending();
      posted_.erase(std::remove_if(posted_.begin(), posted_.end(),
                                   [](Widget p) { return !Viewable(XtParent(p)); }),
                    posted_.end());
    }
  }

  // Opens the cascade's pulldown (and, from it, each of its own cascades),
  // saves a picture of it and checks its items.
  void Visit(Widget cascade, const std::string& path, const std::string& shot) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(Post(cascade));
    Widget pulldown = SubMenu(cascade);
    posted_.push_back(pulldown);
    ++visited_;
    qv::SaveScreenshot(None, shot + "-" + path);
    std::map<char, std::string> mnemonics;
    std::vector<Widget> cascades;
    // The items other windows' commands leave hidden leave no separator
    // first or beside another.
    bool afterItem = false;
    std::string previous = "(none)";
    for (Widget item : Children(pulldown)) {
      if (!XtIsManaged(item)) continue;
      if (IsSeparator(item)) {
        EXPECT_TRUE(afterItem) << "a separator first or after another, after " << previous;
        afterItem = false;
      } else {
        afterItem = true;
        previous = XtName(item);
      }
    }
    for (Widget item : Children(pulldown)) {
      if (IsSeparator(item) || item->core.being_destroyed) continue;
      const std::string name = XtName(item);
      const std::string label = LabelText(item);
      SCOPED_TRACE(name + " \"" + label + "\"");
      EXPECT_FALSE(label.empty());
      EXPECT_NE(label.compare(0, 4, "cmd_"), 0);
      EXPECT_EQ(resourceNames_.count(label), 0u);
      if (IsCascade(item))
        cascades.push_back(item);
      else
        EXPECT_NE(label, name);
      labels_[name] = label;
      accelerators_[name] = AcceleratorText(item);
      const KeySym m = Mnemonic(item);
      // Every item of a command that the window shows can be chosen by
      // its letter; the window entries are the window list's own.
      if (XtIsManaged(item) && name != "window") {
        EXPECT_NE(m, static_cast<KeySym>(NoSymbol));
      }
      if (m == NoSymbol) continue;
      ASSERT_LT(m, 0x80u);
      const char letter = static_cast<char>(std::tolower(static_cast<int>(m)));
      EXPECT_TRUE(mnemonics.emplace(letter, label).second)
          << "'" << static_cast<char>(m) << "' is also the mnemonic of \"" << mnemonics[letter]
          << "\"";
      if (XtIsManaged(item)) {
        EXPECT_NE(label.find(static_cast<char>(m)), std::string::npos);
      }
    }
    for (Widget sub : cascades)
      if (XtIsManaged(sub)) Visit(sub, path + ">" + LabelText(sub), shot);
  }

  // Every pulldown of the window's menu bar, one after the other.
  void VisitMenuBar(CWindow* w, const std::string& shot) {
    Widget bar = w->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> top;
    std::set<char> letters;
    for (Widget cascade : Children(bar)) {
      if (!IsCascade(cascade)) continue;
      top.push_back(LabelText(cascade));
      const KeySym m = Mnemonic(cascade);
      EXPECT_NE(m, static_cast<KeySym>(NoSymbol)) << top.back();
      EXPECT_TRUE(letters.insert(static_cast<char>(std::tolower(static_cast<int>(m)))).second)
          << top.back();
    }
    EXPECT_EQ(top, (std::vector<std::string>{"File", "Edit", "View", "Options", "Window", "Help"}));
    for (Widget cascade : Children(bar)) {
      if (!IsCascade(cascade)) continue;
      Visit(cascade, LabelText(cascade), shot);
      CloseMenus();
      EXPECT_TRUE(posted_.empty());
    }
    // File, New, Open Agenda, Open Tasks, Edit, Preferences, View, Options,
    // Window, Help.
    EXPECT_EQ(visited_, 10);
    visited_ = 0;
  }

  std::set<std::string> resourceNames_;
  std::vector<Widget> posted_;
  int visited_ = 0;
  std::map<std::string, std::string> labels_;        // by widget name
  std::map<std::string, std::string> accelerators_;  // by widget name
  CGroupWindow* group_ = nullptr;
};

TEST_F(MenusTest, EveryPulldownOfEachWindowKindShowsLabelsWithDistinctMnemonics) {
  const struct {
    uint32_t kind;
    const char* shot;
  } kinds[] = {{KDR_VIEW_DAY, "menus-day"},
               {KDR_VIEW_WEEK, "menus-week"},
               {KDR_VIEW_MONTH, "menus-month"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.shot);
    CWindow* w = OpenAgenda(k.kind);
    VisitMenuBar(w, k.shot);
    delete w;
    qv::ProcessPending();
  }
  {
    SCOPED_TRACE("group");
    VisitMenuBar(OpenGroup(), "menus-group");
  }

  // The texts the windows' commands are known by, and the keys the global
  // bindings give them.
  const struct {
    const char* item;
    const char* label;
    const char* keys;
  } known[] = {
      {"cmd_exit", "Exit", "Alt+Q"},
      {"cmd_print", "Print...", "Alt+P"},
      {"cmd_closeWindow", "Close", "Alt+W"},
      {"cmd_openAnAgenda", "Agenda...", "Alt+O"},
      {"cmd_groupAgenda", "Group View...", "Alt+G"},
      {"cmd_openTasks", "Tasks...", "Alt+T"},
      {"cmd_groupAgendaDesignate", "As Designate...", ""},
      {"cmd_openTasksDesignate", "Tasks As Designate...", ""},
      {"cmd_downloadDatabase", "Download to Local File...", ""},
      {"cmd_uploadDatabase", "Upload from Local File...", ""},
      {"cmd_importData", "Import Data...", ""},
      {"cmd_exportData", "Export Data...", ""},
      {"cmd_deleteSelection", "Delete Selection", "Del"},
      {"cmd_findEntry", "Find...", "Alt+F"},
      {"cmd_increaseSpacing", "Increase Spacing", "Alt+="},
      {"cmd_decreaseSpacing", "Decrease Spacing", "Alt+-"},
      {"cmd_viewDay", "Day", ""},
      {"cmd_viewWeek", "Week", ""},
      {"cmd_viewMonth", "Month", ""},
      {"cmd_entryDefaults", "Entry Defaults...", ""},
      {"cmd_generalPrefs", "General...", ""},
      {"cmd_offlinePrefs", "Off-line...", ""},
      {"cmd_whereIs", "Locate Person...", ""},
      {"cmd_accessRights", "Access Rights...", ""},
      {"cmd_manageGroups", "Manage Groups...", ""},
      {"cmd_holidays", "Manage Holidays...", ""},
      {"cmd_colors", "Meeting Colors...", ""},
      {"cmd_workOffline", "Go Off-line", ""},
      {"cmd_toggleStatusbar", "Hide Statusbar", ""},
      {"cmd_index", "Help Index", ""},
      {"cmd_contextHelpMode", "Context Help", ""},
  };
  for (const auto& k : known) {
    EXPECT_EQ(labels_[k.item], k.label) << k.item;
    EXPECT_EQ(accelerators_[k.item], k.keys) << k.item;
  }
}

TEST_F(MenusTest, ToolTipAndStatusLineOverAToolBarButtonAndAnArmedMenuItem) {
  CWindow* w = OpenAgenda(KDR_VIEW_WEEK);
  Widget status = w->GetStatusBar()->GetStatusTextLabel();
  Widget intray = BxFindWidget(w->GetMainForm(), "Intray");
  ASSERT_NE(intray, nullptr);
  ASSERT_TRUE(qv::PointerTo(intray, 10, 10));
  // The tip shell belongs to the parent of the window's shell.
  auto shownTip = [&]() -> Widget {
    Widget top = XtParent(w->GetShell());
    for (Cardinal i = 0; i < top->core.num_popups; ++i) {
      Widget shell = top->core.popup_list[i];
      if (std::string(XtName(shell)) == "tipShell" && !shell->core.being_destroyed &&
          Viewable(shell))
        return shell;
    }
    return nullptr;
  };
  Widget tip = nullptr;
  ASSERT_TRUE(qv::WaitUntil([&] { return (tip = shownTip()) != nullptr; }));
  Widget tipLabel = BxFindWidget(tip, "tipLabel");
  ASSERT_NE(tipLabel, nullptr);
  EXPECT_EQ(LabelText(tipLabel), "Open Intray");
  EXPECT_EQ(LabelText(status), "Open your in-tray of new, accepted, declined and sent entries");
  // The tip's label drawn before the picture.
  qv::Settle();
  qv::SaveScreenshot(None, "menus-tool-tip");
  // Away from the button the tip goes and the line empties.
  ASSERT_TRUE(qv::PointerTo(w->GetStatusBarForm(), 5, 5));
  EXPECT_TRUE(qv::WaitUntil([&] { return shownTip() == nullptr && LabelText(status).empty(); }));

  // A menu item armed from the keyboard: the pulldown opens on its first
  // item and Up wraps to the last, Exit.
  Widget file = nullptr;
  for (Widget c : Children(w->GetMenuBar()))
    if (std::string(XtName(c)) == "File") file = c;
  ASSERT_TRUE(Post(file));
  posted_.push_back(SubMenu(file));
  ASSERT_TRUE(qv::Xdotool({"key", "Up"}));
  EXPECT_TRUE(qv::WaitUntil(
      [&] { return LabelText(status) == "Close every window and quit Quorvane Calendar"; }))
      << LabelText(status);
  qv::SaveScreenshot(None, "menus-status-line");
  CloseMenus();
}

// The fallback fonts: labels and buttons in one family; what the user
// types or reads as data (text fields, the date field, texts, lists) in
// Courier.
TEST_F(MenusTest, TextsAndListsWriteInCourierLabelsAndButtonsInTheLabelsFamily) {
  auto* w = dynamic_cast<CAgendaWindow*>(OpenAgenda(KDR_VIEW_DAY));
  ASSERT_NE(w, nullptr);
  const std::string family = FontFamily(w->GetCaption()->baseWidget());
  EXPECT_EQ(family, "helvetica");
  const std::string data = "courier";
  Widget dateField = FindBelow(w->GetDateControl()->baseWidget(),
                               [](Widget c) { return XmIsTextField(c); });
  ASSERT_NE(dateField, nullptr);
  EXPECT_EQ(FontFamily(dateField), data);
  CAgendaView* view = w->GetAgendaFrame()->GetAgendaView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(FontFamily(view->GetEditor()), data);
  XmUpdateDisplay(w->GetShell());
  qv::SaveScreenshot(XtWindow(w->GetShell()), "menus-fonts-day-window");

  CAlert alert("alert", w->GetShell(), false);
  Widget message = BxFindWidget(alert.baseWidget(), "data_message");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(FontFamily(message), data);  // the message is a read-only text
  EXPECT_EQ(FontFamily(alert.GetButton(1)), family);

  // The toolkit's own dialogs (the file selection of import and export):
  // labels and buttons, then the list and the text field.
  Widget files = XmCreateFileSelectionDialog(w->GetShell(), const_cast<char*>("fileSelection"),
                                             nullptr, 0);
  const struct {
    unsigned char child;
    const std::string& family;
  } parts[] = {{XmDIALOG_SELECTION_LABEL, family}, {XmDIALOG_OK_BUTTON, family},
               {XmDIALOG_FILTER_LABEL, family},    {XmDIALOG_LIST, data},
               {XmDIALOG_TEXT, data}};
  for (const auto& p : parts) {
    Widget part = XmFileSelectionBoxGetChild(files, p.child);
    ASSERT_NE(part, nullptr) << static_cast<int>(p.child);
    EXPECT_EQ(FontFamily(part), p.family) << XtName(part);
  }
  XtDestroyWidget(XtParent(files));
}

}  // namespace

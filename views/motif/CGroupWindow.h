// CGroupWindow: the group-view window: one time-grid column per member of
// a group on one date, with the members' names above their columns. Widget
// tree below the window base's client area "frame":
//   "navigationToolbar"  XmForm with the date control "date_goto"
//   "agendaCaptionText"  the caption (CCaption): the long date shown
//   "CGroupFrame"        XmForm
//     "memberNames"      XmForm, one XmLabel "memberName" per member,
//                        over its column
//     "CGroupView"       the time grid (CAgendaView) on the group frame
// The window title is the owner's display name and the zone suffix.
// Step moves a day or a week; GoToToday and GoToDate as in the agenda
// window; each date change rewrites the caption.
//
// No result codes: Step and GoToDate answer false, with nothing changed,
// for a date outside the range the data layer loads; a failure to read a
// record (title, member names) passes out as the data layer throws it.
#ifndef QV_VIEWS_MOTIF_CGROUPWINDOW_H
#define QV_VIEWS_MOTIF_CGROUPWINDOW_H

#include <functional>
#include <vector>

#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"
#include "ui/CWindow.h"
#include "views/agenda/KDR_AgendaWindow.h"
#include "views/agenda/KDR_GroupFrame.h"

class CAgendaView;
class CCaption;
class CDateControl;
class CColorTable;

class CGroupWindow : public CWindow {
 public:
  // name: "CAgendaWindow"; members: the group's people in column order;
  // ownerKind 1 an own or another user's agenda, 2 a designate's; show:
  // shown at once; rect: a width and height of 0 mean none saved. The
  // window shows today; colors null: the application's colour table.
  CGroupWindow(const char* name, const KDR_ItemMap& members, const VELAPI_xItemId& owner,
               uint32_t ownerKind, uint8_t iconic, bool show, const WindowRect& rect,
               CColorTable* colors = nullptr);
  ~CGroupWindow() override;

  // The group window holding the widget, or null.
  static CGroupWindow* FromWidget(Widget widget);
  uint32_t GetViewKind() const { return KDR_VIEW_GROUP; }
  KDR_GroupFrame* GetGroupFrame() const;
  CAgendaView* GetGroupView() const { return m_view; }
  CCaption* GetCaption() const { return m_caption; }
  // The member labels, left to right.
  const std::vector<Widget>& GetMemberLabels() const { return m_names; }

  bool Step(bool forward, bool large);
  bool GoToToday();
  bool GoToDate(const BK_DATE& date);
  // Runs the change-group hook; when it answers true with new members,
  // the columns become theirs.
  void ChangeGroup();
  using ChangeGroupHook = std::function<bool(CGroupWindow* window, KDR_ItemMap& members)>;
  static void SetChangeGroupHook(ChangeGroupHook hook);
  static const ChangeGroupHook& GetChangeGroupHook();

  // INCREASESPACING, DECREASESPACING: the grid's rows a step higher or
  // lower, within the agenda windows' bounds; false when at the bound.
  bool IncreaseSpacing() { return ChangeSpacing(KDR_ROW_SPACING_STEP); }
  bool DecreaseSpacing() { return ChangeSpacing(-KDR_ROW_SPACING_STEP); }
  // TOGGLENAVIGATIONTOOLBAR: the date tool bar hidden or shown again.
  void ToggleNavigationToolbar();
  bool IsNavigationToolbarShown() const;
  void UpdateCaption();
  void UpdateTitle();
  // The group's name (the names of the groups its members came from;
  // printed as the window's name, and the title names it before whose
  // window it is); empty: the owner's display name stands for it.
  // Puts the member names over their columns.
  void PlaceMemberNames();

  // CWindow.
  CWindow* GetAgendaWindow() override { return this; }
  void Show() override;
  // PRINT: the print hook, which stays insensitive while the hook is empty.
  void Print() override;
  // PASTE is offered while the clipboard holds calendar text; with no text
  // field focused, Paste imports it into the members' agendas. Copy, Cut
  // and activation read Paste's state again.
  bool CanPaste() override;
  void Paste() override;
  void Copy() override;
  void Cut() override;
  void Activate() override;
  // Help on the calendar's views.
  void HelpOverview() override;
  // Button 3 on the grid: the time grids' context menu in the group view
  // (AgendaPopup.h).
  void PopupMenu(XEvent* event) override;
  // The date tool bar's date control: the view goes to its date.
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  CDateControl* GetDateControl() const { return m_dateControl; }

 private:
  class Frame;
  void BuildMemberNames();
  bool ChangeSpacing(int step);
  void UpdateSpacingCommands();
  static void ViewResized(Widget, XtPointer client, XEvent* event, Boolean*);
  static void OnShellMapped(Widget, XtPointer client, XEvent* event, Boolean*);

  KDR_Database* m_database;
  Frame* m_frame = nullptr;
  CAgendaView* m_view = nullptr;
  CCaption* m_caption = nullptr;
  Widget m_navigationBar = nullptr;
  CDateControl* m_dateControl = nullptr;
  bool m_settingDate = false;
  bool m_mapped = false;
  Widget m_form = nullptr;
  Widget m_namesForm = nullptr;
  std::vector<Widget> m_names;
};

#endif

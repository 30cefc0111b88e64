// The tool bar: building it from its descriptors and following the command
// states.
#include "ui/CToolbar.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>

#include <cstring>

#include "platform/epak/epak.h"
#include "ui/CApplicationBase.h"
#include "ui/CUtils.h"
#include "widgets/QobToolBar.h"
#include "widgets/QobToolBox.h"

// The steps depend on each other: CreateComponents puts its widgets into m_bar and m_form, so both
// must exist before it runs, and Refresh comes last, when the components can be found by command.
CToolbar::CToolbar(const char* name, Widget parent,
                   const ToolbarItemDesc* table, uint32_t count,
                   uint32_t kind, uint32_t layout, bool shadow)
    : BxUIComponent(name),
      m_kind(kind),
      m_table(table),
      m_count(count),
      m_layout(layout),
      m_shadow(shadow) {
  if (CApplicationBase* app = CApplicationBase::GetApplication())
    m_iconTable = app->GetIconTable();
  // One slot per descriptor and a spare one, all null at first. With 5 descriptors, one of them a
  // group separator, 6 slots are made and 4 are used.
  m_components = new CToolbarComponent*[count + 1]();

  Arg args[5];
  Cardinal n = 0;
  XtSetArg(args[n], XmNshadowThickness, m_shadow ? 1 : 0); n++;
  XtSetArg(args[n], XmNshadowType, XmSHADOW_OUT); n++;
  XtSetArg(args[n], XmNuserData, this); n++;
  // A tool box measures each item as it is added, before the bar's
  // buttons exist: an empty frame would be taken as too low to drag over
  // and the box's swap threshold lowered for good. The frame starts as
  // high as the threshold needs; its contents set its real height.
  if (const Dimension start = QobToolBoxItemStartHeight(parent)) {
    XtSetArg(args[n], XmNheight, start); n++;
  }
  m_frame = XmCreateFrame(parent, const_cast<char*>("toolBarFrame"), args, n);
  _w = m_frame;
  installDestroyHandler();
  m_form = XmCreateForm(m_frame, const_cast<char*>("toolBarForm"), nullptr, 0);
  XtManageChild(m_form);

  if (m_kind == kToolbarQob) {
    n = 0;
    Arg bar[16];
    XtSetArg(bar[n], const_cast<char*>(QobNorientation), XmHORIZONTAL); n++;
    XtSetArg(bar[n], const_cast<char*>(QobNusePreferredHeight), True); n++;
    XtSetArg(bar[n], const_cast<char*>(QobNusePreferredWidth), True); n++;
    XtSetArg(bar[n], const_cast<char*>(QobNspacing), 0); n++;
    XtSetArg(bar[n], XmNshadowThickness, 0); n++;
    XtSetArg(bar[n], XmNmarginLeft, 0); n++;
    XtSetArg(bar[n], XmNmarginRight, 0); n++;
    XtSetArg(bar[n], XmNmarginTop, 0); n++;
    XtSetArg(bar[n], XmNmarginBottom, 0); n++;
    XtSetArg(bar[n], const_cast<char*>(QobNseparatorThickness), 20); n++;
    // Attached on all four sides, the bar fills the form until a right-aligned component takes
    // over its right edge.
    XtSetArg(bar[n], XmNtopAttachment, XmATTACH_FORM); n++;
    XtSetArg(bar[n], XmNbottomAttachment, XmATTACH_FORM); n++;
    XtSetArg(bar[n], XmNleftAttachment, XmATTACH_FORM); n++;
    XtSetArg(bar[n], XmNrightAttachment, XmATTACH_FORM); n++;
    m_bar = QobCreateToolBar(m_form, name, bar, n);
    XtManageChild(m_bar);
    // Pictures only is the default, which an unknown layout value keeps as well.
    unsigned char buttonLayout = QobBUTTON_PIXMAP_ONLY;
    if (m_layout == kToolLayoutLabels) buttonLayout = QobBUTTON_LABEL_ONLY;
    if (m_layout == kToolLayoutBoth) buttonLayout = QobBUTTON_LABEL_ON_BOTTOM;
    XtVaSetValues(m_bar, QobNbuttonLayout, buttonLayout, nullptr);
  } else if (m_kind == kToolbarEnhancement) {
    n = 0;
    Arg bar[4];
    XtSetArg(bar[n], xi::NgroupSpacing, 10); n++;
    XtSetArg(bar[n], xi::NpopupLabelEnabled, True); n++;
    XtSetArg(bar[n], xi::NverticalMargin, 5); n++;
    XtSetArg(bar[n], XmNwidth, 400); n++;
    m_bar = XiCreateToolbar(m_form, name, bar, n);
    XtManageChild(m_bar);
  } else {
    // Without a bar nothing is created: m_created stays 0, so lookups by command find no component
    // and ListenToMessage hands non-null records to CBaseMenu.
    m_count = 0;
    return;
  }
  CreateComponents();
  Refresh();
}

CToolbar::~CToolbar() {
  // The frame in one piece first: the buttons' widgets go with it, and the
  // components deleted below destroy nothing. The listener is removed by
  // ~CBaseMenu, the drop-site part by ~CDrop.
  destroyWidget();
  m_frame = m_form = m_bar = nullptr;
  for (uint32_t i = 0; i < m_created; ++i) delete m_components[i];
  delete[] m_components;
  m_components = nullptr;
  m_created = 0;
}

// Walks the table until the count is used up or a null name comes, whichever is first. index
// counts components, not rows, so m_components has no gaps. On the grouping bar the rows button,
// button, separator, button give group 0 position 0, group 0 position 1, no component, then group
// 1 position 0.
void CToolbar::CreateComponents() {
  uint32_t index = 0;
  const ToolbarItemDesc* desc = m_table;
  // The end is fixed before the loop because m_count is lowered for separators that make no
  // component.
  const ToolbarItemDesc* end = m_table + m_count;
  bool afterComponent = false;
  while (desc != nullptr && desc < end && desc->name != nullptr) {
    // On the grouping bar a separator only starts a new group; one that
    // follows no component of the bar's row (the first descriptor, or one
    // after a right-aligned component) makes nothing either.
    if (m_kind == kToolbarEnhancement && desc->type == kToolSeparator) {
      // Of two separators in a row only the first can start a group, since it clears
      // afterComponent.
      if (afterComponent) {
        ++m_group;
        m_position = 0;
      }
      --m_count;
      afterComponent = false;
      ++desc;
      continue;
    }
    // Only the low byte counts: 1 means right-aligned, 256 does not.
    const bool right = (desc->rightAligned & 0xFF) != 0;
    Widget parent = m_bar;
    Widget rightForm = nullptr;
    if (right) {
      rightForm = XmCreateForm(m_form, const_cast<char*>("rightWidgetForm"),
                               nullptr, 0);
      XtManageChild(rightForm);
      parent = rightForm;
    }
    CToolbarComponent* component =
        new CToolbarComponent(parent, *desc, m_kind, m_layout);
    m_components[index] = component;
    Widget w = component->GetWidget();
    if (right) {
      // The bar now ends where rightForm begins. rightForm itself holds on to the right edge and
      // leaves its left side free, so its contents decide its width.
      XtVaSetValues(m_bar, XmNrightAttachment, XmATTACH_WIDGET,
                    XmNrightWidget, rightForm, nullptr);
      if (w != nullptr)
        XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM,
                      XmNbottomAttachment, XmATTACH_FORM,
                      XmNleftAttachment, XmATTACH_FORM,
                      XmNrightAttachment, XmATTACH_FORM, nullptr);
      XtVaSetValues(rightForm, XmNrightAttachment, XmATTACH_FORM,
                    XmNtopAttachment, XmATTACH_FORM,
                    XmNbottomAttachment, XmATTACH_FORM,
                    XmNleftAttachment, XmATTACH_NONE, nullptr);
      afterComponent = false;
    } else {
      if (m_kind == kToolbarEnhancement && w != nullptr)
        XtVaSetValues(w, xi::NgroupPosition, m_position, xi::NtoolbarGroup,
                      m_group, nullptr);
      ++m_position;
      afterComponent = true;
    }
    ++index;
    ++desc;
  }
  // Set last: while the components are being made, GetComponent and GetComponentForCommand still
  // answer null.
  m_created = index;
}

// The frame can also go from outside this object, for example together with its parent. Clearing
// the pointers makes GetBar and GetForm answer null instead of a dead widget; the component
// objects stay until the destructor.
void CToolbar::widgetDestroyed() {
  BxUIComponent::widgetDestroyed();
  m_frame = m_form = m_bar = nullptr;
}

CToolbarComponent* CToolbar::GetComponent(uint32_t index) const {
  return index < m_created ? m_components[index] : nullptr;
}

// Searches in table order, so when two components carry the same command only the first is found
// and updated. A component that matches may still have no widget, which the callers test for
// themselves.
CToolbarComponent* CToolbar::GetComponentForCommand(uint32_t command) {
  for (uint32_t i = 0; i < m_created; ++i)
    if (m_components[i] != nullptr && m_components[i]->Matches(command))
      return m_components[i];
  return nullptr;
}

Widget CToolbar::GetWidgetForCommand(uint32_t command) {
  CToolbarComponent* component = GetComponentForCommand(command);
  return component != nullptr ? component->GetWidget() : nullptr;
}

void CToolbar::ListenToMessage(uint32_t message, uintptr_t param) {
  CommandState* state = reinterpret_cast<CommandState*>(param);
  if (state == nullptr) return;
  CToolbarComponent* component = GetComponentForCommand(state->command);
  Widget widget = component != nullptr ? component->GetWidget() : nullptr;
  if (widget == nullptr) {
    CBaseMenu::ListenToMessage(message, param);
    return;
  }
  // This test needs the component's widget and therefore follows the lookup. A record for another
  // window ends here and is not passed on to CBaseMenu.
  if (IsForOtherWindow(*state, widget)) return;
  switch (message) {
    case kCmdMsgSetLabel:
      // A null label leaves the present text in place.
      if ((state->targets & kTargetToolbars) != 0 && state->label != nullptr)
        SetLabelString(widget, *state->label);
      break;
    case kCmdMsgSetToggle:
      component->SetToggle(state->toggle != 0);
      break;
    case kCmdMsgShow:
      if ((state->targets & kTargetToolbars) != 0)
        ApplyManaged(widget, state->managed != 0);
      break;
    case kCmdMsgSetMode:
      component->SetPictureMode(state->pictureMode);
      break;
    default:
      CBaseMenu::ListenToMessage(message, param);
      break;
  }
}

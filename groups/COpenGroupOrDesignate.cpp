// The group-view member dialog.
#include "groups/COpenGroupOrDesignate.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <memory>

#include "groups/core/KDR_GroupsReport.h"
#include "lists/TListBox.h"
#include "people/CNameVariants.h"
#include "people/CSearchMany.h"
#include "people/CSelectGroup.h"
#include "people/PeopleDialogSupport.h"
#include "ui/CAlert.h"

namespace {
// Codes 21 to 26 come from the member list and 33 to 36 from the name control. ListenToMessage
// accepts each one only together with a check of its sender.
constexpr uint32_t kSelected = 21;
constexpr uint32_t kDeselected = 22;
constexpr uint32_t kActivated = 25;
constexpr uint32_t kEmptied = 26;
constexpr uint32_t kSearch = 33;
constexpr uint32_t kGroups = 34;
constexpr uint32_t kResolved = 36;
}  // namespace

// Stays null unless someone sets it, so Run tests it before the call.
void (*COpenGroupOrDesignate::s_onCreated)(COpenGroupOrDesignate* dialog) = nullptr;

// Bases are built in the order of the class declaration, so CDialog is ready when its database is
// handed to KDR_SelGrpAgendaDlog. The widgets exist when the constructor returns, but titles,
// labels and members come only with Init().
COpenGroupOrDesignate::COpenGroupOrDesignate(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true), KDR_SelGrpAgendaDlog(CDialog::GetDatabase()) {
  create(m_shell);
}

// The widgets go first, while nc_add and list_people still exist, because both objects sit on
// widgets inside this form. The dialog owns the two and frees them here.
COpenGroupOrDesignate::~COpenGroupOrDesignate() {
  destroyWidget();
  delete nc_add;
  delete list_people;
}

// The order of creation follows the form attachments: a widget must exist before another can name
// it as XmNtopWidget, XmNrightWidget or XmNbottomWidget. The list is placed last because it hangs
// on form1, btn_remove and btn_ok.
void COpenGroupOrDesignate::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 400, 380);
  // installDestroyHandler() works on _w, so the form has to be stored there first.
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  // Radio behaviour is off because ToggleCB itself keeps exactly one of the two toggles set.
  titleRowCol = XtVaCreateManagedWidget(
      "titleRowCol", xmRowColumnWidgetClass, m_form, XmNorientation, XmVERTICAL, XmNradioBehavior,
      False, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM,
      XmNleftOffset, 8, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 8, nullptr);
  btn_OpenUserOrDesignate = peopledlg::Toggle("btn_OpenUserOrDesignate", titleRowCol);
  btn_OpenGroupView = peopledlg::Toggle("btn_OpenGroupView", titleRowCol);
  for (Widget t : {btn_OpenUserOrDesignate, btn_OpenGroupView}) {
    // Only the look of a radio button is set here; the exclusion is done in ToggleCB.
    XtVaSetValues(t, XmNindicatorType, XmONE_OF_MANY, nullptr);
    XtAddCallback(t, XmNvalueChangedCallback, ToggleCB, this);
  }
  s_designate = peopledlg::Label("s_designate", titleRowCol);
  s_OpenGroupView = peopledlg::Label("s_OpenGroupView", titleRowCol);
  form1 = XtVaCreateManagedWidget("form1", xmFormWidgetClass, m_form, XmNtopAttachment,
                                  XmATTACH_WIDGET, XmNtopWidget, titleRowCol, XmNtopOffset, 4,
                                  XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 8,
                                  XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 8, nullptr);
  nc_add = new CNameAllBtn("nc_add");
  nc_add->create(form1);
  XtVaSetValues(nc_add->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  nc_add->manage();
  nc_add->SetMaxLength(255);
  nc_add->AddListener(this);
  // The buttons are made before the list, whose bottom edge is attached to btn_ok.
  peopledlg::OkCancelHelp(m_form, &btn_ok, &btn_cancel, &btn_help);
  btn_remove = XtVaCreateManagedWidget(
      "btn_remove", xmPushButtonWidgetClass, m_form, XmNheight, 30, XmNtopAttachment,
      XmATTACH_WIDGET, XmNtopWidget, form1, XmNtopOffset, 8, XmNrightAttachment, XmATTACH_FORM,
      XmNrightOffset, 8, XmNwidth, 90, XmNrecomputeSize, False, nullptr);
  list_people = peopledlg::MakeList<VELAPI_xItemId>("list_people", m_form, true, 1);
  XtVaSetValues(list_people->GetWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, form1,
                XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 8,
                XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, btn_remove,
                XmNrightOffset, 8, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_ok,
                XmNbottomOffset, 10, nullptr);
  list_people->Manage();
  list_people->AddListener(this);
  XtAddCallback(btn_remove, XmNactivateCallback, RemoveCB, this);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  // Return presses OK and Escape presses Cancel while the form has them as default and cancel
  // button.
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

// The null test covers a resize that arrives while create() has not yet made the list.
void COpenGroupOrDesignate::OnResize() {
  if (list_people != nullptr) list_people->AdjustColumns();
}

// Columns are fitted once before the dialog shows. The focus is left alone when the name control
// has been disabled, since an insensitive widget takes no typing.
void COpenGroupOrDesignate::OnBeforePopup() {
  OnResize();
  if (XtIsSensitive(nc_add->baseWidget())) nc_add->FocusText();
}

// Through these overrides the logic in KDR_SelGrpAgendaDlog reaches the widgets. None of them
// tests for null, so create() must have run before.
void COpenGroupOrDesignate::EnableNameCtrl() { nc_add->SetControlSensitive(true); }
void COpenGroupOrDesignate::DisableNameCtrl() { nc_add->SetControlSensitive(false); }
void COpenGroupOrDesignate::EnableRemove() { peopledlg::SetSensitive(btn_remove, true); }
void COpenGroupOrDesignate::DisableRemove() { peopledlg::SetSensitive(btn_remove, false); }
void COpenGroupOrDesignate::EnableList() { list_people->SetSensitive(true); }
void COpenGroupOrDesignate::DisableList() { list_people->SetSensitive(false); }
void COpenGroupOrDesignate::FocusNameCtrl() { nc_add->FocusText(); }

// The base Init runs first because the labels below use GetOwnerName(). A mode outside 0 to 3 is
// shown as mode 1: for example, 7 gives m = 1, title 4822 and help topic 10261. Modes 2 and 3
// share title 4823 and topic 10314.
void COpenGroupOrDesignate::Init(KDR_ItemMap* members, const VELAPI_xItemId& owner, bool clear,
                                 int mode) {
  KDR_SelGrpAgendaDlog::Init(members, owner, clear, mode);
  static const uint16_t kTitles[] = {4821, 4822, 4823, 4823};
  static const uint16_t kHelp[] = {10173, 10261, 10314, 10314};
  const int m = mode >= 0 && mode <= 3 ? mode : 1;
  peopledlg::SetTitle(m_form, kTitles[m]);
  m_helpTopic = kHelp[m];
  peopledlg::SetLabel(btn_OpenUserOrDesignate,
                      KDR_String().FormatMessage(4745, GetOwnerName().GetBuffer()));
  // In this mode the user picks between the owner's own agenda and a group view, so the toggles
  // stay and the two plain labels go. Setting the first toggle with notification, as in
  // XmToggleButtonSetState, runs ToggleCB and so puts the dialog into its single-agenda state.
  if (m == kDesignate) {
    XtUnmanageChild(s_designate);
    XtUnmanageChild(s_OpenGroupView);
    peopledlg::SetToggle(btn_OpenUserOrDesignate, true, true);
  } else {
    // No choice is offered in the other modes, so plain labels take the place of the toggles. The
    // designate label stays only for kModifyDesignate, where it names the owner; the group label
    // gets new text for both modify modes and otherwise keeps the text it was created with.
    XtUnmanageChild(btn_OpenUserOrDesignate);
    XtUnmanageChild(btn_OpenGroupView);
    if (m == kModifyDesignate)
      peopledlg::SetLabel(s_designate,
                          KDR_String().FormatMessage(22810, GetOwnerName().GetBuffer()));
    else
      XtUnmanageChild(s_designate);
    if (m == kModify || m == kModifyDesignate)
      peopledlg::SetLabel(s_OpenGroupView, KDR_String().LoadString(22811));
  }
}

// The control writes the person or the group into the logic base's own fields, and
// m_resolvedIsGroup tells which of them counts. The control's result code is passed on unchanged
// for the caller to judge.
int COpenGroupOrDesignate::ResolveName() {
  bool isGroup = false;
  int resolved = nc_add->Resolve(m_resolvedId, m_resolvedGroup, isGroup);
  m_resolvedIsGroup = isGroup ? 1 : 0;
  return resolved;
}

// Any result other than 1 counts as nothing chosen.
bool COpenGroupOrDesignate::SearchMany(KDR_ItemMap& found) {
  return RunSearchMany(m_shell, found, 0, 7, 1) == 1;
}

bool COpenGroupOrDesignate::ChooseGroup(VELAPI_xGroupId& group) {
  return CSelectGroup::Run(m_shell, group) == 1;
}

KDR_TListBox<VELAPI_xItemId>* COpenGroupOrDesignate::GetListBox() { return list_people; }

// The limit is read from the database when the message is built, so the text quotes the value in
// force at that moment.
void COpenGroupOrDesignate::ShowTooManyMembers() {
  KDR_String text;
  text.FormatMessage(22455, static_cast<int>(KDR_SelGrpAgendaDlog::m_database->GetGroupViewMax()));
  CAlert::ShowError(m_shell, text, 1131);
}

// OK follows the selection just as Remove does: with rows in the list but none selected, both are
// disabled.
void COpenGroupOrDesignate::UpdateSelectionButtons() {
  const bool selected = list_people->HasSelection();
  peopledlg::SetSensitive(btn_remove, selected);
  peopledlg::SetSensitive(btn_ok, selected);
}

// Routes messages from the list and the name control to the logic base and leaves the others to
// CDialog. Errors thrown as int are reported here, so they don't reach the code that sent the
// message.
void COpenGroupOrDesignate::ListenToMessage(uint32_t message, uintptr_t param) {
  // The sender is known by its address: param equals list_people only for messages of the list.
  const bool fromList = param == reinterpret_cast<uintptr_t>(list_people);
  try {
    if (fromList && (message == kSelected || message == kDeselected)) {
      UpdateSelectionButtons();
    } else if (fromList && message == kActivated) {
      // Activating a row presses the Remove button, so it takes the same path, error report
      // included, as a click on it.
      peopledlg::Press(btn_remove);
    } else if (fromList && message == kEmptied) {
      // An emptied list can have no selection, so both buttons go off without asking it.
      peopledlg::SetSensitive(btn_remove, false);
      peopledlg::SetSensitive(btn_ok, false);
    } else if (!fromList && message == kSearch) {
      AddFromSearch();
    } else if (!fromList && message == kGroups) {
      AddGroupMembers();
    } else if (!fromList && message == kResolved) {
      // The typed name is cleared whether adding it works or throws. The rethrow then carries an
      // int error to the outer catch, which reports it.
      try {
        AddTypedName();
      } catch (...) {
        nc_add->Clear();
        throw;
      }
      nc_add->Clear();
    } else {
      CDialog::ListenToMessage(message, param);
    }
  } catch (int kind) {
    groupsreport::ReportUncaught(kind);
  }
}

// Called from Xt, which is C code, so an int error is caught here and not thrown through the
// toolkit.
void COpenGroupOrDesignate::RemoveCB(Widget, XtPointer client, XtPointer) {
  try {
    static_cast<COpenGroupOrDesignate*>(client)->RemoveSelected();
  } catch (int kind) {
    groupsreport::ReportUncaught(kind);
  }
}

// Motif has already flipped the toggle when this runs, so the state read here is the new one.
void COpenGroupOrDesignate::ToggleCB(Widget w, XtPointer client, XtPointer) {
  auto* self = static_cast<COpenGroupOrDesignate*>(client);
  // A click on the toggle that is already set would leave neither set. It is turned back on
  // without notification, and since the choice is unchanged nothing else happens.
  if (!XmToggleButtonGetState(w)) {
    peopledlg::SetToggle(w, true, false);
    return;
  }
  // The other toggle is cleared without notification, or its own callback would turn it on again.
  // Example: with the user toggle set, a click on btn_OpenGroupView clears the user toggle and
  // then calls SelectGroupView().
  if (w == self->btn_OpenUserOrDesignate) {
    peopledlg::SetToggle(self->btn_OpenGroupView, false, false);
    self->SelectSingleAgenda();
  } else {
    peopledlg::SetToggle(self->btn_OpenUserOrDesignate, false, false);
    self->SelectGroupView();
  }
}

// Result 2 is the one Run takes as OK; Cancel gives 3.
void COpenGroupOrDesignate::OkCB(Widget, XtPointer client, XtPointer) {
  static_cast<COpenGroupOrDesignate*>(client)->SetResult(2);
}

void COpenGroupOrDesignate::CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<COpenGroupOrDesignate*>(client)->SetResult(3);
}

void COpenGroupOrDesignate::HelpCB(Widget w, XtPointer client, XtPointer) {
  peopledlg::ShowHelp(w, static_cast<COpenGroupOrDesignate*>(client)->m_helpTopic);
}

// The dialog is filled, offered to s_onCreated and then run modally; the unique_ptr destroys it on
// each way out. `members` has to outlive the call because the dialog works on it directly.
bool COpenGroupOrDesignate::Run(Widget parent, KDR_ItemMap& members, const VELAPI_xItemId& owner,
                                int mode, bool clear, bool& groupView) {
  std::unique_ptr<COpenGroupOrDesignate> dialog(
      new COpenGroupOrDesignate("COpenGroupOrDesignate", parent));
  try {
    dialog->Init(&members, owner, clear, mode);
  } catch (int kind) {
    // When Init throws an int, the error is reported and the dialog is never shown. groupView is
    // still written, so the caller can read it after false as well.
    groupsreport::ReportUncaught(kind);
    groupView = dialog->IsGroupView();
    return false;
  }
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  const int result = dialog->RunModal(dialog.get());
  groupView = dialog->IsGroupView();
  return result == 2;
}

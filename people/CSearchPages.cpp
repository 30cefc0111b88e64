// The pages of the directory search.
#include "people/CSearchPages.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdint>

#include "controls/CTextField.h"
#include "data/KDR_Database.h"
#include "lists/TListBox.h"
#include "people/PeopleDialogSupport.h"
#include "platform/epak/epak.h"
#include "ui/CAlert.h"
#include "ui/CApplicationBase.h"
#include "ui/CIconTable.h"
#include "ui/IconPicture.h"

namespace {

// Builds three Motif pages for searching a directory by person, by resource or by group, and
// passes what the user entered to the page base classes. Each constructor runs create, which makes
// the form and its children, and manages the page only afterwards. Button and toggle callbacks
// recover the page from their client data and call Search, NextPage or PreviousPage, which come
// from the bases. The bases reach the widgets through the virtual getters, label setters and
// ShowSearchMessage, so they need no Motif calls for that.
constexpr uint16_t kSearchTitle = 1200;
// The list box message that the groups page reacts to; ListenToMessage compares against it and
// ignores other numbers.
constexpr uint32_t kRowSelected = 21;
// The People page's tool bar: the icons of paging back and forth, and how
// long the pointer rests before a tip shows.
constexpr int kPreviousIcon = 170;
constexpr int kNextIcon = 173;
constexpr int kTipDelay = 750;

// A label over a text field in a column of the page's grid.
CTextField* Field(Widget parent, const char* form, const char* label, const char* name,
                  int length, int columns) {
  // A vertical row column places its children in creation order, so the label has to be made
  // before the field to stand above it.
  Widget box = XtVaCreateManagedWidget(form, xmRowColumnWidgetClass, parent, XmNorientation,
                                       XmVERTICAL, XmNspacing, 1, XmNmarginHeight, 0,
                                       XmNmarginWidth, 0, nullptr);
  peopledlg::Label(label, box);
  CTextField* field = new CTextField(name);
  field->create(box);
  // The length caps what can be typed while the columns set only the visible width. The
  // organization field takes 64 characters but shows 34, so longer text scrolls.
  field->SetMaxLength(length);
  field->SetColumns(columns);
  field->manage();
  return field;
}

// The column of a page's fields, at its top left.
Widget PageColumn(Widget page) {
  return XtVaCreateManagedWidget("rowColumn", xmRowColumnWidgetClass, page, XmNorientation,
                                 XmVERTICAL, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                 XmATTACH_FORM, XmNtopOffset, 4, XmNleftOffset, 4, nullptr);
}

// A form with its label over its text field.
CTextField* FormField(Widget parent, const char* form, const char* label, const char* name,
                      int length, int columns) {
  Widget box = XtVaCreateManagedWidget(form, xmFormWidgetClass, parent, nullptr);
  Widget title = peopledlg::Label(label, box);
  XtVaSetValues(title, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                nullptr);
  CTextField* field = new CTextField(name);
  field->create(box);
  field->SetMaxLength(length);
  field->SetColumns(columns);
  // A form places children by attachments, not by creation order, so the field is tied to the
  // title's lower edge here, one pixel below it, and set up before it is managed.
  XtVaSetValues(field->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, title,
                XmNtopOffset, 1, XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_FORM, nullptr);
  field->manage();
  return field;
}

// An icon alone, of the small icon size, on the tool bar's background;
// its label is its tip.
Widget PageIconButton(Widget toolbar, const char* name, int icon) {
  CApplicationBase* app = CApplicationBase::GetApplication();
  // Without an application object the button falls back to 26 pixels square, and the icon table
  // passed below is then null.
  const Dimension size = app != nullptr ? app->GetSmallIconButtonSize() : 26;
  Pixel background = 0;
  XtVaGetValues(toolbar, XmNbackground, &background, nullptr);
  Arg args[5];
  Cardinal n = 0;
  // XtSetArg is a macro that may evaluate its first argument twice, so n is increased in a
  // separate expression and never inside the brackets. The five settings fill args exactly; a
  // sixth needs a larger array.
  XtSetArg(args[n], XmNiconPlacement, xi::IconOnly), ++n;
  // Keeps the width and height set below; otherwise the button could resize itself to fit its
  // contents.
  XtSetArg(args[n], XmNrecomputeSize, False), ++n;
  XtSetArg(args[n], XmNwidth, size), ++n;
  XtSetArg(args[n], XmNheight, size), ++n;
  XtSetArg(args[n], XmNbackground, background), ++n;
  Widget button = XiCreateIconButton(toolbar, name, args, n);
  SetIconPicture(button, app != nullptr ? app->GetIconTable() : nullptr, icon, background);

  XtManageChild(button);
  return button;
}

Widget Row(const char* name, Widget parent) {
  return XtVaCreateManagedWidget(name, xmRowColumnWidgetClass, parent, XmNorientation,
                                 XmHORIZONTAL, XmNspacing, 8, XmNmarginHeight, 2, nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// People

CSearchPeople::CSearchPeople(const char* name, Widget tabStack, KDR_SearchDialog* dialog)
    : BxUIComponent(name), KDR_SearchPeoplePage(dialog) {
  // In a constructor this virtual call reaches this class's own create, not an override further
  // down. It must come before the two Enable calls, which need the paging buttons to exist. Both
  // start insensitive, as no result page has been fetched yet.
  create(tabStack);
  EnableNext(false);
  EnablePrevious(false);
  manage();
}

CSearchPeople::~CSearchPeople() {
  // The page owns its field objects. Looping by reference clears the array slot itself, so Text
  // would find null there and not a dangling pointer.
  for (CTextField*& f : m_fields) {
    delete f;
    f = nullptr;
  }
}

void CSearchPeople::create(Widget parent) {
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, nullptr);
  // Has to follow the assignment of _w, since the handler belongs to that widget.
  installDestroyHandler();
  Widget column = PageColumn(_w);
  // The array positions are a contract with the getters, which read by number: 0 to 2 are the name
  // parts, 3 to 5 organization, private and admin domain, 6 to 9 the four units. Moving a field
  // here means changing its getter too.
  m_fields[0] = FormField(column, "form", "s_surname", "edit_surname", 40, 40);
  m_fields[1] = FormField(column, "form1", "s_givenName", "edit_givenName", 16, 16);
  m_fields[2] = FormField(column, "form2", "s_initials", "edit_initials", 5, 5);
  Widget org = Row("rowColumn2", column);
  m_fields[3] = Field(org, "rowColumn3", "s_organization", "edit_organization", 64, 34);
  m_fields[4] = Field(org, "rowColumn4", "s_private", "edit_private", 16, 16);
  m_fields[5] = Field(org, "rowColumn5", "s_admin", "edit_admin", 16, 16);
  Widget units = Row("rowColumn1", column);
  m_fields[6] = Field(units, "rowColumn6", "s_orgUnit1", "edit_orgUnit1", 32, 15);
  m_fields[7] = Field(units, "rowColumn7", "s_orgUnit2", "edit_orgUnit2", 32, 15);
  m_fields[8] = Field(units, "rowColumn8", "s_orgUnit3", "edit_orgUnit3", 32, 15);
  m_fields[9] = Field(units, "rowColumn9", "s_orgUnit4", "edit_orgUnit4", 32, 15);
  Widget toolbar = XiCreateToolbar(column, "toolbar", nullptr, 0);
  XtVaSetValues(toolbar, xi::NpopupLabelEnabled, True, xi::NpopupLabelDelay, kTipDelay, nullptr);
  btn_previous = PageIconButton(toolbar, "btn_previous", kPreviousIcon);
  btn_search = XtVaCreateManagedWidget("btn_search", xmPushButtonWidgetClass, toolbar, nullptr);
  btn_next = PageIconButton(toolbar, "btn_next", kNextIcon);
  XtManageChild(toolbar);
  // The client data is this as a CSearchPeople pointer, the type the callbacks cast back to. With
  // several base classes, a pointer to one of them could have another address and break that cast.
  XtAddCallback(btn_previous, XmNactivateCallback, PreviousCB, this);
  XtAddCallback(btn_search, XmNactivateCallback, SearchCB, this);
  XtAddCallback(btn_next, XmNactivateCallback, NextCB, this);
}

void CSearchPeople::EnableNext(bool on) { peopledlg::SetSensitive(btn_next, on); }
void CSearchPeople::EnablePrevious(bool on) { peopledlg::SetSensitive(btn_previous, on); }

KDR_String CSearchPeople::Text(int field) {
  KDR_String text;
  // A missing field reads as empty text. The index itself is not checked, so callers must stay
  // within 0 to 9.
  if (m_fields[field] != nullptr) m_fields[field]->GetText(text);
  return text;
}

KDR_String CSearchPeople::GetSurname() { return Text(0); }
KDR_String CSearchPeople::GetGivenName() { return Text(1); }
KDR_String CSearchPeople::GetInitials() { return Text(2); }
KDR_String CSearchPeople::GetOrganization() { return Text(3); }
KDR_String CSearchPeople::GetPrivateDomain() { return Text(4); }
KDR_String CSearchPeople::GetAdminDomain() { return Text(5); }
KDR_String CSearchPeople::GetOrgUnit1() { return Text(6); }
KDR_String CSearchPeople::GetOrgUnit2() { return Text(7); }
KDR_String CSearchPeople::GetOrgUnit3() { return Text(8); }
KDR_String CSearchPeople::GetOrgUnit4() { return Text(9); }

// The base picks the kind: 0 tells the user the minimum number of characters to search with,
// filled in from the database, and any other value shows text 1201. The resources page numbers its
// kinds differently.
void CSearchPeople::ShowSearchMessage(int kind) {
  KDR_String text;
  if (kind == 0)
    text.FormatMessage(22807, static_cast<int>(m_database->GetMinCharSearch()));
  else
    text.LoadString(1201);
  CAlert::ShowInformation(_w, text, kSearchTitle);
}

void CSearchPeople::SearchCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSearchPeople*>(client)->Search();
}

void CSearchPeople::NextCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSearchPeople*>(client)->NextPage();
}

void CSearchPeople::PreviousCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSearchPeople*>(client)->PreviousPage();
}

// ---------------------------------------------------------------------------
// Resources

CSearchResources::CSearchResources(const char* name, Widget tabStack, KDR_SearchDialog* dialog)
    : BxUIComponent(name), KDR_SearchResourcePage(dialog) {
  create(tabStack);
  manage();
}

// Both pointers start as null, so deleting them is harmless even if create never made the fields.
CSearchResources::~CSearchResources() {
  delete edit_name;
  delete edit_num;
}

void CSearchResources::create(Widget parent) {
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, nullptr);
  installDestroyHandler();
  Widget column = PageColumn(_w);
  Widget row = Row("rowColumn1", column);
  edit_name = Field(row, "form", "s_name", "edit_name", 32, 32);
  edit_num = Field(row, "form1", "s_num", "edit_num", 10, 10);
  btn_local = peopledlg::Toggle("btn_local", column);
  // Sensitivity is worked out once, while the page is built: with no database, or when not online
  // as a person, the user cannot change the toggle. A later change of sign-on state does not
  // update it here.
  peopledlg::SetSensitive(btn_local, m_database != nullptr && m_database->IsOnlineAsPerson());
  btn_search = XtVaCreateManagedWidget("btn_search", xmPushButtonWidgetClass, column, nullptr);
  XtAddCallback(btn_search, XmNactivateCallback, SearchCB, this);
}

// Unlike Text on the people page there is no null check: this relies on the constructor having run
// create.
KDR_String CSearchResources::GetName() {
  KDR_String text;
  edit_name->GetText(text);
  return text;
}

KDR_String CSearchResources::GetNumber() {
  KDR_String text;
  edit_num->GetText(text);
  return text;
}

bool CSearchResources::IsLocalOnly() { return peopledlg::IsSet(btn_local); }

// Kind 0 shows text 1201 here, which on the people page belongs to the nonzero kinds. Any other
// kind reports the database's maximum number of results.
void CSearchResources::ShowSearchMessage(int kind) {
  KDR_String text;
  if (kind == 0)
    text.LoadString(1201);
  else
    text.FormatMessage(1202, static_cast<unsigned long>(m_database->GetMaxSearchResult()));
  CAlert::ShowInformation(_w, text, kSearchTitle);
}

void CSearchResources::SearchCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSearchResources*>(client)->Search();
}

// ---------------------------------------------------------------------------
// Groups

CSearchGroups::CSearchGroups(const char* name, Widget tabStack, KDR_SearchDialog* dialog)
    : BxUIComponent(name), KDR_SearchGroupPage(dialog) {
  create(tabStack);
  manage();
}

CSearchGroups::~CSearchGroups() { delete list_groups; }

void CSearchGroups::create(Widget parent) {
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, nullptr);
  installDestroyHandler();
  Widget available = peopledlg::Label("s_groups", _w);
  XtVaSetValues(available, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 4, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 4, nullptr);
  list_groups = peopledlg::MakeList<VELAPI_xGroupId>("list_groups", _w, true, 3);
  // The list ends at 55 and the right-hand column starts at 58, which leaves a gap of 3 percent of
  // the form's width with Motif's default fraction base of 100.
  XtVaSetValues(list_groups->GetWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                available, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 4,
                XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 55, XmNbottomAttachment,
                XmATTACH_FORM, XmNbottomOffset, 4, XmNheight, 120, nullptr);
  list_groups->Manage();
  // Without this registration a selected row would never reach ListenToMessage, and no members
  // would be shown.
  list_groups->AddListener(this);
  // Stacks the right-hand column from the top down. A null above attaches the widget to the form's
  // top edge, otherwise it hangs 4 pixels below that widget. Returning w lets each result serve as
  // the next call's above, so the calls must keep their visual order.
  auto right = [this](Widget w, Widget above) {
    XtVaSetValues(w, XmNtopAttachment, above != nullptr ? XmATTACH_WIDGET : XmATTACH_FORM,
                  XmNtopWidget, above, XmNtopOffset, 4, XmNleftAttachment, XmATTACH_POSITION,
                  XmNleftPosition, 58, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 4,
                  nullptr);
    return w;
  };
  Widget selected = right(peopledlg::Label("s_selected", _w), nullptr);
  data_selected = right(peopledlg::Label("data_selected", _w), selected);
  Widget owner = right(peopledlg::Label("s_owner", _w), data_selected);
  data_owner = right(peopledlg::Label("data_owner", _w), owner);
  Widget frame = right(XtVaCreateManagedWidget("frame", xmFrameWidgetClass, _w, nullptr),
                       data_owner);
  XtVaCreateManagedWidget("s_groupsDisplayed", xmLabelWidgetClass, frame, XmNchildType,
                          XmFRAME_TITLE_CHILD, nullptr);
  Widget form1 = XtVaCreateManagedWidget("form1", xmRowColumnWidgetClass, frame, XmNorientation,
                                         XmHORIZONTAL, nullptr);
  btn_private = peopledlg::Toggle("btn_private", form1);
  btn_public = peopledlg::Toggle("btn_public", form1);
  // Both kinds start switched on. The callbacks are added only after this, so the initial setting
  // cannot start a search through KindCB.
  peopledlg::SetToggle(btn_private, true);
  peopledlg::SetToggle(btn_public, true);
  XtAddCallback(btn_private, XmNvalueChangedCallback, KindCB, this);
  XtAddCallback(btn_public, XmNvalueChangedCallback, KindCB, this);
  peopledlg::SetLabel(data_selected, KDR_String(" "));
  peopledlg::SetLabel(data_owner, KDR_String(" "));
}

KDR_TListBox<VELAPI_xGroupId>* CSearchGroups::GetGroupList() { return list_groups; }

// The public toggle fills others and the private toggle fills privateOnes. With only btn_private
// set, the result is others false and privateOnes true; with neither set, both are false.
void CSearchGroups::GetGroupKinds(bool& others, bool& privateOnes) {
  others = peopledlg::IsSet(btn_public);
  privateOnes = peopledlg::IsSet(btn_private);
}

// Empty text becomes a single space, so the label still has a character to draw and keeps its line
// height. SetOwnerLabel does the same.
void CSearchGroups::SetSelectedGroupLabel(const KDR_String& text) {
  peopledlg::SetLabel(data_selected, text.IsEmpty() ? KDR_String(" ") : text);
}

void CSearchGroups::SetOwnerLabel(const KDR_String& text) {
  peopledlg::SetLabel(data_owner, text.IsEmpty() ? KDR_String(" ") : text);
}

// The message parameter is dropped, so ShowMembers is not told which row was selected.
void CSearchGroups::ListenToMessage(uint32_t message, uintptr_t) {
  if (message == kRowSelected) ShowMembers();
}

void CSearchGroups::FitColumns() {
  if (list_groups != nullptr) list_groups->AdjustColumns();
}

// Serves both toggles: switching either one runs Search again, and the new state is available
// through GetGroupKinds.
void CSearchGroups::KindCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSearchGroups*>(client)->Search();
}

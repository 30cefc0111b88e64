// "Off-line Preferences" and its pages.
#include "offline/COfflinePrefs.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstring>
#include <memory>
#include <utility>

#include "controls/CDatePeriod.h"
#include "controls/CFileSelectionField.h"
#include "data/KDR_Database.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_SharedDataScope.h"
#include "foundation/KDR_Except.h"
#include "lists/TIconStringArrayLB.h"
#include "lists/TListBox.h"
#include "people/CNameVariants.h"
#include "prefdialogs/PrefDialogSupport.h"
#include "prefdialogs/PrefLayout.h"
#include "ui/CAlert.h"
#include "ui/CWindowCore.h"

namespace {

// Builds the tabbed preferences dialog, in which each page joins Motif controls to a data-layer
// page class that holds the settings. ReadControls copies the controls into the settings and
// ShowControls copies them back. COfflinePrefs owns the pages: selecting a tab loads its page, and
// leaving a tab stores it first and can be refused. Run initialises the pages, enters the modal
// loop and calls SavePrefs only after the accepting result. Failures travel as thrown int kinds,
// and Reported stops them where a toolkit callback would otherwise let them out.
enum : uint16_t { kMsgBlankTitle = 1131, kIconIncluded = 2137 };

// A static inside a function is built on first use, so a hook may be installed from another
// source's static initialiser. The reference lets the setter and the getter share one object.
COPPagePeople::SearchManyHook& SearchHook() {
  static COPPagePeople::SearchManyHook hook;
  return hook;
}
COPPagePeople::SelectGroupHook& GroupHook() {
  static COPPagePeople::SelectGroupHook hook;
  return hook;
}

Widget CheckBox(const char* name, Widget parent) {
  Widget toggle = prefdlg::Toggle(name, parent);
  // The indicator is set explicitly to the square check-box form, which tells an independent
  // choice from the toggles of a radio box.
  XtVaSetValues(toggle, XmNindicatorType, XmN_OF_MANY, XmNindicatorOn, XmINDICATOR_CHECK_BOX,
                XmNindicatorSize, 16, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
  return toggle;
}

// A frame with its title label and a vertical row-column (a radio box when
// `radio`) as its work area, attached below `above` in the page's form.
Widget FramedColumn(Widget page, Widget above, const char* frame, const char* title,
                    const char* column, bool radio) {
  Widget f = prefdlg::Frame(frame, page, title);
  prefdlg::AttachFill(f, above, 8);
  // The answer is the column, not the frame. A caller that wants to place something below the
  // frame gets it with XtParent on the column, so the column has to stay a direct child of the
  // frame.
  return prefdlg::Column(column, f, radio);
}

using NamedWidget = std::pair<const char*, Widget>;

// The widget of that name among a page's toggles, or null.
template <size_t N>
Widget Named(const NamedWidget (&all)[N], const char* name) {
  // The array's length is deduced from the argument, so a toggle added to a page's table needs no
  // count changed. An unknown name runs through to null.
  for (const NamedWidget& t : all)
    if (std::strcmp(t.first, name) == 0) return t.second;
  return nullptr;
}

// A failure in a callback is reported; the page goes on.
template <class F>
bool Reported(F f) {
  // Only an int is caught, the form in which failures are thrown here. The bool answer lets a
  // caller tell a reported failure from work that ran to its end; CanLeaveTab depends on it.
  try {
    f();
    return true;
  } catch (int kind) {
    prefdlg::ReportFailure(kind);
    return false;
  }
}

}  // namespace

// --- Location -----------------------------------------------------------------------------

COPPageLocation::COPPageLocation(const char* name, Widget tabStack)
    : BxUIComponent(name), KDR_OPPageLocation(KDR_Database::GetDatabase()) {
  // _w has to be set before installDestroyHandler, which works on the component's base widget.
  _w = MakePageForm(_name, tabStack);
  installDestroyHandler();
  Widget form1 = FramedColumn(_w, nullptr, "frame", "s_filelocation", "form1", false);
  prefdlg::Label("s_dirName", form1);
  fs_download = new CFileSelectionField("fs_download");
  fs_download->create(form1);
  fs_download->SetMode(CFileSelectionField::kDirectoryMode);
  fs_download->SetMaxLength(128);
  fs_download->manage();
  btn_createDir = CheckBox("btn_createDir", form1);
  // The page is managed last, when its children are in place, so that they are laid out together.
  XtManageChild(_w);
}

COPPageLocation::~COPPageLocation() {
  // Destroying the widgets comes before deleting the field object, since the field's widgets are
  // children of this page.
  destroyWidget();
  delete fs_download;
}

bool COPPageLocation::ReadControls() {
  KDR_String text;
  fs_download->GetText(text);
  // The setting holds what DirectoryFromText makes of the typed text, so ShowControls may show a
  // different spelling from the one typed.
  Directory = DirectoryFromText(text);
  CreateDir = prefdlg::IsSet(btn_createDir) ? 1 : 0;
  // No text is refused at this point: the answer is true whatever the field holds.
  return true;
}

void COPPageLocation::ShowControls() {
  fs_download->SetText(Directory);
  prefdlg::SetToggle(btn_createDir, CreateDir != 0);
}

// --- Download -----------------------------------------------------------------------------

COPPageDownload::COPPageDownload(const char* name, Widget tabStack)
    : BxUIComponent(name), KDR_OPPageDownload(KDR_Database::GetDatabase()) {
  _w = MakePageForm(_name, tabStack);
  installDestroyHandler();
  Widget radioBox = FramedColumn(_w, nullptr, "frame1", "s_exitOpt", "radioBox", true);
  btn_always = prefdlg::Toggle("btn_always", radioBox);
  btn_prompt = prefdlg::Toggle("btn_prompt", radioBox);
  btn_never = prefdlg::Toggle("btn_never", radioBox);
  // XtParent(radioBox) is the first frame, so the second frame is attached below it.
  Widget rowColumn =
      FramedColumn(_w, XtParent(radioBox), "frame", "s_download", "rowColumn", false);
  Widget radioBox1 = prefdlg::Column("radioBox1", rowColumn, true);
  btn_downloadRange = prefdlg::Toggle("btn_downloadRange", radioBox1);
  btn_downloadAll = prefdlg::Toggle("btn_downloadAll", radioBox1);
  Widget form2 = prefdlg::Column("form2", rowColumn);
  // The margin indents the two periods under the radio buttons they belong to.
  XtVaSetValues(form2, XmNmarginWidth, 20, nullptr);
  dp_previous = new CDatePeriod("dp_previous");
  dp_previous->create(form2);
  dp_previous->manage();
  dp_next = new CDatePeriod("dp_next");
  dp_next->create(form2);
  dp_next->manage();
  XtAddCallback(btn_downloadRange, XmNvalueChangedCallback, RangeCB, this);
  XtAddCallback(btn_downloadAll, XmNvalueChangedCallback, AllCB, this);
  XtManageChild(_w);
}

COPPageDownload::~COPPageDownload() {
  // The period objects outlive their widgets by a moment: the page's widget tree goes first, then
  // the two objects.
  destroyWidget();
  delete dp_previous;
  delete dp_next;
}

Widget COPPageDownload::Toggle(const char* name) const {
  const NamedWidget all[] = {
      {"btn_always", btn_always}, {"btn_prompt", btn_prompt}, {"btn_never", btn_never},
      {"btn_downloadRange", btn_downloadRange}, {"btn_downloadAll", btn_downloadAll}};
  return Named(all, name);
}

void COPPageDownload::SetPeriodsSensitive(bool sensitive) {
  dp_previous->SetSensitive(sensitive);
  dp_next->SetSensitive(sensitive);
}

void COPPageDownload::FocusPeriod() { dp_previous->FocusNumber(); }

// The periods are read only while the range is chosen. If FromValue is 2 and the user switches to
// btn_downloadAll, DownloadCustom becomes 0 but FromValue stays 2, so the earlier period is still
// there when the range is chosen again.
bool COPPageDownload::ReadControls() {
  DownloadCustom = prefdlg::IsSet(btn_downloadRange) ? 1 : 0;
  if (DownloadCustom != 0) {
    // GetUnit fills a signed variable while the settings are unsigned, hence the local and the
    // casts.
    int32_t unit = 0;
    FromValue = dp_previous->GetNumber();
    dp_previous->GetUnit(unit);
    FromPeriod = static_cast<uint32_t>(unit);
    ToValue = dp_next->GetNumber();
    dp_next->GetUnit(unit);
    ToPeriod = static_cast<uint32_t>(unit);
  }
  // Three settings record one radio choice. With btn_prompt set they become PromptOnDownload 1,
  // DownloadOnExit 0 and NeverDownload 0.
  PromptOnDownload = prefdlg::IsSet(btn_prompt) ? 1 : 0;
  DownloadOnExit = prefdlg::IsSet(btn_always) ? 1 : 0;
  NeverDownload = prefdlg::IsSet(btn_never) ? 1 : 0;
  return true;
}

void COPPageDownload::ShowControls() {
  // Both radio buttons are set from the one flag, so they stay opposites; ReadControls needs to
  // look at btn_downloadRange alone.
  prefdlg::SetToggle(btn_downloadRange, DownloadCustom != 0);
  prefdlg::SetToggle(btn_downloadAll, DownloadCustom == 0);
  dp_previous->SetNumber(FromValue);
  dp_previous->SetUnit(static_cast<int32_t>(FromPeriod));
  dp_next->SetNumber(ToValue);
  dp_next->SetUnit(static_cast<int32_t>(ToPeriod));
  // The sensitivity is set from the stored flag directly, so it is right even if setting a toggle
  // from code runs no callback.
  SetPeriodsSensitive(DownloadCustom != 0);
  prefdlg::SetToggle(btn_always, DownloadOnExit != 0);
  prefdlg::SetToggle(btn_prompt, PromptOnDownload != 0);
  prefdlg::SetToggle(btn_never, NeverDownload != 0);
}

void COPPageDownload::RangeCB(Widget w, XtPointer self, XtPointer) {
  auto* page = static_cast<COPPageDownload*>(self);
  // The toggle's state is read rather than assumed, because this callback also comes when the
  // radio box clears the button.
  page->SetPeriodsSensitive(prefdlg::IsSet(w));
  page->OnPeriodChoice();
}

void COPPageDownload::AllCB(Widget, XtPointer self, XtPointer) {
  auto* page = static_cast<COPPageDownload*>(self);
  page->SetPeriodsSensitive(false);
  page->OnPeriodChoice();
}

// --- Reconcile ----------------------------------------------------------------------------

COPPageReconcile::COPPageReconcile(const char* name, Widget tabStack)
    : BxUIComponent(name), KDR_OPPageReconcile(KDR_Database::GetDatabase()) {
  _w = MakePageForm(_name, tabStack);
  installDestroyHandler();
  btn_redownload = CheckBox("btn_redownload", _w);
  prefdlg::AttachFill(btn_redownload, nullptr, 8);
  // The three frames are stacked: each is attached below the one before it, found through the
  // parent of that one's column.
  Widget radioBox2 = FramedColumn(_w, btn_redownload, "frame2", "s_Conflicts", "radioBox2", true);
  btn_checkConflicts = prefdlg::Toggle("btn_checkConflicts", radioBox2);
  btn_ignoreConflicts = prefdlg::Toggle("btn_ignoreConflicts", radioBox2);
  Widget radioBox1 = FramedColumn(_w, XtParent(radioBox2), "frame1", "s_OffLineEntryModified",
                                  "radioBox1", true);
  btn_reconcileModifications = prefdlg::Toggle("btn_reconcileModifications", radioBox1);
  btn_modify = prefdlg::Toggle("btn_modify", radioBox1);
  Widget radioBox = FramedColumn(_w, XtParent(radioBox1), "frame", "s_OffLineEntryDelete",
                                 "radioBox", true);
  btn_reconcileDeletions = prefdlg::Toggle("btn_reconcileDeletions", radioBox);
  btn_allowDelete = prefdlg::Toggle("btn_allowDelete", radioBox);
  XtAddCallback(btn_redownload, XmNvalueChangedCallback, RedownloadCB, this);
  // Of the conflict pair only btn_ignoreConflicts has a callback. It reports a change in either
  // direction, so its partner needs none.
  XtAddCallback(btn_ignoreConflicts, XmNvalueChangedCallback, IgnoreCB, this);
  XtManageChild(_w);
}

COPPageReconcile::~COPPageReconcile() { destroyWidget(); }

Widget COPPageReconcile::Toggle(const char* name) const {
  const NamedWidget all[] = {
      {"btn_redownload", btn_redownload},
      {"btn_checkConflicts", btn_checkConflicts},
      {"btn_ignoreConflicts", btn_ignoreConflicts},
      {"btn_reconcileModifications", btn_reconcileModifications},
      {"btn_modify", btn_modify},
      {"btn_reconcileDeletions", btn_reconcileDeletions},
      {"btn_allowDelete", btn_allowDelete}};
  return Named(all, name);
}

void COPPageReconcile::ShowMessage(uint16_t id) {
  CAlert::ShowError(CWindowCore::GetActiveShell(), id, kMsgBlankTitle);
}

bool COPPageReconcile::ReadControls() {
  // Each radio pair is stored as one flag read from one of its buttons. When btn_modify is set,
  // btn_reconcileModifications is clear and LocalModHostMod becomes 0; ShowControls turns that 0
  // back into btn_modify.
  DownloadOnUpload = prefdlg::IsSet(btn_redownload) ? 1 : 0;
  LocalDelHostClean = prefdlg::IsSet(btn_reconcileDeletions) ? 1 : 0;
  LocalModHostMod = prefdlg::IsSet(btn_reconcileModifications) ? 1 : 0;
  ConflictsIgnore = prefdlg::IsSet(btn_ignoreConflicts) ? 1 : 0;
  return true;
}

void COPPageReconcile::ShowControls() {
  prefdlg::SetToggle(btn_redownload, DownloadOnUpload != 0);
  prefdlg::SetToggle(btn_ignoreConflicts, ConflictsIgnore != 0);
  prefdlg::SetToggle(btn_checkConflicts, ConflictsIgnore == 0);
  prefdlg::SetToggle(btn_reconcileModifications, LocalModHostMod != 0);
  prefdlg::SetToggle(btn_modify, LocalModHostMod == 0);
  prefdlg::SetToggle(btn_reconcileDeletions, LocalDelHostClean != 0);
  prefdlg::SetToggle(btn_allowDelete, LocalDelHostClean == 0);
}

void COPPageReconcile::RedownloadCB(Widget, XtPointer self, XtPointer) {
  static_cast<COPPageReconcile*>(self)->OnRedownloadChanged();
}

void COPPageReconcile::IgnoreCB(Widget w, XtPointer self, XtPointer) {
  // The new state is passed along because the callback comes for clearing as well as for setting.
  static_cast<COPPageReconcile*>(self)->OnIgnoreConflictsChanged(prefdlg::IsSet(w));
}

// --- Participants -------------------------------------------------------------------------

void COPPagePeople::SetSearchManyHook(SearchManyHook hook) { SearchHook() = std::move(hook); }
const COPPagePeople::SearchManyHook& COPPagePeople::GetSearchManyHook() { return SearchHook(); }
void COPPagePeople::SetSelectGroupHook(SelectGroupHook hook) { GroupHook() = std::move(hook); }
const COPPagePeople::SelectGroupHook& COPPagePeople::GetSelectGroupHook() { return GroupHook(); }

COPPagePeople::COPPagePeople(const char* name, Widget tabStack)
    : BxUIComponent(name), KDR_OPPagePR(KDR_Database::GetDatabase()) {
  _w = MakePageForm(_name, tabStack);
  installDestroyHandler();
  // The page is laid out from the bottom up: label and Delete button on the lower edge, the name
  // field between them, and the list above. The list is attached on all four sides, so it takes up
  // any change in the page's height.
  Widget s_add = prefdlg::Label("s_add", _w);
  XtVaSetValues(s_add, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 14, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 8, nullptr);
  btn_delete = XtVaCreateManagedWidget("btn_delete", xmPushButtonWidgetClass, _w, nullptr);
  XtVaSetValues(btn_delete, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 8,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 8, nullptr);
  nc_people = new CNameAllBtn("nc_people");
  nc_people->create(_w);
  XtVaSetValues(nc_people->baseWidget(), XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 8,
                XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, s_add, XmNleftOffset, 6,
                XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, btn_delete, XmNrightOffset,
                10, nullptr);
  nc_people->manage();
  list_people = new TListBox<VELAPI_xItemId>("list_people");
  list_people->Create(_w);
  list_people->InitColumns();
  list_people->SetSelectionMode(2);
  XtVaSetValues(list_people->GetWidget(), XmNheight, 150, XmNtopAttachment, XmATTACH_FORM,
                XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 8,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 8, XmNbottomAttachment,
                XmATTACH_WIDGET, XmNbottomWidget, nc_people->baseWidget(), XmNbottomOffset, 8,
                nullptr);
  list_people->Manage();
  // The list and the name field report to the same ListenToMessage, which tells them apart by
  // message number and not by sender. Their message numbers must therefore stay distinct.
  list_people->AddListener(this);
  nc_people->AddListener(this);
  XtAddCallback(btn_delete, XmNactivateCallback, DeleteCB, this);
  // Nothing is selected yet, so Delete starts grey; row messages change that later.
  XtSetSensitive(btn_delete, False);
  // The list is read by Init, once the dialog stands: a failure to read
  // then leaves no half-built dialog behind.
  XtManageChild(_w);
}

COPPagePeople::~COPPagePeople() {
  // Both wrapper objects are deleted only after the page's widgets have been destroyed.
  destroyWidget();
  delete nc_people;
  delete list_people;
}

KDR_TListBox<VELAPI_xItemId>* COPPagePeople::GetList() { return list_people; }

bool COPPagePeople::SearchPeople(KDR_ItemMap& chosen) {
  // With no hook installed the search counts as cancelled: the answer is false and `chosen` is
  // left untouched. The hook is shared by all pages of this class.
  return SearchHook() ? SearchHook()(baseWidget(), chosen) : false;
}

bool COPPagePeople::SelectGroup(VELAPI_xGroupId& group) {
  // The same rule as in SearchPeople: a missing hook means that no group was picked.
  return GroupHook() ? GroupHook()(baseWidget(), group) : false;
}

bool COPPagePeople::ResolveName() {
  // The flag is cleared first so that a group resolved earlier cannot make the next name look like
  // a group. Only an answer of 1 from Resolve counts as success; the outcome is left in the
  // m_resolved members.
  m_resolvedIsGroup = false;
  return nc_people->Resolve(m_resolvedItem, m_resolvedGroup, m_resolvedIsGroup) == 1;
}

void COPPagePeople::ClearName() { nc_people->Clear(); }

void COPPagePeople::SetDeleteSensitive(bool sensitive) {
  XtSetSensitive(btn_delete, sensitive ? True : False);
}

void COPPagePeople::ShowError(uint16_t message) {
  CAlert::ShowError(CWindowCore::GetActiveShell(), message, kMsgBlankTitle);
}

void COPPagePeople::AdjustColumns() { list_people->AdjustColumns(); }

void COPPagePeople::ListenToMessage(uint32_t message, uintptr_t) {
  switch (message) {
    case kListRowSelected:
      SetDeleteSensitive(true);
      break;
    case kListRowDeselected:
      // Deselecting one row may leave others selected, so the list is asked instead of greying the
      // button outright.
      SetDeleteSensitive(list_people->HasSelection());
      break;
    case kListRowActivated:
      // Activating a row presses the Delete button through its own Motif action, which leads to
      // DeleteCB and DeleteSelected. The removal thus has a single path, whether it starts at the
      // list or at the button.
      XtCallActionProc(btn_delete, const_cast<char*>("ArmAndActivate"), nullptr, nullptr, 0);
      break;
    case kNameMsgSearch:
      // The adding methods run under Reported because this is reached from toolkit callbacks, and
      // an exception must not unwind through the C code of Xt.
      Reported([&] { AddFromSearch(); });
      break;
    case kNameMsgGroups:
      Reported([&] { AddGroupMembers(); });
      break;
    case kNameMsgResolved:
      Reported([&] { AddResolvedName(); });
      break;
    default:
      break;
  }
}

void COPPagePeople::DeleteCB(Widget, XtPointer self, XtPointer) {
  static_cast<COPPagePeople*>(self)->DeleteSelected();
}

// --- Groups -------------------------------------------------------------------------------

COPPageGroups::COPPageGroups(const char* name, Widget tabStack)
    : BxUIComponent(name), KDR_OPPageGroups(KDR_Database::GetDatabase()) {
  _w = MakePageForm(_name, tabStack);
  installDestroyHandler();
  Widget filters = prefdlg::Box("filters", _w, false);
  prefdlg::AttachFill(filters, nullptr, 8);
  btn_publicGroups = CheckBox("btn_publicGroups", filters);
  btn_memberOfGroups = CheckBox("btn_memberOfGroups", filters);
  btn_privateGroups = CheckBox("btn_privateGroups", filters);
  Widget radioBox = FramedColumn(_w, nullptr, "frame", "s_download", "radioBox", true);
  Widget frame = XtParent(radioBox);
  // FramedColumn attaches its frame at the top; here the frame is moved to the lower edge, and the
  // top attachment is dropped so that it keeps its natural height.
  XtVaSetValues(frame, XmNtopAttachment, XmATTACH_NONE, XmNbottomAttachment, XmATTACH_FORM,
                XmNbottomOffset, 8, nullptr);
  XtVaSetValues(radioBox, XmNorientation, XmHORIZONTAL, nullptr);
  btn_none = prefdlg::Toggle("btn_none", radioBox);
  btn_all = prefdlg::Toggle("btn_all", radioBox);
  btn_selected = prefdlg::Toggle("btn_selected", radioBox);
  Widget s_groupsSelected = prefdlg::Label("s_groupsSelected", _w);
  prefdlg::AttachFill(s_groupsSelected, filters, 8);
  btn_delete = XtVaCreateManagedWidget("btn_delete", xmPushButtonWidgetClass, _w, nullptr);
  XtVaSetValues(btn_delete, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, frame,
                XmNbottomOffset, 8, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 8, nullptr);
  list_groups = new TListBox<VELAPI_xGroupId>("list_groups");
  list_groups->Create(_w);
  list_groups->InitColumns();
  list_groups->SetSelectionMode(2);
  // The list fills what the others leave: below its label, above the radio frame and left of
  // Delete. Those three must be created first because the attachments name them.
  XtVaSetValues(list_groups->GetWidget(), XmNheight, 120, XmNtopAttachment, XmATTACH_WIDGET,
                XmNtopWidget, s_groupsSelected, XmNtopOffset, 4, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 8, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, btn_delete,
                XmNrightOffset, 8, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, frame,
                XmNbottomOffset, 8, nullptr);
  list_groups->Manage();
  list_groups->AddListener(this);
  // The three choices share one callback, so one click can call it twice; ChoiceCB sorts that out.
  for (Widget t : {btn_none, btn_all, btn_selected})
    XtAddCallback(t, XmNvalueChangedCallback, ChoiceCB, this);
  for (Widget t : {btn_publicGroups, btn_memberOfGroups, btn_privateGroups})
    XtAddCallback(t, XmNvalueChangedCallback, FilterCB, this);
  XtAddCallback(btn_delete, XmNactivateCallback, DeleteCB, this);
  XtManageChild(_w);
}

COPPageGroups::~COPPageGroups() {
  destroyWidget();
  delete list_groups;
}

template <class F>
void COPPageGroups::Guarded(F f) {
  // Lets the static callbacks run a page method with its failures reported, as the address of the
  // page is all they have.
  Reported(f);
}

KDR_TListBox<VELAPI_xGroupId>* COPPageGroups::GetList() { return list_groups; }

Widget COPPageGroups::Toggle(const char* name) const {
  const NamedWidget all[] = {
      {"btn_publicGroups", btn_publicGroups}, {"btn_memberOfGroups", btn_memberOfGroups},
      {"btn_privateGroups", btn_privateGroups}, {"btn_none", btn_none},
      {"btn_all", btn_all}, {"btn_selected", btn_selected}};
  return Named(all, name);
}

// The codes are 0 for none, 1 for all and 2 for selected. 2 is also the answer when no button is
// set.
uint32_t COPPageGroups::GetChoice() {
  if (prefdlg::IsSet(btn_none)) return 0;
  if (prefdlg::IsSet(btn_all)) return 1;
  return 2;
}

void COPPageGroups::SetChoice(uint32_t code) {
  // A code above 2 asks for none of the buttons to be set, which GetChoice would then read as 2.
  prefdlg::SetToggle(btn_none, code == 0);
  prefdlg::SetToggle(btn_all, code == 1);
  prefdlg::SetToggle(btn_selected, code == 2);
}

// The order is public, private, members, which differs from the order of the buttons on the page.
// With three bools the compiler cannot notice a swap, so callers must keep to it; SetFilterToggles
// uses the same order.
void COPPageGroups::GetFilterToggles(bool& isPublic, bool& isPrivate, bool& membersOnly) {
  isPublic = prefdlg::IsSet(btn_publicGroups);
  isPrivate = prefdlg::IsSet(btn_privateGroups);
  membersOnly = prefdlg::IsSet(btn_memberOfGroups);
}

void COPPageGroups::SetFilterToggles(bool isPublic, bool isPrivate, bool membersOnly) {
  prefdlg::SetToggle(btn_publicGroups, isPublic);
  prefdlg::SetToggle(btn_privateGroups, isPrivate);
  prefdlg::SetToggle(btn_memberOfGroups, membersOnly);
}

void COPPageGroups::SetFiltersSensitive(bool sensitive) {
  for (Widget t : {btn_publicGroups, btn_memberOfGroups, btn_privateGroups})
    prefdlg::SetSensitive(t, sensitive);
}

void COPPageGroups::SetDeleteSensitive(bool sensitive) {
  prefdlg::SetSensitive(btn_delete, sensitive);
}

void COPPageGroups::AdjustColumns() { list_groups->AdjustColumns(); }

void COPPageGroups::ListenToMessage(uint32_t message, uintptr_t) {
  // Only selection changes matter here. Activating a row does nothing on this page, unlike on the
  // participants page, where it deletes.
  if (message == kListRowSelected || message == kListRowDeselected) OnRowSelection();
}

void COPPageGroups::ChoiceCB(Widget, XtPointer self, XtPointer call) {
  // A radio box reports the button cleared as well as the one set: the
  // page follows the one set.
  auto* cb = static_cast<XmToggleButtonCallbackStruct*>(call);
  // Going from btn_none to btn_all brings one call with `set` 0, which ends here, and one with
  // `set` 1, so OnSelectionChanged runs once for the click. A call without data is let through.
  if (cb != nullptr && !cb->set) return;
  auto* page = static_cast<COPPageGroups*>(self);
  page->Guarded([page] { page->OnSelectionChanged(); });
}

void COPPageGroups::FilterCB(Widget, XtPointer self, XtPointer) {
  auto* page = static_cast<COPPageGroups*>(self);
  page->Guarded([page] { page->OnFilterChanged(); });
}

void COPPageGroups::DeleteCB(Widget, XtPointer self, XtPointer) {
  static_cast<COPPageGroups*>(self)->DeleteSelected();
}

// --- Address books (hidden) ---------------------------------------------------------------

COPPageABDownload::COPPageABDownload(const char* name, Widget tabStack)
    : BxUIComponent(name), KDR_OPPageADBook(KDR_Database::GetDatabase()) {
  _w = MakePageForm(_name, tabStack);
  installDestroyHandler();
  Widget f = prefdlg::Frame("frame", _w, "s_download");
  prefdlg::AttachFill(f, nullptr, 8);
  // A frame takes a single work-area child, so the list and the buttons go into a form inside it.
  Widget form1 = XtVaCreateManagedWidget("form1", xmFormWidgetClass, f, nullptr);
  btn_dontInclude = XtVaCreateManagedWidget("btn_dontInclude", xmPushButtonWidgetClass, form1,
                                            XmNbottomAttachment, XmATTACH_FORM, XmNrightAttachment,
                                            XmATTACH_FORM, XmNrightOffset, 8, nullptr);
  btn_include = XtVaCreateManagedWidget("btn_include", xmPushButtonWidgetClass, form1,
                                        XmNbottomAttachment, XmATTACH_FORM, XmNrightAttachment,
                                        XmATTACH_WIDGET, XmNrightWidget, btn_dontInclude,
                                        XmNrightOffset, 8, nullptr);
  list_addrBooks = new TIconStringArrayLB<VELAPI_xAddressBookId>("list_addrBooks");
  list_addrBooks->Create(form1);
  const int widths[] = {10, 90};
  list_addrBooks->InitColumns(1, 1, widths, nullptr);
  list_addrBooks->SetSelectionMode(3);
  XtVaSetValues(list_addrBooks->GetWidget(), XmNheight, 150, XmNtopAttachment, XmATTACH_FORM,
                XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_include,
                XmNbottomOffset, 8, nullptr);
  list_addrBooks->Manage();
  list_addrBooks->AddListener(this);
  XtAddCallback(btn_include, XmNactivateCallback, IncludeCB, this);
  XtAddCallback(btn_dontInclude, XmNactivateCallback, DontIncludeCB, this);
  XtManageChild(_w);
}

COPPageABDownload::~COPPageABDownload() {
  destroyWidget();
  delete list_addrBooks;
}

void COPPageABDownload::Init() {
  Activate();
  // Activate runs on each call, but the list is filled only once, so marks the user has changed
  // are not overwritten by a later call.
  if (m_initialised) return;
  m_initialised = true;
  list_addrBooks->DeleteAll();
  // m_rows runs parallel to the list, one entry per row in the same order, so the two are emptied
  // together.
  m_rows.clear();
  // This has to come before the loop, which looks up each book in m_books to decide its mark.
  ReadOfflineAddressBooks();
  KDR_ABAutoSet set(m_database);
  uint32_t count = 0;
  uint8_t more = 0;
  m_database->AddressBookSelect(0, 0, KDR_String("*"), 0, 0, m_database->GetMaxSearchResult(),
                                set, count, more);
  // An empty selection skips the enumeration altogether.
  uint8_t end = count == 0 ? 1 : 0;
  // `first` is true for the opening batch only, and AddressBookEnum sets `end` when there is
  // nothing more to fetch. The batch is built anew in each round, so earlier books are not listed
  // twice.
  for (bool first = true; end == 0; first = false) {
    KDR_AddressBookMap batch(false);
    m_database->AddressBookEnum(set.Get(), first, batch, end, 100);
    VELAPI_xAddressBookId id;
    VELAPI_AddressBook book;
    for (bool go = batch.IterStart(id, book); go; go = batch.IterContinue(id, book)) {
      // A skipped book enters neither the list nor m_rows, which keeps the row numbers of both in
      // step.
      if (book.type != 2) continue;
      const bool included = m_books.count(id) != 0;
      KDR_String text(book.name);
      // `id` is overwritten by the next iteration, so the row is given its own copy on the heap.
      list_addrBooks->AddRowTexts(new VELAPI_xAddressBookId(id), &text, 1);
      // The new row is the last one: with 3 rows its index is 2, the same place that emplace_back
      // gives it in m_rows.
      const uint16_t row = static_cast<uint16_t>(list_addrBooks->GetRowCount() - 1);
      list_addrBooks->SetCellIcon(row, 0, included ? kIconIncluded : 0);
      m_rows.emplace_back(id, included);
    }
  }
  UpdateButtons();
}

// A mark of 1 includes the selected rows, 0 excludes them, and a negative value flips each row by
// itself. Two selected rows marked yes and no become no and yes after -1.
void COPPageABDownload::MarkSelected(int mark) {
  const uint16_t count = list_addrBooks->GetRowCount();
  // The second bound keeps the index inside m_rows should the list ever hold more rows than it.
  for (uint16_t row = 0; row < count && row < m_rows.size(); ++row) {
    if (!list_addrBooks->IsRowSelected(row)) continue;
    const bool on = mark < 0 ? !m_rows[row].second : mark == 1;
    m_rows[row].second = on;
    list_addrBooks->SetCellIcon(row, 0, on ? kIconIncluded : 0);
  }
  // The marks have changed but the selection has not, so no row message will come to refresh the
  // buttons.
  UpdateButtons();
}

// Each button is active when at least one selected row could change by it. A selection of marked
// and unmarked rows enables both, and an empty selection enables neither.
void COPPageABDownload::UpdateButtons() {
  bool unmarked = false, marked = false;
  const uint16_t count = list_addrBooks->GetRowCount();
  for (uint16_t row = 0; row < count && row < m_rows.size(); ++row) {
    if (!list_addrBooks->IsRowSelected(row)) continue;
    (m_rows[row].second ? marked : unmarked) = true;
  }
  prefdlg::SetSensitive(btn_include, unmarked);
  prefdlg::SetSensitive(btn_dontInclude, marked);
}

void COPPageABDownload::ListenToMessage(uint32_t message, uintptr_t) {
  // Activating a row flips the marks of the selected rows, and MarkSelected then updates the
  // buttons itself.
  if (message == kListRowActivated) MarkSelected(-1);
  if (message == kListRowSelected || message == kListRowDeselected) UpdateButtons();
}

void COPPageABDownload::IncludeCB(Widget, XtPointer self, XtPointer) {
  static_cast<COPPageABDownload*>(self)->MarkSelected(1);
}

void COPPageABDownload::DontIncludeCB(Widget, XtPointer self, XtPointer) {
  static_cast<COPPageABDownload*>(self)->MarkSelected(0);
}

// --- Dialog -------------------------------------------------------------------------------

void (*COfflinePrefs::s_onCreated)(COfflinePrefs* dialog) = nullptr;

COfflinePrefs::COfflinePrefs(const char* name, Widget parent)
    : CPrefTabDialog(name, parent), KDR_OfflinePrefsDlog(KDR_Database::GetDatabase()) {
  // The pages are built here but read no data yet; InitPages does that once the object is
  // complete.
  create(m_shell);
}

COfflinePrefs::~COfflinePrefs() {
  // Tab reports stop first, because taking the tabs apart could otherwise call OnTabSelected or
  // CanLeaveTab for pages that are going away. The widgets follow and the page objects come last;
  // each page has installed a destroy handler, so it learns that its widgets went with the dialog.
  StopTabReports();
  destroyWidget();
  delete m_location;
  delete m_download;
  delete m_people;
  delete m_groups;
  delete m_reconcile;
  delete m_addressBooks;
}

void COfflinePrefs::create(Widget shell) {
  BuildFrame(shell, 680, 500, true, "tab");
  XtVaSetValues(m_form, XmNresizePolicy, XmRESIZE_NONE, XmNnoResize, True, nullptr);
  // The buttons are 23 positions wide with gaps of 5 between them: 11 to 34, 39 to 62 and 67 to
  // 90.
  const struct {
    Widget button;
    int left, right;
  } row[] = {{btn_ok, 11, 34}, {btn_cancel, 39, 62}, {btn_help, 67, 90}};
  for (const auto& b : row)
    XtVaSetValues(b.button, XmNleftPosition, b.left, XmNrightPosition, b.right, nullptr);
  m_location = new COPPageLocation("tab_location", tabStack);
  m_download = new COPPageDownload("tab_download", tabStack);
  m_people = new COPPagePeople("tab_people", tabStack);
  m_groups = new COPPageGroups("tab_groups", tabStack);
  m_reconcile = new COPPageReconcile("tab_reconciliation", tabStack);
  m_addressBooks = new COPPageABDownload("tab_ABDownload", tabStack);
  // The address book page is created and then unmanaged, so it is not on show. InitPages and
  // ApplyWorkingCopy leave it out, while FindPage and HelpTopic still know it.
  m_addressBooks->unmanage();
}

KDR_OPPageBase* COfflinePrefs::FindPage(Widget tab) {
  // Without this test a null tab would match a page whose base widget is null.
  if (tab == nullptr) return nullptr;
  // Each page appears twice because it has two unrelated bases: one gives the widget to compare,
  // the other is the answer. Their addresses within the object differ, and the implicit
  // conversions adjust them. Pages not yet created stay null and are passed over below.
  const std::pair<BxUIComponent*, KDR_OPPageBase*> pages[] = {
      {m_location, m_location}, {m_download, m_download},   {m_people, m_people},
      {m_groups, m_groups},     {m_reconcile, m_reconcile}, {m_addressBooks, m_addressBooks}};
  for (const auto& p : pages)
    if (p.first != nullptr && tab == p.first->baseWidget()) return p.second;
  return nullptr;
}

bool COfflinePrefs::CanLeaveTab(Widget tab) {
  bool stored = false;
  // The tab is kept for two reasons: a failure, which Reported has already shown, or a page that
  // StorePage would not accept. `stored` is captured by reference to bring out the second answer.
  if (!Reported([&] { stored = StorePage(FindPage(tab)); })) return false;
  return stored;
}

void COfflinePrefs::OnTabSelected(Widget tab) {
  // A failure to load is reported and goes no further; the tab change itself is not undone.
  Reported([&] { LoadPage(FindPage(tab)); });
}

void COfflinePrefs::ApplyWorkingCopy() {
  m_location->Save();
  m_download->Save();
  m_people->Save();
  m_groups->Save();
  m_reconcile->Save();
}

uint16_t COfflinePrefs::HelpTopic(Widget tab) {
  // For example, the groups tab gives 10163. A widget that belongs to no page gives 0.
  const std::pair<BxUIComponent*, uint16_t> topics[] = {
      {m_location, 10164}, {m_download, 10162},  {m_people, 10165},
      {m_groups, 10163},   {m_reconcile, 10170}, {m_addressBooks, 10266}};
  for (const auto& t : topics)
    if (t.first != nullptr && tab == t.first->baseWidget()) return t.second;
  return 0;
}

void COfflinePrefs::OnResize() {
  // The base class handles the new size first, so the columns are fitted to the lists as they then
  // are. The null tests cover a resize that arrives while create is still building the pages.
  CPrefTabDialog::OnResize();
  if (m_groups != nullptr) m_groups->AdjustColumns();
  if (m_people != nullptr) m_people->AdjustColumns();
}

void COfflinePrefs::InitPages() {
  // Nothing is caught here: a failure in a page's Init passes through Run before the modal loop
  // starts, and the dialog is destroyed on the way out.
  m_location->Init();
  m_download->Init();
  m_people->Init();
  m_groups->Init();
  m_reconcile->Init();
}

bool COfflinePrefs::Run(Widget parent) {
  KDR_Database* database = KDR_Database::GetDatabase();
  // The scope is declared before the dialog and so ends after it: the dialog is read, used, saved
  // and destroyed while the scope is in force.
  KDR_SharedDataScope scope(database, 1, 0);
  std::unique_ptr<COfflinePrefs> dialog(new COfflinePrefs("COfflinePrefs", parent));
  dialog->InitPages();
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  // Only a result of 2 goes on to SavePrefs. Any other ending answers false without that call.
  if (dialog->RunModal(dialog.get()) != 2) return false;
  dialog->SavePrefs();
  return true;
}

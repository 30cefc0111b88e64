/*
 * Joins the calendar page logic of export and import to Motif widgets. A template shared by both
 * pages carries settings to and from one set of range widgets, and passes toggles and date changes
 * back to the logic through UpdateControls and ChooseRangeKind. The export page adds a participant
 * list with a name control, whose messages start the logic's add operations; the logic in turn
 * calls back here to search, insert and remove rows. The search and group dialogs are reached
 * through hooks shared by all export pages.
 */
#include "exchange/CTransferPages.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include "controls/CDateControl.h"
#include "controls/CDatePeriod.h"
#include "controls/ControlMessages.h"
#include "data/KDR_Database.h"
#include "lists/TIconListBox.h"
#include "lists/TListBox.h"
#include "people/CNameVariants.h"
#include "prefdialogs/CPrefTabDialog.h"

namespace {

// The hook is a local static, so it is constructed on first use and can be set at any point of
// program start, even from another static's constructor. Returning a reference lets the setter
// assign to the same object that the pages call.
CExportCalendar::SearchHook& SearchHookRef() {
  static CExportCalendar::SearchHook hook;
  return hook;
}

CExportCalendar::GroupHook& GroupHookRef() {
  static CExportCalendar::GroupHook hook;
  return hook;
}

const uint32_t kMsgNameResolved = 36;
const uint32_t kMsgNameSearch = 33;
const uint32_t kMsgNameGroups = 34;

}  // namespace

// --- The range part -------------------------------------------------------------------

template <class Logic>
CCalendarPageT<Logic>::CCalendarPageT(const char* name)
    : BxUIComponent(name), Logic(KDR_Database::GetDatabase()) {}

// Does no widget work: the derived destructors call destroyWidget, while the members of the
// derived page still exist.
template <class Logic>
CCalendarPageT<Logic>::~CCalendarPageT() = default;

// Needs _w to be the page's form already, so create calls it after MakePageForm. The callbacks
// capture this without owning it, which holds because m_range is a member and goes with the page.
template <class Logic>
void CCalendarPageT<Logic>::CreateRange(Widget above, const char* kindsTitle) {
  m_range.Create(_w, above, kindsTitle, this);
  m_range.onKindsChanged = [this] { this->UpdateControls(); };
  m_range.onRangeToggled = [this](Widget t, bool set) { OnRangeToggled(t, set); };
}

template <class Logic>
bool CCalendarPageT<Logic>::ReadControls() {
  m_range.Read(this->Settings());
  return true;
}

template <class Logic>
bool CCalendarPageT<Logic>::WriteControls() {
  // The date controls tell of their new dates while the others still show
  // the old values: nothing is read back until all are written.
  m_writing = true;
  m_range.Write(this->Settings());
  m_writing = false;
  // One update after the flag has dropped stands in for all the date messages that ListenToMessage
  // ignored during the write.
  this->UpdateControls();
  return true;
}

template <class Logic>
void CCalendarPageT<Logic>::OnRangeToggled(Widget toggle, bool set) {
  KDR_RangeKind kind;
  // kind has no value until TakeRangeToggle answers true, so it must not be read outside this
  // branch.
  if (m_range.TakeRangeToggle(toggle, set, kind)) {
    if (kind == KDR_RangeKind::kAllEntries) XtSetSensitive(m_range.s_AllEntries, True);
    this->ChooseRangeKind(kind);
  }
}

template <class Logic>
void CCalendarPageT<Logic>::EnableFromDate() {
  m_range.fromDateCtrl->SetSensitive(true);
  XtSetSensitive(m_range.s_From, True);
}
template <class Logic>
void CCalendarPageT<Logic>::DisableFromDate() {
  m_range.fromDateCtrl->SetSensitive(false);
}
template <class Logic>
void CCalendarPageT<Logic>::EnableToDate() {
  m_range.toDateCtrl->SetSensitive(true);
}
template <class Logic>
void CCalendarPageT<Logic>::DisableToDate() {
  m_range.toDateCtrl->SetSensitive(false);
}
template <class Logic>
void CCalendarPageT<Logic>::EnablePrevPeriod() {
  m_range.prevPeriodCtrl->Enable();
}
template <class Logic>
void CCalendarPageT<Logic>::DisablePrevPeriod() {
  m_range.prevPeriodCtrl->Disable();
}
template <class Logic>
void CCalendarPageT<Logic>::EnableNextPeriod() {
  m_range.endPeriodCtrl->Enable();
}
template <class Logic>
void CCalendarPageT<Logic>::DisableNextPeriod() {
  m_range.endPeriodCtrl->Disable();
}
template <class Logic>
void CCalendarPageT<Logic>::FocusFromDate() {
  m_range.fromDateCtrl->SelectField(0, true, true);
}
template <class Logic>
void CCalendarPageT<Logic>::FocusPrevPeriod() {
  m_range.prevPeriodCtrl->FocusNumber();
}

// Looks at the order of the dates only while the settings say that a date range is in use. With
// the range on, from 10 May to 3 May keeps the user on the page; with the previous and next
// periods chosen instead, the same dates do not matter. The choice comes from the settings, the
// dates from the range widgets.
template <class Logic>
bool CCalendarPageT<Logic>::CanLeavePage() {
  return !(this->Settings().dateRange && m_range.IsReversed());
}

template <class Logic>
void CCalendarPageT<Logic>::ListenToMessage(uint32_t message, uintptr_t) {
  // While WriteControls is running, a date message would make the logic look at controls that are
  // half old and half new, hence the test of m_writing.
  if (message == kMsgDateChanged && !m_writing) this->UpdateControls();
}

// The member bodies are in this source file and not in the header, so other files can link only to
// the two versions instantiated here. A page over another logic class needs its own line.
template class CCalendarPageT<KDR_ExportCalendarPage>;
template class CCalendarPageT<KDR_ImportCalendarPage>;

// --- Export ------------------------------------------------------------------------------

void CExportCalendar::SetSearchHook(SearchHook hook) { SearchHookRef() = std::move(hook); }
const CExportCalendar::SearchHook& CExportCalendar::GetSearchHook() { return SearchHookRef(); }
void CExportCalendar::SetGroupHook(GroupHook hook) { GroupHookRef() = std::move(hook); }
const CExportCalendar::GroupHook& CExportCalendar::GetGroupHook() { return GroupHookRef(); }

CExportCalendar::CExportCalendar(const char* name, Widget tabStack)
    : CCalendarPageT<KDR_ExportCalendarPage>(name) {
  create(tabStack);
}

// The name control and the participant list are plain C++ objects owned by the page, not widgets,
// so destroyWidget does not free them. They are deleted once the widget tree is gone.
CExportCalendar::~CExportCalendar() {
  destroyWidget();
  delete searchParticipants;
  delete participantsListBox;
}

// Builds from the top down, since each part is attached to the one above: the participant frame
// first, then the range widgets under it. The page joins its two controls as listener only after
// all widgets exist, because the handlers use btn_Delete and the list.
void CExportCalendar::create(Widget tabStack) {
  setDefaultResources(tabStack);
  _w = MakePageForm(_name, tabStack);
  XtVaSetValues(_w, XmNresizePolicy, XmRESIZE_GROW, nullptr);
  installDestroyHandler();
  Widget frame = XtVaCreateManagedWidget(
      "participantForm1", xmFrameWidgetClass, _w, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset,
      10, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment,
      XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  XtVaCreateManagedWidget("s_Participants", xmLabelWidgetClass, frame, XmNchildType,
                          XmFRAME_TITLE_CHILD, nullptr);
  Widget form = XtVaCreateManagedWidget("participantForm", xmFormWidgetClass, frame, nullptr);
  searchParticipants = new CNameAllBtn("searchParticipants");
  searchParticipants->create(form);
  searchParticipants->SetColumns(30);
  XtVaSetValues(searchParticipants->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset,
                6, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 6, nullptr);
  searchParticipants->manage();
  btn_Delete = XtVaCreateManagedWidget(
      "btn_Delete", xmPushButtonWidgetClass, form, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset,
      6, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 6, nullptr);
  participantsListBox = new TListBox<VELAPI_xItemId>("participantsListBox");
  participantsListBox->Create(form);
  XtVaSetValues(participantsListBox->GetWidget(), XmNwidth, 520, nullptr);
  participantsListBox->InitColumns();
  participantsListBox->SetSelectionPolicy(3);
  participantsListBox->SetSorted(true);
  XtVaSetValues(participantsListBox->GetWidget(), XmNheight, 90, XmNtopAttachment,
                XmATTACH_WIDGET, XmNtopWidget, searchParticipants->baseWidget(), XmNtopOffset, 6,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 6, XmNrightAttachment,
                XmATTACH_FORM, XmNrightOffset, 6, XmNbottomAttachment, XmATTACH_FORM,
                XmNbottomOffset, 6, nullptr);
  participantsListBox->Manage();
  XtAddCallback(btn_Delete, XmNactivateCallback, DeleteCB, this);
  CreateRange(frame, "s_Export");
  searchParticipants->AddListener(this);
  participantsListBox->AddListener(this);
  // The list starts empty, so there is nothing to delete; the first row selected turns the button
  // on through ListenToMessage.
  XtSetSensitive(btn_Delete, False);
  KDR_Database* db = GetDatabase();
  // The name control starts on the item record of the open database. Without a database it keeps
  // the state it was created in.
  if (db != nullptr) searchParticipants->SetItem(db->GetItemRecord());
  XtManageChild(_w);
}

void CExportCalendar::OnPageShown(const KDR_TransferType& type) { ApplyTransferType(type); }

// Handles the messages of both the list and the name control, and hands the rest to the range
// part, which needs the date changes. Without that default branch, changing a date would no longer
// update the page.
void CExportCalendar::ListenToMessage(uint32_t message, uintptr_t param) {
  switch (message) {
    case kListRowSelected:
      XtSetSensitive(btn_Delete, True);
      break;
    case kListRowDeselected:
    case kListEmptied:
      XtSetSensitive(btn_Delete, participantsListBox->GetRowCount() != 0 ? True : False);
      break;
    case kMsgNameSearch:
      // Search and Groups each have a gate that starts closed and that the logic opens with
      // EnableSearchAction or EnableGroupAction. A message that arrives while its gate is closed
      // is dropped.
      if (m_searchGate) AddSearchedParticipants();
      break;
    case kMsgNameGroups:
      if (m_groupGate) AddGroupMembers();
      break;
    case kMsgNameResolved:
      AddTypedParticipant();
      break;
    default:
      CCalendarPageT<KDR_ExportCalendarPage>::ListenToMessage(message, param);
      break;
  }
}

bool CExportCalendar::HasParticipantRow(const VELAPI_xItemId& id) {
  uint16_t row = 0;
  return participantsListBox->FindItem(id, row);
}

void CExportCalendar::InsertParticipantRow(const KDR_String& text, const VELAPI_xItemId& id) {
  participantsListBox->AddItem(text, id);
}

// Returns the ids of the removed rows so that the logic can drop the same participants from its
// own data. The ids come in the order of removal, last selected row first.
std::vector<VELAPI_xItemId> CExportCalendar::RemoveSelectedRows() {
  std::vector<VELAPI_xItemId> ids;
  uint16_t count = 0;
  uint16_t* rows = participantsListBox->GetSelectedRows(count);
  participantsListBox->FreezeLayout();
  // Runs from the end because deleting a row moves up the ones below it. With rows 1, 3 and 4
  // selected it deletes 4, 3, 1, and each number still fits; going forward, deleting 1 would turn
  // row 3 into row 2.
  for (int i = static_cast<int>(count) - 1; i >= 0; --i) {
    VELAPI_xItemId id{};
    participantsListBox->GetItem(rows[i], id);
    participantsListBox->DeleteRow(rows[i]);
    ids.push_back(id);
  }
  participantsListBox->ThawLayout();
  // GetSelectedRows hands over an array that the caller must free. With nothing selected the loop
  // does not run and the result is empty.
  delete[] rows;
  return ids;
}

bool CExportCalendar::HasSelectedRows() { return participantsListBox->HasSelection(); }

// An empty name field is answered with false without a lookup. Of the answers of Resolve only 1
// counts as success, so the caller must not use the item or group after false.
bool CExportCalendar::ResolveName(VELAPI_xItemId& item, VELAPI_xGroupId& group, bool& isGroup) {
  if (searchParticipants->IsEmpty()) return false;
  return searchParticipants->Resolve(item, group, isGroup) == 1;
}

void CExportCalendar::ClearName() { searchParticipants->Clear(); }

bool CExportCalendar::RunSearchDialog(KDR_ItemMap& chosen) {
  SearchHook& hook = SearchHookRef();
  // An empty std::function tests false, and calling one would throw; the test first makes a page
  // without a hook behave as if the user had cancelled.
  return hook && hook(_w, chosen);
}

bool CExportCalendar::RunGroupDialog(VELAPI_xGroupId& group) {
  GroupHook& hook = GroupHookRef();
  return hook && hook(_w, group);
}

void CExportCalendar::EnableDelete(bool on) { XtSetSensitive(btn_Delete, on ? True : False); }

// The last argument False of XmToggleButtonSetState suppresses the value-changed callback, so
// setting the toggles from the logic does not come back as a user's change.
void CExportCalendar::SetKindToggles(bool events, bool tasks, bool sensitive) {
  XmToggleButtonSetState(m_range.btn_Events, events ? True : False, False);
  XmToggleButtonSetState(m_range.btn_Tasks, tasks ? True : False, False);
  XtSetSensitive(m_range.btn_Events, sensitive ? True : False);
  XtSetSensitive(m_range.btn_Tasks, sensitive ? True : False);
}

void CExportCalendar::DeleteCB(Widget, XtPointer self, XtPointer) {
  static_cast<CExportCalendar*>(self)->DeleteSelectedParticipants();
}

// --- Import ------------------------------------------------------------------------------

CImportCalendar::CImportCalendar(const char* name, Widget tabStack)
    : CCalendarPageT<KDR_ImportCalendarPage>(name) {
  create(tabStack);
}

CImportCalendar::~CImportCalendar() { destroyWidget(); }

void CImportCalendar::create(Widget tabStack) {
  setDefaultResources(tabStack);
  _w = MakePageForm(_name, tabStack);
  XtVaSetValues(_w, XmNresizePolicy, XmRESIZE_GROW, nullptr);
  installDestroyHandler();
  // Null means that nothing stands above the range widgets: the import page has no participant
  // part, so they start at the top of the page.
  CreateRange(nullptr, "s_Import");
  XtManageChild(_w);
}

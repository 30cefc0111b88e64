// The Entry Defaults dialog: CDefPrefs's members, its tab dialog and its
// pages.
#include "prefdialogs/CDefPrefsDialog.h"

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <memory>

#include "app/CHelp.h"
#include "controls/CReminder.h"
#include "controls/CU32ComboBox.h"
#include "data/KDR_Database.h"
#include "prefdialogs/PrefDialogSupport.h"
#include "prefdialogs/PrefLayout.h"
#include "ui/CAlert.h"

namespace {
// Builds a modal tab dialog with four pages and moves values between their Motif controls and the
// fields of the page logic classes. Run constructs a CDefPrefs, which makes the tab dialog first
// and then the pages inside its tab stack. Selecting a tab loads the page behind it and leaving a
// tab stores that page, both found through GetPageForTab. On a page, WriteControls shows the
// fields and ReadControls takes them back, with shared helpers for reminders and combos. On the
// way out the widget tree goes before the C++ objects that wrap it.
constexpr uint16_t kBlankTitle = 1131;

// The control has to be created before AttachFill, which needs its base widget. The page that
// stores the returned pointer owns it and deletes it in its destructor.
CReminder* MakeReminder(const char* name, Widget parent, Widget above, uint16_t relation) {
  CReminder* reminder = new CReminder(name);
  reminder->create(parent);
  prefdlg::AttachFill(reminder->baseWidget(), above, 10);
  reminder->SetMessage(relation);
  reminder->manage();
  return reminder;
}

// Fills the combo from a run of string ids, both ends included, and gives each item its distance
// from the first id as value. Ids 4070 to 4073 make four items with values 0 to 3, so the strings
// must stay consecutive and in value order.
CU32ComboBox* MakeCombo(const char* name, Widget form, Widget label, uint16_t first,
                        uint16_t last, int visible, int columns) {
  CU32ComboBox* combo = new CU32ComboBox(name);
  for (uint16_t id = first; id <= last; ++id)
    combo->Add(KDR_String().LoadString(id), static_cast<unsigned int>(id - first));
  combo->create(form);
  combo->SetVisibleItemCount(visible);
  // A column count of 0 leaves the combo at its own width.
  if (columns > 0) combo->SetColumns(columns);
  // The combo takes its top edge from the label, so the label must exist already and be a child of
  // the same form. Position 45 is a share of the form's width, 45 percent at Motif's default
  // fraction base of 100, which lines up the combos of all rows.
  XtVaSetValues(combo->baseWidget(), XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget,
                label, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 45, nullptr);
  combo->manage();
  return combo;
}

// Sets just the left and top edges, and the matching combo then aligns itself to the label. A null
// above means the first row, which hangs from the form's top; later rows pass the combo of the row
// before.
Widget RowLabel(const char* name, Widget form, Widget above) {
  Widget label = prefdlg::Label(name, form);
  XtVaSetValues(label, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  if (above == nullptr)
    XtVaSetValues(label, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 12, nullptr);
  else
    XtVaSetValues(label, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, XmNtopOffset,
                  14, nullptr);
  return label;
}

// The framed group below the reminders: frame, title, form.
Widget Group(Widget page, Widget above, const char* titleName, const char* formName) {
  // The frame, not the form inside it, is the page's direct child, so the attachment goes on the
  // frame. Callers get the inner form, because their rows must be its children.
  Widget frame = prefdlg::Frame("frame", page, titleName);
  prefdlg::AttachFill(frame, above, 10);
  return XtVaCreateManagedWidget(formName, xmFormWidgetClass, frame, XmNheight, 130, nullptr);
}

// Goes through locals because the control reports a bool and signed numbers, while the record
// keeps On as 0 or 1 and Type unsigned.
void ReadReminder(CReminder* control, KDR_DEPReminder& r) {
  bool on = false;
  int32_t type = 0;
  uint16_t count = 0;
  int32_t unit = 0;
  control->GetValue(on, type, count, unit);
  r.On = on ? 1 : 0;
  r.Type = static_cast<uint32_t>(type);
  r.Count = count;
  r.Unit = unit;
}

// Counterpart of ReadReminder. Any nonzero On shows as switched on, so a stored 2 comes back as 1
// after the next read.
void WriteReminder(CReminder* control, const KDR_DEPReminder& r) {
  control->SetValue(r.On != 0, static_cast<int32_t>(r.Type), r.Count, r.Unit);
}

// Turns CDefPrefs's getters, which answer through a reference, into a plain return value. The
// result is 0 if the getter leaves its argument alone.
int32_t Get(void (*getter)(KDR_PopupMenu&, int32_t&), CU32ComboBox* combo) {
  int32_t value = 0;
  getter(*combo, value);
  return value;
}
}  // namespace

// --- CDefPrefs ------------------------------------------------------------------------

void (*CDefPrefs::s_onCreated)(CDefPrefs* dialog) = nullptr;

// The order matters: each page creates its widgets in its constructor, so BuildFrame must have run
// and TabStack must be available first. The tab dialog receives this while CDefPrefs is still
// under construction and may do no more than keep the pointer at that point.
CDefPrefs::CDefPrefs(const char* name, Widget parent)
    : KDR_DefaultEntryPrefsDlog(KDR_Database::GetDatabase()) {
  m_tabs = new CDefPrefsTabs(name, parent, this);
  m_tabs->BuildFrame(m_tabs->GetShell(), 990, 560, false);
  Widget stack = m_tabs->TabStack();
  m_entry = new CDefPrefsEntry("tab_agendaEntry", stack);
  m_event = new CDefPrefsEvent(stack);
  m_note = new CDefPrefsNote(stack);
  m_task = new CDefPrefsTask("tab_task", stack);
  // The casts give the list one element type, since the four pages share only this base. Each page
  // gets its way back to the dialog here, after all four exist.
  for (KDR_DEPPageBase* page : {static_cast<KDR_DEPPageBase*>(m_entry),
                                static_cast<KDR_DEPPageBase*>(m_event),
                                static_cast<KDR_DEPPageBase*>(m_note),
                                static_cast<KDR_DEPPageBase*>(m_task)})
    page->SetDialog(this);
}

// Tab reports stop first, because a report during teardown would load or store a page that is
// about to go. The widget tree is destroyed next, then the page objects, and last the tab dialog
// whose stack held them.
CDefPrefs::~CDefPrefs() {
  if (m_tabs != nullptr) {
    m_tabs->StopTabReports();
    m_tabs->DestroyTree();
  }
  delete m_entry;
  delete m_event;
  delete m_note;
  delete m_task;
  delete m_tabs;
}

// The dialog lives for this call only: RunModal blocks until the user is done, and the unique_ptr
// then deletes it on any way out. The hook s_onCreated, when set, sees the finished dialog before
// the modal loop starts and must not keep the pointer beyond it.
void CDefPrefs::Run(Widget parent) {
  std::unique_ptr<CDefPrefs> dialog(new CDefPrefs("CDefPrefs", parent));
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  dialog->m_tabs->RunModal(dialog->m_tabs);
}

// Only code 0 raises the alert; any other code returns without a message.
void CDefPrefs::ShowReminderError(uint32_t code) {
  if (code != 0) return;
  CAlert::ShowError(m_tabs->GetShell(), 22428, kBlankTitle);
}

// Identifies a page by comparing base widgets. A page pointer that is null is skipped rather than
// followed, and an unknown or null tab gives null. The result is still owned by the dialog.
KDR_DEPPageBase* CDefPrefs::GetPageForTab(Widget tab) {
  if (tab == nullptr) return nullptr;
  if (m_entry != nullptr && tab == m_entry->baseWidget()) return m_entry;
  if (m_task != nullptr && tab == m_task->baseWidget()) return m_task;
  if (m_event != nullptr && tab == m_event->baseWidget()) return m_event;
  if (m_note != nullptr && tab == m_note->baseWidget()) return m_note;
  return nullptr;
}

// StorePage's result decides whether the user may leave the tab. GetPageForTab may hand it a null
// page.
bool CDefPrefs::CanLeaveTab(Widget tab) { return StorePage(GetPageForTab(tab)); }
void CDefPrefs::OnTabSelected(Widget tab) { LoadPage(GetPageForTab(tab)); }
// Calls the base behaviour through DefaultOk. Calling m_tabs->OnOkButton() here would loop without
// end, since that override forwards straight back to this method. OnHelp uses DefaultHelp for the
// same reason.
void CDefPrefs::OnOkButton() { m_tabs->DefaultOk(); }
// Ends with result 3, which tells a cancel apart from the 2 of an accepted dialog, and does not
// store the shown page.
void CDefPrefs::OnCancel() { m_tabs->SetResult(3); }
void CDefPrefs::OnHelp() { m_tabs->DefaultHelp(); }

CDefPrefsTabs::CDefPrefsTabs(const char* name, Widget parent, CDefPrefs* owner)
    : CPrefTabDialog(name, parent), m_owner(owner) {}

// Asks the owner for its pages and compares base widgets, as GetPageForTab does. The daily notes
// tab gives 10030, for example, and a tab that matches no page gives 0.
uint16_t CDefPrefsTabs::HelpTopic(Widget tab) {
  if (m_owner->EntryPage() != nullptr && tab == m_owner->EntryPage()->baseWidget()) return 10024;
  if (m_owner->EventPage() != nullptr && tab == m_owner->EventPage()->baseWidget()) return 10025;
  if (m_owner->NotePage() != nullptr && tab == m_owner->NotePage()->baseWidget()) return 10030;
  if (m_owner->TaskPage() != nullptr && tab == m_owner->TaskPage()->baseWidget()) return 10031;
  return 0;
}

// --- Meetings ---------------------------------------------------------------------------

CDefPrefsEntry::CDefPrefsEntry(const char* name, Widget tabStack) : BxUIComponent(name) {
  // A virtual call in a constructor runs this class's own version, so an override of create in a
  // derived class would not be reached from here.
  create(tabStack);
}

// When CDefPrefs deletes the page, DestroyTree has already run. The control objects are deleted
// after the widgets and must not be used by then.
CDefPrefsEntry::~CDefPrefsEntry() {
  destroyWidget();
  delete rem_defReminder;
  delete combo_accessLevel;
  delete combo_importanceLevel;
}

// Builds from top to bottom, because each part is attached to the one above it. The page form is
// managed last, so Motif lays out the finished set of children together.
void CDefPrefsEntry::create(Widget tabStack) {
  _w = MakePageForm(_name, tabStack);
  installDestroyHandler();
  rem_defReminder = MakeReminder("rem_defReminder", _w, nullptr, 4827);
  Widget form = Group(_w, rem_defReminder->baseWidget(), "s_importance", "form");
  Widget access = RowLabel("s_accessLevel", form, nullptr);
  combo_accessLevel = MakeCombo("combo_accessLevel", form, access, 4070, 4073, 4, 12);
  Widget importance = RowLabel("s_importanceLevel", form, combo_accessLevel->baseWidget());
  combo_importanceLevel =
      MakeCombo("combo_importanceLevel", form, importance, 4080, 4084, 5, 7);
  XtManageChild(_w);
}

void CDefPrefsEntry::FocusReminder() { rem_defReminder->FocusCount(); }

// Copies the controls as they stand and returns true in every case; no range is checked here. The
// paired Get and Set functions of CDefPrefs translate between combo and stored value, so a change
// to one of a pair needs the same change in the other.
bool CDefPrefsEntry::ReadControls() {
  ImportanceLevel = static_cast<uint32_t>(Get(CDefPrefs::GetImportance, combo_importanceLevel));
  SecurityLevel = static_cast<uint32_t>(Get(CDefPrefs::GetAccessLevel, combo_accessLevel));
  ReadReminder(rem_defReminder, Reminder);
  return true;
}

void CDefPrefsEntry::WriteControls() {
  CDefPrefs::SetImportance(*combo_importanceLevel, static_cast<int32_t>(ImportanceLevel));
  CDefPrefs::SetAccessLevel(*combo_accessLevel, static_cast<int32_t>(SecurityLevel));
  WriteReminder(rem_defReminder, Reminder);
}

// --- Day events and daily notes ---------------------------------------------------------------

template <class Logic>
CDefPrefsSimplePage<Logic>::CDefPrefsSimplePage(const char* name, const char* className,
                                                const char* frameTitle, const char* formName,
                                                Widget tabStack)
    : BxUIComponent(name), m_className(className), m_frameTitle(frameTitle),
      m_formName(formName) {
  // The member initializers have run by now, which create depends on: it uses the frame title and
  // form name.
  create(tabStack);
}

template <class Logic>
CDefPrefsSimplePage<Logic>::~CDefPrefsSimplePage() {
  destroyWidget();
  delete rem_defReminder;
  delete combo_accessLevel;
}

template <class Logic>
void CDefPrefsSimplePage<Logic>::create(Widget tabStack) {
  _w = MakePageForm(_name, tabStack);
  installDestroyHandler();
  rem_defReminder = MakeReminder("rem_defReminder", _w, nullptr, 4827);
  Widget form = Group(_w, rem_defReminder->baseWidget(), m_frameTitle, m_formName);
  Widget access = RowLabel("s_accessLevel", form, nullptr);
  combo_accessLevel = MakeCombo("combo_accessLevel", form, access, 4070, 4073, 4, 12);
  XtManageChild(_w);
}

template <class Logic>
void CDefPrefsSimplePage<Logic>::FocusReminder() {
  rem_defReminder->FocusCount();
}

template <class Logic>
bool CDefPrefsSimplePage<Logic>::ReadControls() {
  // The this-> is required: SecurityLevel and Reminder belong to a base that depends on the
  // template parameter, and the compiler does not look there for a bare name.
  this->SecurityLevel = static_cast<uint32_t>(Get(CDefPrefs::GetAccessLevel, combo_accessLevel));
  ReadReminder(rem_defReminder, this->Reminder);
  return true;
}

template <class Logic>
void CDefPrefsSimplePage<Logic>::WriteControls() {
  CDefPrefs::SetAccessLevel(*combo_accessLevel, static_cast<int32_t>(this->SecurityLevel));
  WriteReminder(rem_defReminder, this->Reminder);
}

// The template's bodies are in this source file, so these lines make the two versions available to
// other files. A page with another logic class needs its own line here.
template class CDefPrefsSimplePage<KDR_DEPPageDayEvent>;
template class CDefPrefsSimplePage<KDR_DEPPageDailyNote>;

// Differs from the notes page in its names alone. Xt resource names are case-sensitive, so
// accessLevelform here and accessLevelForm on the notes page are separate keys for resource
// settings.
CDefPrefsEvent::CDefPrefsEvent(Widget tabStack)
    : CDefPrefsSimplePage("tab_event", "CDefPrefsEvent", "s_defaultAccessLevel",
                          "accessLevelform", tabStack) {}

CDefPrefsNote::CDefPrefsNote(Widget tabStack)
    : CDefPrefsSimplePage("tab_dailyNote", "CDefPrefsNote", "s_defaultSecurity",
                          "accessLevelForm", tabStack) {}

// --- Tasks ----------------------------------------------------------------------------------

CDefPrefsTask::CDefPrefsTask(const char* name, Widget tabStack) : BxUIComponent(name) {
  create(tabStack);
}

CDefPrefsTask::~CDefPrefsTask() {
  destroyWidget();
  delete rem_due;
  delete rem_start;
  delete combo_accessLevel;
  delete combo_priority;
}

void CDefPrefsTask::create(Widget tabStack) {
  _w = MakePageForm(_name, tabStack);
  installDestroyHandler();
  // The due reminder is built first because it stands at the top, and the start reminder is
  // attached below it. They also differ in the message they are given, 4828 for due and 4827 for
  // start.
  rem_due = MakeReminder("rem_due", _w, nullptr, 4828);
  rem_due->SetToggleLabel(KDR_String().LoadString(3566));
  rem_start = MakeReminder("rem_start", _w, rem_due->baseWidget(), 4827);
  rem_start->SetToggleLabel(KDR_String().LoadString(3565));
  Widget form = Group(_w, rem_start->baseWidget(), "s_prioAccessLevel", "priorityLevelForm");
  Widget access = RowLabel("s_accessLevel", form, nullptr);
  combo_accessLevel = MakeCombo("combo_accessLevel", form, access, 4070, 4073, 4, 12);
  Widget priority = RowLabel("s_priority", form, combo_accessLevel->baseWidget());
  // Ids 4090 to 4124 give 35 priorities, of which ten show at once when the list is open.
  combo_priority = MakeCombo("combo_priority", form, priority, 4090, 4124, 10, 4);
  XtManageChild(_w);
}

void CDefPrefsTask::FocusStartReminder() { rem_start->FocusCount(); }
void CDefPrefsTask::FocusDueReminder() { rem_due->FocusCount(); }

bool CDefPrefsTask::ReadControls() {
  uint16_t index = 0;
  // Priorities are stored from 1 while combo rows count from 0: the first row gives 1 and the
  // last, row 34, gives 35. With nothing selected, PriorityLevel keeps its former value.
  if (combo_priority->GetSelectedIndex(index)) PriorityLevel = static_cast<uint16_t>(index + 1);
  SecurityLevel = static_cast<uint32_t>(Get(CDefPrefs::GetAccessLevel, combo_accessLevel));
  ReadReminder(rem_start, Start);
  ReadReminder(rem_due, Due);
  return true;
}

void CDefPrefsTask::WriteControls() {
  // The way back from level to row goes through KDR_PriorityToIndex, which has to agree with the
  // index + 1 in ReadControls.
  combo_priority->SelectIndex(KDR_PriorityToIndex(PriorityLevel));
  CDefPrefs::SetAccessLevel(*combo_accessLevel, static_cast<int32_t>(SecurityLevel));
  WriteReminder(rem_start, Start);
  WriteReminder(rem_due, Due);
}

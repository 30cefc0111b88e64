// The address-book view-settings dialog on Motif.
#include "addressbook/CABSettingsDialog.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <memory>
#include <new>

#include "addressbook/ABDialogSupport.h"
#include "app/CHelp.h"
#include "controls/CU32ComboBox.h"
#include "controls/ControlMessages.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_Except.h"
#include "platform/epak/epak.h"

namespace {

// Returned unmanaged; the dialog manages the page later through its manage method.
Widget PageForm(const char* name, Widget parent) {
  return XtVaCreateWidget(name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_GROW,
                          XmNfractionBase, 100, nullptr);
}

Widget Label(const char* name, Widget form) {
  return XtVaCreateManagedWidget(name, xmLabelWidgetClass, form, XmNalignment,
                                 XmALIGNMENT_BEGINNING, nullptr);
}

// Three label-over-combo pairs down the page: the first label 10 pixels
// from the top, the others at `tops` percent of the height.
template <class Combo>
void StackPairs(Widget form, const char* const labels[3], const char* const combos[3],
                const int tops[2], Combo* out[3]) {
  // The first label gives the left edge for the other two. `out` receives combo boxes the calling
  // page owns and deletes in its destructor.
  Widget first = nullptr;
  for (int i = 0; i < 3; ++i) {
    Widget label = Label(labels[i], form);
    if (i == 0) {
      XtVaSetValues(label, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNleftAttachment,
                    XmATTACH_FORM, XmNleftOffset, 10, nullptr);
      first = label;
    } else {
      // `tops` has no entry for the first label, hence i - 1: with {35, 69} the second label sits
      // at 35 percent and the third at 69.
      XtVaSetValues(label, XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition, tops[i - 1],
                    XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget, first, nullptr);
    }
    out[i] = new Combo(combos[i]);
    out[i]->create(form);
    // Hanging each combo box from its label rather than from a percentage keeps the pair together
    // when the page height changes.
    XtVaSetValues(out[i]->baseWidget(), XmNcolumns, 40, XmNtopAttachment, XmATTACH_WIDGET,
                  XmNtopWidget, label, XmNtopOffset, i == 0 ? 3 : 8, XmNleftAttachment,
                  XmATTACH_POSITION, XmNleftPosition, 6, nullptr);
    out[i]->manage();
  }
}

}  // namespace

// --- Columns ------------------------------------------------------------------------------------

CABSettingsColumns::~CABSettingsColumns() {
  for (CU32ComboBox* combo : m_combo) delete combo;
}

void CABSettingsColumns::create(Widget parent) {
  setDefaultResources(parent);
  _w = PageForm(_name, parent);
  installDestroyHandler();
  static const char* const kLabels[3] = {"s_column1", "s_column2", "s_column3"};
  static const char* const kCombos[3] = {"combo_column1", "combo_column2", "combo_column3"};
  static const int kTops[2] = {35, 69};
  StackPairs(_w, kLabels, kCombos, kTops, m_combo);
  // The listener is added after StackPairs has made all three boxes, so this page hears nothing
  // while they are being built.
  for (CU32ComboBox* combo : m_combo) combo->AddListener(this);
}

// An index outside 0 to 2 falls back to the first box, so -1 and 3 both give combo_column1.
KDR_TPopupMenu<uint32_t>* CABSettingsColumns::GetColumnCombo(int index) {
  return m_combo[index < 0 || index > 2 ? 0 : index];
}

void CABSettingsColumns::ListenToMessage(uint32_t message, uintptr_t) {
  // The combo boxes are read when the tab is left.
  if (message == kMsgValueChanged) PageShown();
}

// --- Sorting ------------------------------------------------------------------------------------

CABSettingsSorting::~CABSettingsSorting() {
  for (CS32ComboBox* combo : m_combo) delete combo;
}

void CABSettingsSorting::create(Widget parent) {
  setDefaultResources(parent);
  _w = PageForm(_name, parent);
  installDestroyHandler();
  static const char* const kLabels[3] = {"s_primarySort", "s_secondarySort", "s_tertiarySort"};
  static const char* const kCombos[3] = {"combo_primarySort", "combo_secondarySort",
                                         "combo_tertiarySort"};
  static const int kTops[2] = {36, 68};
  // Box order is key order: 0 primary, 1 secondary, 2 tertiary. SetTertiarySensitive and the index
  // given to KeyChanged depend on it.
  StackPairs(_w, kLabels, kCombos, kTops, m_combo);
  for (CS32ComboBox* combo : m_combo) combo->AddListener(this);
}

KDR_TPopupMenu<int>* CABSettingsSorting::GetSortCombo(int index) {
  return m_combo[index < 0 || index > 2 ? 0 : index];
}

void CABSettingsSorting::SetTertiarySensitive(bool on) { m_combo[2]->SetSensitive(on); }

void CABSettingsSorting::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message != kMsgValueChanged) return;
  // The boxes are cast to TComboBox<int>* before the comparison because a base part can have a
  // different address from the whole object. The matching index is what KeyChanged gets.
  for (int k = 0; k < 3; ++k)
    if (param == reinterpret_cast<uintptr_t>(static_cast<TComboBox<int>*>(m_combo[k])))
      KeyChanged(k);
}

// --- Folders ------------------------------------------------------------------------------------

CABSettingsFolders::~CABSettingsFolders() { delete m_combo; }

void CABSettingsFolders::create(Widget parent) {
  setDefaultResources(parent);
  _w = PageForm(_name, parent);
  installDestroyHandler();
  // The radio box is managed only after its four toggles are in, so it is laid out once with all
  // of them.
  Widget radio = XmCreateRadioBox(_w, const_cast<char*>("radio_alphabetical"), nullptr, 0);
  XtVaSetValues(radio, XmNspacing, 7, XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition, 4,
                XmNbottomAttachment, XmATTACH_POSITION, XmNbottomPosition, 64,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment,
                XmATTACH_FORM, XmNrightOffset, 318, nullptr);
  static const char* const kNames[4] = {"btn_threeLetters", "btn_twoLetters", "btn_oneLetter",
                                        "btn_noFolders"};
  // Toggles are stored under their letter count, not in creation order: the first one made,
  // btn_threeLetters, lands in m_toggles[3] and btn_noFolders in m_toggles[0]. The choice methods
  // use the count as index.
  static const uint32_t kLetters[4] = {3, 2, 1, 0};
  for (int i = 0; i < 4; ++i) {
    Widget toggle = XtVaCreateManagedWidget(kNames[i], xmToggleButtonWidgetClass, radio, nullptr);
    XtAddCallback(toggle, XmNvalueChangedCallback, ToggleCB, this);
    m_toggles[kLetters[i]] = toggle;
  }
  XtManageChild(radio);
  Widget groupBy = Label("s_groupBy", _w);
  XtVaSetValues(groupBy, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, radio, XmNtopOffset,
                10, XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget, radio, nullptr);
  m_combo = new CU32ComboBox("combo_column");
  m_combo->create(_w);
  XtVaSetValues(m_combo->baseWidget(), XmNcolumns, 40, XmNtopAttachment, XmATTACH_WIDGET,
                XmNtopWidget, groupBy, XmNtopOffset, 5, XmNleftAttachment, XmATTACH_POSITION,
                XmNleftPosition, 6, nullptr);
  m_combo->manage();
  m_combo->AddListener(this);
}

KDR_TPopupMenu<uint32_t>* CABSettingsFolders::GetColumnCombo() { return m_combo; }

// Needs no test of m_toggles[0]: when none of the other three is on, the answer is 0 either way.
uint32_t CABSettingsFolders::GetLettersChoice() {
  for (uint32_t letters : {3u, 2u, 1u})
    if (XmToggleButtonGetState(m_toggles[letters])) return letters;
  return 0;
}

// Counts above 3 become 0, which keeps the choice among the four toggles. With 2, m_toggles[2]
// goes on, the rest go off and the combo box is enabled; with 5, btn_noFolders goes on and the box
// is disabled.
void CABSettingsFolders::SetLettersChoice(uint32_t letters) {
  if (letters > 3) letters = 0;
  // The last argument False suppresses the value-changed callbacks, so setting the choice from
  // code does not count as a user's change; that is why the combo box is updated here as well.
  for (uint32_t l = 0; l < 4; ++l)
    XmToggleButtonSetState(m_toggles[l], l == letters ? True : False, False);
  m_combo->SetSensitive(letters != 0);
}

void CABSettingsFolders::ListenToMessage(uint32_t message, uintptr_t) {
  if (message == kMsgValueChanged) ControlChanged();
}

// A grouping column matters only when folders are made, so the box is disabled for m_toggles[0].
void CABSettingsFolders::ToggleChanged(Widget toggle) {
  ControlChanged();
  m_combo->SetSensitive(toggle != m_toggles[0]);
}

// A radio box calls back for the toggle going off as well as for the one going on. In a move from
// btn_threeLetters to btn_noFolders, the call for the former is ignored and the one for the latter
// disables the combo box.
void CABSettingsFolders::ToggleCB(Widget w, XtPointer self, XtPointer) {
  // Only the toggle switched on decides the combo box.
  if (XmToggleButtonGetState(w)) static_cast<CABSettingsFolders*>(self)->ToggleChanged(w);
}

// --- The dialog ---------------------------------------------------------------------------------

void (*CABSettingsDialog::s_onCreated)(CABSettingsDialog* dialog) = nullptr;

CABSettingsDialog::CABSettingsDialog(const char* name, Widget parent)
    : BxUIComponent(name), CTabDialog(name, parent) {
  create(m_shell);
}

// m_closing must be set before the first delete: a tab callback raised while the pages are torn
// down would otherwise have PageOf look at a deleted page.
CABSettingsDialog::~CABSettingsDialog() {
  m_closing = true;
  delete m_columnsPage;
  delete m_sortingPage;
  delete m_foldersPage;
}

void CABSettingsDialog::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  // XmNautoUnmanage False leaves closing to SetResult, so OnOk can refuse and keep the form up.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNwidth, 500, XmNheight, 330,
                            XmNresizePolicy, XmRESIZE_GROW, XmNautoUnmanage, False,
                            XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, XmNnoResize, True,
                            XmNfractionBase, 100, nullptr);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  // btn_cancel is needed before the tab stack, whose bottom edge hangs above it. The buttons span
  // 22 percent each with gaps of 14.
  btn_ok = abdlg::BottomButton(m_form, "btn_ok", 4, 26, 10);
  btn_cancel = abdlg::BottomButton(m_form, "btn_cancel", 40, 62, 10);
  btn_help = abdlg::BottomButton(m_form, "btn_help", 76, 98, 10);
  tabStack = abdlg::TabStack(m_form, "tabStack");
  XtVaSetValues(tabStack, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM,
                XmNrightOffset, 10, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                btn_cancel, XmNbottomOffset, 10, nullptr);
  m_columnsPage = new CABSettingsColumns("tab_columns");
  m_columnsPage->create(tabStack);
  m_columnsPage->manage();
  m_sortingPage = new CABSettingsSorting("tab_sorting");
  m_sortingPage->create(tabStack);
  m_sortingPage->manage();
  m_foldersPage = new CABSettingsFolders("tab_folders");
  m_foldersPage->create(tabStack);
  m_foldersPage->manage();
  XtManageChild(tabStack);
  // The base class gets the pages once their controls exist and before the callbacks that can lead
  // to them are added.
  SetPages(m_columnsPage, m_sortingPage, m_foldersPage);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtAddCallback(tabStack, XmNtabSelectedCallback, TabCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

// A tab that belongs to none of the pages gives null, as no tab does; LeavePage and EnterPage are
// handed that null.
KDR_ABSettingsPageBase* CABSettingsDialog::PageOf(Widget tab) {
  if (tab == nullptr) return nullptr;
  if (tab == m_columnsPage->baseWidget()) return m_columnsPage;
  if (tab == m_sortingPage->baseWidget()) return m_sortingPage;
  if (tab == m_foldersPage->baseWidget()) return m_foldersPage;
  return nullptr;
}

// False from LeavePage also stops OnOk, so nothing is stored while the shown page refuses.
bool CABSettingsDialog::CanLeaveTab(Widget tab) { return LeavePage(PageOf(tab)); }

void CABSettingsDialog::OnTabSelected(Widget tab) { EnterPage(PageOf(tab)); }

uint16_t CABSettingsDialog::HelpTopic() {
  Widget current = GetCurrentTab();
  if (current == nullptr) return 0;
  if (current == m_columnsPage->baseWidget()) return 10263;
  if (current == m_sortingPage->baseWidget()) return 10264;
  if (current == m_foldersPage->baseWidget()) return 10265;
  return 0;
}

// The shown page is left first, so that its controls are read, then the working settings are
// stored, then the modal result is set. Storing first would miss what was changed on the page
// still open.
void CABSettingsDialog::OnOk() {
  if (!CanLeaveTab(GetCurrentTab())) return;
  KDR_AdBookPrefs::StorePrefs(KDR_Database::GetDatabase(), GetWorking());
  SetResult(2);
}

// Sets a result other than 2, so Run skips Finish.
void CABSettingsDialog::OnCancel() { SetResult(3); }

void CABSettingsDialog::OnHelp() {
  if (const uint16_t topic = HelpTopic()) ShowHelpForWidget(m_form, topic);
}

void CABSettingsDialog::OkCB(Widget, XtPointer self, XtPointer) {
  static_cast<CABSettingsDialog*>(self)->OnOk();
}

void CABSettingsDialog::CancelCB(Widget, XtPointer self, XtPointer) {
  static_cast<CABSettingsDialog*>(self)->OnCancel();
}

void CABSettingsDialog::HelpCB(Widget, XtPointer self, XtPointer) {
  static_cast<CABSettingsDialog*>(self)->OnHelp();
}

void CABSettingsDialog::TabCB(Widget, XtPointer self, XtPointer callData) {
  auto* dialog = static_cast<CABSettingsDialog*>(self);
  if (!dialog->m_closing) dialog->OnTabChanged(callData);
}

// Returns 1 after OK and 0 otherwise. Finish, which is given `prefs` and `flags`, runs only in the
// first case.
int CABSettingsDialog::Run(Widget parent, KDR_ADBOOK_PREFS& prefs, KDR_ADBOOK_PREFSFLAGS& flags,
                           const VELAPI_AddressBook& book, uint32_t command) {
  std::unique_ptr<CABSettingsDialog> dialog(
      new (std::nothrow) CABSettingsDialog("CABSettingsDialog", parent));
  if (!dialog) KDR_Except::MemoryException();
  // Commands 3, 8 and 4 open the columns, sorting and folders tab; any other leaves the starting
  // tab unset here. The choice is made before Init and RunModal.
  if (command == 3) dialog->SetInitialTab(dialog->m_columnsPage->baseWidget());
  if (command == 8) dialog->SetInitialTab(dialog->m_sortingPage->baseWidget());
  if (command == 4) dialog->SetInitialTab(dialog->m_foldersPage->baseWidget());
  dialog->Init(prefs, &book);
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  if (dialog->RunModal(dialog.get()) != 2) return 0;
  dialog->Finish(prefs, flags);
  return 1;
}

// The In-Tray Preferences dialog and its pages.
#include "prefdialogs/CIntrayPrefs.h"

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <memory>

#include "controls/CDatePeriod.h"
#include "data/KDR_Database.h"
#include "prefdialogs/PrefDialogSupport.h"
#include "prefdialogs/PrefLayout.h"

namespace {
// Builds the pages of a tabbed dialog and moves their values between the pages' data members and
// the Motif controls. Each page makes its widgets in its constructor; WriteControls fills them
// from ShowCustom and the value and unit fields, and ReadControls copies them back. The two
// toggles of a page share a radio box, and the period controls follow the state of btn_dateToday.
// CIntrayPrefs owns the pages, maps a tab widget to its page or help topic, and has to stop the
// tab reports before it deletes them.
CDatePeriod* MakePeriod(const char* name, Widget parent) {
  CDatePeriod* period = new CDatePeriod(name);
  period->create(parent);
  period->manage();
  return period;
}

// GetUnit answers through a reference; unit starts at 0, so that is the result if the call leaves
// it untouched.
int32_t PeriodOf(CDatePeriod* period) {
  int32_t unit = 0;
  period->GetUnit(unit);
  return unit;
}
}  // namespace

// --- Accepted and Refused ---------------------------------------------------------------

template <class Logic>
CIntrayWindowPage<Logic>::CIntrayWindowPage(const char* name, const char* className,
                                            Widget tabStack)
    : BxUIComponent(name), m_className(className) {
  create(tabStack);
}

// The widgets go first, then the CDatePeriod object, which the page owns.
template <class Logic>
CIntrayWindowPage<Logic>::~CIntrayWindowPage() {
  destroyWidget();
  delete dp_toNext;
}

template <class Logic>
void CIntrayWindowPage<Logic>::create(Widget tabStack) {
  _w = MakePageForm(_name, tabStack);
  installDestroyHandler();
  // Children of the box appear in creation order, which puts the period control right below the
  // toggle that enables it.
  Widget radioBox2 = prefdlg::Column("radioBox2", _w, true);
  prefdlg::AttachFill(radioBox2, nullptr, 12);
  btn_dateToday = prefdlg::Toggle("btn_dateToday", radioBox2);
  dp_toNext = MakePeriod("dp_toNext", radioBox2);
  btn_dateOnward = prefdlg::Toggle("btn_dateOnward", radioBox2);
  XtAddCallback(btn_dateToday, XmNvalueChangedCallback, ToggledCB, this);
  XtAddCallback(btn_dateOnward, XmNvalueChangedCallback, ToggledCB, this);
  // Managed last, when the children are in place, so that the form is laid out with its full
  // contents.
  XtManageChild(_w);
}

template <class Logic>
void CIntrayWindowPage<Logic>::WriteControls() {
  // With the callbacks: the radio box clears the other button.
  prefdlg::SetToggle(this->ShowCustom ? btn_dateToday : btn_dateOnward, true, true);
  dp_toNext->SetNumber(this->Value);
  dp_toNext->SetUnit(static_cast<int32_t>(this->Period));
  // Set directly as well, because a toggle sends its callback only when its state changes. With
  // ShowCustom 0 and btn_dateToday not set before, no callback comes for that toggle and dp_toNext
  // would stay enabled.
  dp_toNext->SetSensitive(this->ShowCustom != 0);
}

// The number and unit are read even when btn_dateOnward is chosen, so a disabled period keeps its
// values. Nothing is refused here.
template <class Logic>
bool CIntrayWindowPage<Logic>::ReadControls() {
  this->ShowCustom = prefdlg::IsSet(btn_dateToday) ? 1 : 0;
  this->Value = dp_toNext->GetNumber();
  this->Period = static_cast<uint32_t>(PeriodOf(dp_toNext));
  return true;
}

// Watching btn_dateToday is enough: choosing btn_dateOnward makes the radio box clear
// btn_dateToday, whose own callback then arrives here with the state off.
template <class Logic>
void CIntrayWindowPage<Logic>::OnDateToggled(Widget toggle) {
  if (toggle == btn_dateToday) dp_toNext->SetSensitive(prefdlg::IsSet(btn_dateToday));
}

template <class Logic>
void CIntrayWindowPage<Logic>::ToggledCB(Widget w, XtPointer self, XtPointer) {
  static_cast<CIntrayWindowPage<Logic>*>(self)->OnDateToggled(w);
}

// The template's members are defined in this source file, so other files can link only against the
// instantiations named here; a page over another Logic needs its own line.
template class CIntrayWindowPage<KDR_IPPageAccept>;
template class CIntrayWindowPage<KDR_IPPageDecline>;

// --- Sent --------------------------------------------------------------------------------

CIntrayPrefsSent::CIntrayPrefsSent(const char* name, Widget tabStack) : BxUIComponent(name) {
  create(tabStack);
}

CIntrayPrefsSent::~CIntrayPrefsSent() {
  destroyWidget();
  delete dp_toLast;
  delete dp_toNext;
}

void CIntrayPrefsSent::create(Widget tabStack) {
  _w = MakePageForm(_name, tabStack);
  installDestroyHandler();
  Widget radioBox = prefdlg::Column("radioBox", _w, true);
  prefdlg::AttachFill(radioBox, nullptr, 12);
  btn_dateToday = prefdlg::Toggle("btn_dateToday", radioBox);
  // The nested column makes both periods one child of the radio box, set in by its 20 pixel
  // margin.
  Widget form1 = prefdlg::Column("form1", radioBox);
  XtVaSetValues(form1, XmNmarginWidth, 20, nullptr);
  dp_toLast = MakePeriod("dp_toLast", form1);
  dp_toNext = MakePeriod("dp_toNext", form1);
  btn_dateOnward = prefdlg::Toggle("btn_dateOnward", radioBox);
  XtAddCallback(btn_dateToday, XmNvalueChangedCallback, ToggledCB, this);
  XtAddCallback(btn_dateOnward, XmNvalueChangedCallback, ToggledCB, this);
  XtManageChild(_w);
}

void CIntrayPrefsSent::WriteControls() {
  prefdlg::SetToggle(ShowCustom ? btn_dateToday : btn_dateOnward, true, true);
  dp_toNext->SetNumber(ToValue);
  dp_toNext->SetUnit(static_cast<int32_t>(ToPeriod));
  dp_toLast->SetNumber(FromValue);
  dp_toLast->SetUnit(static_cast<int32_t>(FromPeriod));
  dp_toNext->SetSensitive(ShowCustom != 0);
  dp_toLast->SetSensitive(ShowCustom != 0);
}

// The To fields belong to dp_toNext and the From fields to dp_toLast. WriteControls uses the same
// pairing; changing one side alone would swap the two periods on each load and store.
bool CIntrayPrefsSent::ReadControls() {
  ShowCustom = prefdlg::IsSet(btn_dateToday) ? 1 : 0;
  ToValue = dp_toNext->GetNumber();
  ToPeriod = static_cast<uint32_t>(PeriodOf(dp_toNext));
  FromValue = dp_toLast->GetNumber();
  FromPeriod = static_cast<uint32_t>(PeriodOf(dp_toLast));
  return true;
}

void CIntrayPrefsSent::OnDateToggled(Widget toggle) {
  if (toggle != btn_dateToday) return;
  const bool on = prefdlg::IsSet(btn_dateToday);
  dp_toNext->SetSensitive(on);
  dp_toLast->SetSensitive(on);
}

void CIntrayPrefsSent::ToggledCB(Widget w, XtPointer self, XtPointer) {
  static_cast<CIntrayPrefsSent*>(self)->OnDateToggled(w);
}

// --- Dialog --------------------------------------------------------------------------------

void (*CIntrayPrefs::s_onCreated)(CIntrayPrefs* dialog) = nullptr;

// The bases are constructed before the body, so the data side is ready when create builds the
// pages. A virtual call from a constructor reaches this class's create, not an override further
// down.
CIntrayPrefs::CIntrayPrefs(const char* name, Widget parent)
    : CPrefTabDialog(name, parent), KDR_IntrayPrefsDlog(KDR_Database::GetDatabase()) {
  create(m_shell);
}

// The order matters: first no more tab reports, then the whole widget tree, and only then the page
// objects that those reports would have used.
CIntrayPrefs::~CIntrayPrefs() {
  StopTabReports();
  destroyWidget();
  delete m_accepted;
  delete m_sent;
  delete m_refused;
}

void CIntrayPrefs::create(Widget shell) {
  BuildFrame(shell, 520, 500, true);
  // BuildFrame has already installed the tab callback. A report that comes while a page is being
  // constructed finds its pointer still null, and GetPageForTab passes over it.
  m_accepted = new CIntrayPrefsAccepted("tab_accepted", "CIntrayPrefsAccepted", tabStack);
  m_sent = new CIntrayPrefsSent("tab_sent", tabStack);
  m_refused = new CIntrayPrefsRefused("tab_refused", "CIntrayPrefsRefused", tabStack);
}

// A null tab is turned away first; it would otherwise match a page whose baseWidget is null.
KDR_IPPageBase* CIntrayPrefs::GetPageForTab(Widget tab) {
  if (tab == nullptr) return nullptr;
  if (m_accepted != nullptr && tab == m_accepted->baseWidget()) return m_accepted;
  if (m_sent != nullptr && tab == m_sent->baseWidget()) return m_sent;
  if (m_refused != nullptr && tab == m_refused->baseWidget()) return m_refused;
  return nullptr;
}

uint16_t CIntrayPrefs::HelpTopic(Widget tab) {
  if (m_accepted != nullptr && tab == m_accepted->baseWidget()) return 10143;
  if (m_sent != nullptr && tab == m_sent->baseWidget()) return 10149;
  if (m_refused != nullptr && tab == m_refused->baseWidget()) return 10145;
  return 0;
}

// The hook gets the finished dialog before RunModal starts. The unique_ptr deletes the dialog on
// return, and also when an exception leaves this function.
void CIntrayPrefs::Run(Widget parent) {
  std::unique_ptr<CIntrayPrefs> dialog(new CIntrayPrefs("CIntrayPrefs", parent));
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  dialog->RunModal(dialog.get());
}

// The Personal tab of an address-book entry.
#include "addressbook/CAdBookPersonal.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstring>

#include "addressbook/core/KDR_AddrBookEntryBook.h"
#include "addressbook/core/KDR_AddrBookView.h"
#include "app/CApplication.h"
#include "controls/CDateControl.h"
#include "controls/CScrolledText.h"
#include "controls/CTextField.h"
#include "controls/ControlMessages.h"
#include "data/KDR_Event.h"
#include "ui/CUtils.h"

namespace {

struct DateRow {
  const char* toggle;
  const char* bar;
  const char* date;
  const char* add;
  const char* find;
};

const DateRow kRows[4] = {
    {"btn_birthday", "tb_birthday", "date_birthday", "btn_addBirthday", "btn_findBirthday"},
    {"btn_anniversary", "tb_anniversary", "date_anniversary", "btn_addAnniversary",
     "btn_findAnniversary"},
    {"btn_extraDate1", "tb_extra1", "date_extra1", "btn_addExtra1", "btn_findExtra1"},
    {"btn_extraDate2", "tb_extra2", "date_extra2", "btn_addExtra2", "btn_findExtra2"},
};

char* NameOf(VELAPI_AddressBookEntry& r, uint32_t which) {
  return which == KDR_AB_DATE1 ? r.personal.date1_info : r.personal.date2_info;
}

bool HasDate(const VELAPI_Date& d) { return d.day != 0 || d.month != 0 || d.year != 0; }

}  // namespace

CAdBookPersonal::CAdBookPersonal(const char* name) : BxUIComponent(name) {}

CAdBookPersonal::~CAdBookPersonal() {
  for (CDateControl* date : m_dates) delete date;
  for (CTextField* name : m_names) delete name;
  delete m_nickName;
  delete m_spouse;
  delete m_noteText;
}

void CAdBookPersonal::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_GROW,
                        XmNfractionBase, 100, nullptr);
  installDestroyHandler();
  Row* data = m_rows;

  Widget nickLabel = XtVaCreateManagedWidget("s_nickName", xmLabelWidgetClass, _w,
                                             XmNtopAttachment, XmATTACH_POSITION,
                                             XmNtopPosition, 52, XmNleftAttachment,
                                             XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  Widget spouseLabel = XtVaCreateManagedWidget(
      "s_spouse", xmLabelWidgetClass, _w, XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition,
      52, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 36, nullptr);
  Widget frame = XtVaCreateManagedWidget(
      "frame_importantDates", xmFrameWidgetClass, _w, XmNtopAttachment, XmATTACH_FORM,
      XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
      XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, spouseLabel, XmNbottomOffset, 9,
      nullptr);
  XtVaCreateManagedWidget("s_importantDates", xmLabelWidgetClass, frame, XmNchildType,
                          XmFRAME_TITLE_CHILD, nullptr);
  Widget dates = XtVaCreateManagedWidget("form_importantDates", xmFormWidgetClass, frame,
                                         XmNresizePolicy, XmRESIZE_GROW, XmNfractionBase, 4,
                                         nullptr);
  for (uint32_t which = 0; which < 4; ++which) {
    const DateRow& row = kRows[which];
    data[which] = {this, which};
    Widget bar = XtVaCreateManagedWidget(
        row.bar, xmFormWidgetClass, dates, XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition,
        static_cast<int>(which), XmNtopOffset, 3, XmNrightAttachment, XmATTACH_FORM,
        XmNrightOffset, 10, nullptr);
    m_dates[which] = new CDateControl(row.date);
    m_dates[which]->create(bar);
    m_dates[which]->SetUse1991Epoch(false);
    XtVaSetValues(m_dates[which]->baseWidget(), XmNleftAttachment, XmATTACH_FORM,
                  XmNtopAttachment, XmATTACH_FORM, nullptr);
    m_dates[which]->manage();
    m_add[which] = XtVaCreateManagedWidget(
        row.add, xmPushButtonWidgetClass, bar, XmNleftAttachment, XmATTACH_WIDGET,
        XmNleftWidget, m_dates[which]->baseWidget(), XmNleftOffset, 10, XmNtopAttachment,
        XmATTACH_FORM, nullptr);
    m_find[which] = XtVaCreateManagedWidget(
        row.find, xmPushButtonWidgetClass, bar, XmNleftAttachment, XmATTACH_WIDGET,
        XmNleftWidget, m_add[which], XmNleftOffset, 4, XmNtopAttachment, XmATTACH_FORM,
        nullptr);
    m_toggles[which] = XtVaCreateManagedWidget(
        row.toggle, xmToggleButtonWidgetClass, dates, XmNtopAttachment, XmATTACH_POSITION,
        XmNtopPosition, static_cast<int>(which), XmNtopOffset, 8, XmNleftAttachment,
        XmATTACH_FORM, XmNleftOffset, 5, nullptr);
    // The extra dates' toggles have no text: their names are typed beside.
    if (which >= KDR_AB_DATE1) SizeIndicatorToFont(m_toggles[which]);
    if (which >= KDR_AB_DATE1) {
      CTextField* name = new CTextField(which == KDR_AB_DATE1 ? "edit_extraDate1"
                                                              : "edit_extraDate2");
      name->create(dates);
      name->SetColumns(15);
      name->SetMaxLength(128);
      XtVaSetValues(name->baseWidget(), XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition,
                    static_cast<int>(which), XmNtopOffset, 3, XmNleftAttachment,
                    XmATTACH_WIDGET, XmNleftWidget, m_toggles[which], XmNrightAttachment,
                    XmATTACH_WIDGET, XmNrightWidget, bar, XmNrightOffset, 6, nullptr);
      name->manage();
      name->SetSensitive(false);
      name->AddListener(this);
      m_names[which - KDR_AB_DATE1] = name;
    }
    m_dates[which]->SetSensitive(false);
    m_dates[which]->AddListener(this);
    XtAddCallback(m_add[which], XmNactivateCallback, AddCB, &data[which]);
    XtAddCallback(m_find[which], XmNactivateCallback, FindCB, &data[which]);
    XtAddCallback(m_toggles[which], XmNvalueChangedCallback, ToggleCB, &data[which]);
  }

  m_nickName = new CTextField("edit_nickName");
  m_nickName->create(_w);
  m_nickName->SetMaxLength(32);
  m_spouse = new CTextField("edit_spouse");
  m_spouse->create(_w);
  m_spouse->SetColumns(22);
  m_spouse->SetMaxLength(64);
  XtVaSetValues(m_nickName->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                nickLabel, XmNtopOffset, 3, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset,
                10, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget,
                m_spouse->baseWidget(), XmNrightOffset, 11, nullptr);
  XtVaSetValues(m_spouse->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                spouseLabel, XmNtopOffset, 3, XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET,
                XmNleftWidget, spouseLabel, nullptr);
  m_nickName->manage();
  m_spouse->manage();
  Widget noteLabel = XtVaCreateManagedWidget(
      "s_personalNotes", xmLabelWidgetClass, _w, XmNtopAttachment, XmATTACH_WIDGET,
      XmNtopWidget, nickLabel, XmNtopOffset, 42, XmNleftAttachment, XmATTACH_FORM,
      XmNleftOffset, 10, nullptr);
  m_noteText = new CScrolledText("edit_personalNotes");
  m_noteText->create(_w);
  XtVaSetValues(m_noteText->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                noteLabel, XmNtopOffset, 10, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset,
                10, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10,
                XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10, nullptr);
  m_noteText->manage();
  m_nickName->AddListener(this);
  m_spouse->AddListener(this);
  m_noteText->AddListener(this);
  for (uint32_t which = 0; which < 4; ++which) SetButtons(which, false);
}

void CAdBookPersonal::ApplyMode() {
  const bool editable = m_mode != KDR_AB_MODE_VIEW;
  m_nickName->SetEditable(editable);
  m_spouse->SetEditable(editable);
  m_noteText->SetEditable(editable);
  for (CTextField* name : m_names) name->SetEditable(editable);
  for (Widget toggle : m_toggles)
    XtVaSetValues(toggle, XmNindicatorOn, editable ? XmINDICATOR_CHECK_BOX : XmINDICATOR_NONE,
                  XmNsensitive, editable ? True : False, nullptr);
}

void CAdBookPersonal::SetButtons(uint32_t which, bool boxOn) {
  const bool exists = NoteExists(which);
  XtSetSensitive(m_find[which], boxOn && exists);
  XtSetSensitive(m_add[which], boxOn && !exists && m_mode != KDR_AB_MODE_VIEW);
}

void CAdBookPersonal::LoadPage(VELAPI_AddressBookEntry& record) {
  StopListening();
  m_loading = true;
  m_modified = 0;
  KDR_ABPagePersonal::LoadPage(record);
  // In a new entry the page's own part keeps nothing: the record is shown.
  const VELAPI_AddressBookEntry& shown = m_mode == KDR_AB_MODE_NEW ? record : m_record;
  if (m_mode == KDR_AB_MODE_NEW) m_record = record;
  for (uint32_t which = 0; which < 4; ++which) {
    VELAPI_Date date = DateOf(m_record, which);
    if (HasDate(date)) {
      XmToggleButtonSetState(m_toggles[which], True, True);
      if (m_mode == KDR_AB_MODE_VIEW) m_dates[which]->SetEditable(false);
      try {
        m_dates[which]->SetDateField(date);
      } catch (int) {
        m_dates[which]->ShowToday();
      }
      m_dates[which]->SetSensitive(true);
      SetButtons(which, true);
    } else {
      m_dates[which]->ShowToday();
      XmToggleButtonSetState(m_toggles[which], False, True);
      m_dates[which]->SetSensitive(false);
      SetButtons(which, false);
    }
    if (which >= KDR_AB_DATE1) {
      const char* name = which == KDR_AB_DATE1 ? shown.personal.date1_info
                                               : shown.personal.date2_info;
      m_names[which - KDR_AB_DATE1]->SetText(KDR_String(name, static_cast<uint32_t>(strnlen(name, 129))));
    }
  }
  m_nickName->SetText(KDR_String(shown.alias_name, static_cast<uint32_t>(strnlen(shown.alias_name, 33))));
  m_spouse->SetText(KDR_String(shown.personal.spouse_name,
                               static_cast<uint32_t>(strnlen(shown.personal.spouse_name, 65))));
  m_noteText->SetText(m_note);
  m_loading = false;
  StartListening();
}

bool CAdBookPersonal::SavePage(VELAPI_AddressBookEntry& record) {
  for (uint32_t which = 0; which < 4; ++which) {
    if (XmToggleButtonGetState(m_toggles[which])) {
      m_dates[which]->GetDateField(DateOf(record, which));
      LinkOf(record, which) = LinkOf(m_record, which);
      if (which >= KDR_AB_DATE1) {
        KDR_String name;
        m_names[which - KDR_AB_DATE1]->GetText(name);
        KDR_ABCopyText(NameOf(record, which), 129, name.GetBuffer());
      }
    } else {
      std::memset(&DateOf(record, which), 0, sizeof(VELAPI_Date));
      xEvInstAttIdSetNull(&LinkOf(record, which));
    }
  }
  KDR_String text;
  m_nickName->GetText(text);
  KDR_ABCopyText(record.alias_name, sizeof record.alias_name, text.GetBuffer());
  m_spouse->GetText(text);
  KDR_ABCopyText(record.personal.spouse_name, sizeof record.personal.spouse_name,
                 text.GetBuffer());
  KDR_String note;
  m_noteText->GetText(note);
  SetNote(note);
  return true;
}

void CAdBookPersonal::GetNames(KDR_String& last, KDR_String& first) {
  if (GetView() != nullptr)
    GetView()->GetNames(last, first);
  else if (GetEntryBook() != nullptr)
    GetEntryBook()->GetNames(last, first);
}

void CAdBookPersonal::ShowInAgenda(KDR_Event* event, uint32_t accessMode) {
  CApplication* app = CApplication::GetApplication();
  if (app != nullptr && event != nullptr) app->OpenEntryInAgenda(*event, accessMode);
}

void CAdBookPersonal::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kMsgValueChanged) {
    if (param == reinterpret_cast<uintptr_t>(m_names[0])) AddChangedAttribute("XATTIDDATEINFO#1");
    else if (param == reinterpret_cast<uintptr_t>(m_names[1])) AddChangedAttribute("XATTIDDATEINFO#2");
    else if (param == reinterpret_cast<uintptr_t>(m_nickName)) AddChangedAttribute("ALIASNAME");
    else if (param == reinterpret_cast<uintptr_t>(m_spouse)) AddChangedAttribute("SPOUSENAME");
    else if (param == reinterpret_cast<uintptr_t>(m_noteText)) SetNoteChanged();
    m_modified = 1;
  } else if (message == kMsgDateChanged) {
    for (uint32_t which = 0; which < 4; ++which)
      if (param == reinterpret_cast<uintptr_t>(m_dates[which])) DateChanged(which);
    m_modified = 1;
  }
}

void CAdBookPersonal::OnAdd(uint32_t which) {
  BK_DATE date;
  m_dates[which]->GetDate(date);
  KDR_String name;
  if (which >= KDR_AB_DATE1) m_names[which - KDR_AB_DATE1]->GetText(name);
  if (!AddDateNote(which, date, name)) return;
  XtSetSensitive(m_add[which], False);
  XtSetSensitive(m_find[which], True);
}

void CAdBookPersonal::OnFind(uint32_t which) {
  BK_DATE date;
  m_dates[which]->GetDate(date);
  FindDateNote(which, date);
}

void CAdBookPersonal::OnDateToggled(uint32_t which, bool on) {
  m_dates[which]->SetSensitive(on);
  if (which >= KDR_AB_DATE1) {
    CTextField* name = m_names[which - KDR_AB_DATE1];
    name->SetSensitive(on);
    if (!m_loading) XmProcessTraversal(name->GetTextWidget(), XmTRAVERSE_CURRENT);
  } else if (!m_loading) {
    XmProcessTraversal(m_dates[which]->GetTextWidget(), XmTRAVERSE_CURRENT);
    if (on) m_dates[which]->SelectField(0, true, true);
  }
  if (m_loading) return;
  if (!on) DropLink(which);
  SetButtons(which, on);
  AddChangedAttribute(DateKey(which));
  m_modified = 1;
}

void CAdBookPersonal::AddCB(Widget, XtPointer client, XtPointer) {
  Row* row = static_cast<Row*>(client);
  row->page->OnAdd(row->which);
}

void CAdBookPersonal::FindCB(Widget, XtPointer client, XtPointer) {
  Row* row = static_cast<Row*>(client);
  row->page->OnFind(row->which);
}

void CAdBookPersonal::ToggleCB(Widget w, XtPointer client, XtPointer) {
  Row* row = static_cast<Row*>(client);
  row->page->OnDateToggled(row->which, XmToggleButtonGetState(w) != 0);
}

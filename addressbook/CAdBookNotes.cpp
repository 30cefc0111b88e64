// The Notes tab of an address-book entry.
#include "addressbook/CAdBookNotes.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstring>

#include "controls/CScrolledText.h"
#include "controls/CTextField.h"
#include "controls/ControlMessages.h"
#include "ui/CUtils.h"

namespace {
// Builds a tab of four labelled one-line fields in a frame above a scrolled notes text, and moves
// their text between the widgets and an address-book record. create must run first, since
// ApplyMode, LoadPage and SavePage use the controls it makes without a check. LoadPage fills the
// controls with listening stopped, so that filling them does not count as an edit; later changes
// reach ListenToMessage, which notes what was touched. The notes travel through the base page's
// m_notes, while the user fields go straight to and from the record.
const char* const kUserKeys[4] = {"USER#1", "USER#2", "USER#3", "USER#4"};
// The record keeps 32 characters of a user field; the field takes 64.
constexpr uint32_t kStored = 33;
constexpr int kTyped = 64;
}  // namespace

CAdBookNotes::CAdBookNotes(const char* name) : BxUIComponent(name) { m_notesChanged = 0; }

CAdBookNotes::~CAdBookNotes() {
  for (CTextField* field : m_user) delete field;
  delete m_notesText;
}

// The form is created but not managed, so it shows only once its owner manages it.
void CAdBookNotes::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_GROW,
                        nullptr);
  installDestroyHandler();
  Widget frame = XtVaCreateManagedWidget(
      "frame_userInfo", xmFrameWidgetClass, _w, XmNtopAttachment, XmATTACH_FORM,
      XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  Widget form = XtVaCreateManagedWidget("form_userInfo", xmFormWidgetClass, frame,
                                        XmNmarginWidth, 5, XmNmarginHeight, 5, nullptr);
  Widget rows = XtVaCreateManagedWidget(
      "rowColumn", xmRowColumnWidgetClass, form, XmNorientation, XmVERTICAL, XmNpacking,
      XmPACK_TIGHT, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
      XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
  for (int i = 0; i < 4; ++i) {
    char name[32];
    // Widget names count from 1 and the arrays from 0: i = 0 makes s_userInfo1 and edit_userInfo1.
    std::snprintf(name, sizeof name, "s_userInfo%d", i + 1);
    m_labels[i] = XtVaCreateManagedWidget(name, xmLabelWidgetClass, rows, XmNalignment,
                                          XmALIGNMENT_BEGINNING, nullptr);
    std::snprintf(name, sizeof name, "edit_userInfo%d", i + 1);
    m_user[i] = new CTextField(name);
    m_user[i]->create(rows);
    m_user[i]->SetMaxLength(kTyped);
    m_user[i]->manage();
    m_user[i]->AddListener(this);
  }
  Widget label = XtVaCreateManagedWidget(
      "s_notes", xmLabelWidgetClass, _w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, frame,
      XmNtopOffset, 10, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  m_notesText = new CScrolledText("edit_notes_scrolledText");
  m_notesText->create(_w);
  XtVaSetValues(m_notesText->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                label, XmNtopOffset, 5, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
  m_notesText->manage();
  m_notesText->AddListener(this);
}

void CAdBookNotes::ApplyMode() {
  const bool editable = m_mode != KDR_AB_MODE_VIEW;
  for (CTextField* field : m_user) field->SetEditable(editable);
  m_notesText->SetEditable(editable);
}

void CAdBookNotes::LoadPage(VELAPI_AddressBookEntry& record) {
  StopListening();
  // The base loads first, because m_notes and the user labels read below belong to it.
  KDR_ABPageNotes::LoadPage(record);
  for (int i = 0; i < 4; ++i) {
    // strnlen stops after 33 bytes, so a field without a terminating zero does not run on into the
    // data behind it.
    m_user[i]->SetText(KDR_String(record.user[i], static_cast<uint32_t>(strnlen(record.user[i],
                                                                                 kStored))));
    SetLabelString(m_labels[i], GetUserLabel(static_cast<uint32_t>(i)));
  }
  m_notesText->SetText(m_notes);
  m_modified = 0;
  StartListening();
}

bool CAdBookNotes::SavePage(VELAPI_AddressBookEntry& record) {
  for (int i = 0; i < 4; ++i) {
    KDR_String text;
    m_user[i]->GetText(text);
    KDR_ABCopyText(record.user[i], kStored, text.GetBuffer());
  }
  // The notes go no further than m_notes here; only the user fields are written to the record by
  // this method.
  m_notesText->GetText(m_notes);
  return true;
}

void CAdBookNotes::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message != kMsgValueChanged) return;
  // The sender is known by its address in param: a match at i = 2 records USER#3. The page counts
  // as modified below whichever control sent the message.
  for (int i = 0; i < 4; ++i)
    if (reinterpret_cast<uintptr_t>(m_user[i]) == param) AddChangedAttribute(kUserKeys[i]);
  if (reinterpret_cast<uintptr_t>(m_notesText) == param) m_notesChanged = 1;
  m_modified = 1;
}

/*
 * Edits a telephone number in four labelled text fields laid out side by side. The fields are made
 * in the constructor, and create gives them their widgets. Country, area and number travel
 * together in a VELAPI_ABPhone record, while the extension has its own calls. A change reported by
 * one of the fields goes on as a single message naming the whole control.
 */
#include "controls/CPhoneControl.h"

#include <Xm/Label.h>
#include <Xm/RowColumn.h>

#include <cstring>

#include "controls/ControlMessages.h"
#include "ui/CUtils.h"

namespace {
const char* const kFieldNames[4] = {"edit_countryCode", "edit_areaCode", "edit_phoneNumber",
                                    "edit_extension"};
const char* const kLabelNames[4] = {"label_countryCode", "label_areaCode", "label_phoneNumber",
                                    "label_extension"};
// The name, label, length and width tables and the two member arrays share one index, the enum
// below, so their order must stay the same.
const char* const kLabels[4] = {"Code", "Area", "Phone Number", "Ext."};
const int kMaxLengths[4] = {5, 5, 20, 5};
const int kColumns[4] = {5, 5, 16, 5};
enum { kCountry = 0, kArea = 1, kNumber = 2, kExtension = 3 };

void CopyCut(char* out, size_t size, const KDR_String& text) {
  text.CopyToBuffer(out, static_cast<uint32_t>(size));
}

// A label's text from the resources, else the built-in one.
void LabelDefault(Widget label, const char* text) {
  KDR_String shown;
  GetLabelString(label, shown);
  // A Motif label without a configured text shows its widget name, so "label_areaCode" on the
  // label means the built-in "Area" is needed.
  if (shown.IsEmpty() || shown.Compare(XtName(label)) == 0) SetLabelString(label, text);
}
}  // namespace

CPhoneControl::CPhoneControl(const char* name) : BxUIComponent(name) {
  for (int i = 0; i < 4; ++i) {
    m_fields[i] = new CTextField(kFieldNames[i]);
    m_fields[i]->AddListener(this);
  }
}

CPhoneControl::~CPhoneControl() {
  // The row in one piece first; the fields' widgets go with it.
  destroyWidget();
  // The control owns the fields, and it stops listening to each one before deleting it.
  for (CTextField* field : m_fields) {
    field->RemoveListener(this);
    delete field;
  }
}

const char* CPhoneControl::className() { return "CPhoneControl"; }

void CPhoneControl::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmRowColumnWidgetClass, parent, XmNorientation, XmHORIZONTAL,
                        XmNpacking, XmPACK_TIGHT, XmNmarginWidth, 0, XmNmarginHeight, 0,
                        nullptr);
  installDestroyHandler();
  for (int i = 0; i < 4; ++i) {
    // Each label and its field get a vertical column of their own, which keeps the label above its
    // field in the horizontal row.
    Widget column = XtVaCreateManagedWidget("column", xmRowColumnWidgetClass, _w,
                                            XmNorientation, XmVERTICAL, XmNmarginWidth, 0,
                                            XmNmarginHeight, 0, nullptr);
    m_labels[i] = XtVaCreateManagedWidget(kLabelNames[i], xmLabelWidgetClass, column,
                                          XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
    LabelDefault(m_labels[i], kLabels[i]);
    m_fields[i]->create(column);
    m_fields[i]->SetMaxLength(kMaxLengths[i]);
    m_fields[i]->SetColumns(kColumns[i]);
    m_fields[i]->manage();
  }
}

void CPhoneControl::GetPhone(VELAPI_ABPhone& phone) {
  KDR_String text;
  m_fields[kCountry]->GetText(text);
  CopyCut(phone.country, sizeof phone.country, text);
  m_fields[kArea]->GetText(text);
  CopyCut(phone.area, sizeof phone.area, text);
  m_fields[kNumber]->GetText(text);
  CopyCut(phone.number, sizeof phone.number, text);
}

void CPhoneControl::SetPhone(const VELAPI_ABPhone& phone) {
  // strnlen stops at the end of the array, so a part that fills its array without a terminator is
  // still read within bounds.
  m_fields[kCountry]->SetText(KDR_String(phone.country, static_cast<uint32_t>(strnlen(phone.country, sizeof phone.country))));
  m_fields[kArea]->SetText(KDR_String(phone.area, static_cast<uint32_t>(strnlen(phone.area, sizeof phone.area))));
  m_fields[kNumber]->SetText(KDR_String(phone.number, static_cast<uint32_t>(strnlen(phone.number, sizeof phone.number))));
}

void CPhoneControl::GetExtension(KDR_String& text) { m_fields[kExtension]->GetText(text); }

void CPhoneControl::SetExtension(const KDR_String& text) { m_fields[kExtension]->SetText(text); }

void CPhoneControl::EnableExtension(bool enable) {
  CTextField* field = m_fields[kExtension];
  field->SetSensitive(enable);
  field->SetEditable(enable);
  // The labels are null until create has run.
  if (m_labels[kExtension]) XtSetSensitive(m_labels[kExtension], enable ? True : False);
  // Turning the extension off discards its text, and turning it on again does not bring it back.
  if (!enable) field->SetText("");
}

void CPhoneControl::SetEditable(bool editable) {
  // This changes the extension field too, so call EnableExtension(false) afterwards if the
  // extension is to stay off.
  for (CTextField* field : m_fields) field->SetEditable(editable);
}

// The sender is ignored: listeners learn that the number changed, not which field did.
void CPhoneControl::ListenToMessage(uint32_t message, uintptr_t) {
  if (message == kMsgValueChanged)
    BroadcastMessage(kMsgPhoneChanged, reinterpret_cast<uintptr_t>(this));
}

// The General tab of an address-book entry.
#include "addressbook/CAdBookGeneral.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>

#include "controls/CPhoneControl.h"
#include "controls/CTextField.h"
#include "controls/CU32ComboBox.h"
#include "controls/ControlMessages.h"
#include "ui/CUtils.h"

namespace {

// Builds the General tab and gives the page logic its access to the controls. The phone, e-mail,
// web-page and address choosers each go with the fields near them, and a change in one is passed
// by ListenToMessage() to the matching Sync method. Relationship and country are combos filled
// from message ids, and the country also takes free text. create() must come before the methods
// that read or set controls; it builds the widgets, fills the lists, fits the widths to them and
// then starts listening to the text fields.
constexpr uint16_t kMsgAddressLabel = 4727;

// A label and a field beside it on one row of a form.
CTextField* Row(Widget form, const char* label, const char* name, int left, int right,
                Widget above) {
  // Six entries are used at most: two for the top when there is a widget above, otherwise one, and
  // four for the offsets and the left side.
  Arg args[8];
  Cardinal n = 0;
  if (above != nullptr) {
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_WIDGET), ++n;
    XtSetArg(args[n], XmNtopWidget, above), ++n;
  } else {
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM), ++n;
  }
  XtSetArg(args[n], XmNtopOffset, 8), ++n;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_POSITION), ++n;
  XtSetArg(args[n], XmNleftPosition, left), ++n;
  XtSetArg(args[n], XmNleftOffset, 6), ++n;
  Widget l = XtCreateManagedWidget(label, xmLabelWidgetClass, form, args, n);
  // The caller takes over the new field; create() stores it in a member, which the destructor
  // deletes.
  CTextField* field = new CTextField(name);
  field->create(form);
  // The field takes its top from the label and starts 4 pixels higher, so that the box, with its
  // border and margins, sits level with the label's text. `left` and `right` are percentages of
  // the form: city uses 0 to 50 and province 50 to 100, so they share a row.
  XtVaSetValues(field->baseWidget(), XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget,
                l, XmNtopOffset, -4, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, l,
                XmNleftOffset, 4, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition,
                right, XmNrightOffset, 6, nullptr);
  field->manage();
  return field;
}

}  // namespace

CAdBookGeneral::CAdBookGeneral(const char* name) : BxUIComponent(name) {}

// The country combo is a member of its own, outside m_choosers, so it is deleted separately.
CAdBookGeneral::~CAdBookGeneral() {
  for (CU32ComboBox* chooser : m_choosers) delete chooser;
  delete m_country;
  delete m_phone;
  for (CTextField* field : {m_email, m_webPage, m_street, m_city, m_province, m_postalCode})
    delete field;
}

CU32ComboBox* CAdBookGeneral::GetChooser(Chooser chooser) const { return m_choosers[chooser]; }

// The country has no CTextField, so kCountry ends in the default case and gives null. GetText()
// and SetText() deal with it before they call this method and use the result unchecked.
CTextField* CAdBookGeneral::GetField(Field field) const {
  switch (field) {
    case kEmailText: return m_email;
    case kWebPageText: return m_webPage;
    case kStreet: return m_street;
    case kCity: return m_city;
    case kProvince: return m_province;
    case kPostalCode: return m_postalCode;
    default: return nullptr;
  }
}

// The page's own form is created unmanaged, unlike the widgets inside it, so it stays hidden until
// it is managed.
void CAdBookGeneral::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_GROW,
                        XmNfractionBase, 100, nullptr);
  installDestroyHandler();

  // Telephone, e-mail and web page.
  Widget phoneFrameForm = XtVaCreateManagedWidget(
      "form_phoneframe", xmFormWidgetClass, _w, XmNtopAttachment, XmATTACH_FORM,
      XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  Widget phones = XtVaCreateManagedWidget(
      "frame_phones", xmFrameWidgetClass, phoneFrameForm, XmNtopAttachment, XmATTACH_FORM,
      XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
      XmNbottomAttachment, XmATTACH_FORM, nullptr);
  XtVaCreateManagedWidget("s_phone", xmLabelWidgetClass, phones, XmNchildType,
                          XmFRAME_TITLE_CHILD, nullptr);
  Widget formPhones = XtVaCreateManagedWidget("form_phones", xmFormWidgetClass, phones,
                                              XmNfractionBase, 100, nullptr);
  Widget row = XtVaCreateManagedWidget("form", xmFormWidgetClass, formPhones, XmNtopAttachment,
                                       XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                                       XmNrightAttachment, XmATTACH_FORM, nullptr);
  // The width of 130 given to this chooser and to the two below it is only a start; FitChoosers()
  // replaces it once the lists are filled.
  m_choosers[kPhone] = new CU32ComboBox("combo_phone");
  m_choosers[kPhone]->create(row);
  XtVaSetValues(m_choosers[kPhone]->baseWidget(), XmNtopAttachment, XmATTACH_FORM,
                XmNtopOffset, 18, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 6,
                XmNwidth, 130, nullptr);
  m_choosers[kPhone]->manage();
  m_phone = new CPhoneControl("phone");
  m_phone->create(row);
  XtVaSetValues(m_phone->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                XmATTACH_WIDGET, XmNleftWidget, m_choosers[kPhone]->baseWidget(),
                XmNleftOffset, 6, XmNrightAttachment, XmATTACH_FORM, nullptr);
  m_phone->manage();
  Widget above = row;
  // `target` points at the member that receives the new field, so one loop can set both m_email
  // and m_webPage.
  struct Line {
    const char* frame;
    const char* chooser;
    const char* field;
    Chooser kind;
    CTextField** target;
  } lines[] = {{"frame_editEmail", "combo_email", "edit_email", kEmail, &m_email},
               {"frame_editWebPage", "combo_webPage", "edit_webPage", kWebPage, &m_webPage}};
  for (const Line& line : lines) {
    // The frame has no shadow and so does not show. It holds the chooser and gives the text field
    // something to align its top and left edge with.
    Widget frame = XtVaCreateManagedWidget(
        line.frame, xmFrameWidgetClass, formPhones, XmNshadowThickness, 0, XmNtopAttachment,
        XmATTACH_WIDGET, XmNtopWidget, above, XmNtopOffset, 4, XmNleftAttachment,
        XmATTACH_FORM, XmNleftOffset, 6, nullptr);
    m_choosers[line.kind] = new CU32ComboBox(line.chooser);
    m_choosers[line.kind]->create(frame);
    XtVaSetValues(m_choosers[line.kind]->baseWidget(), XmNwidth, 130, nullptr);
    m_choosers[line.kind]->manage();
    CTextField* field = new CTextField(line.field);
    field->create(formPhones);
    XtVaSetValues(field->baseWidget(), XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET,
                  XmNtopWidget, frame, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                  frame, XmNleftOffset, 6, XmNrightAttachment, XmATTACH_FORM,
                  XmNrightOffset, 6, nullptr);
    field->manage();
    *line.target = field;
    // Each line hangs under the one before: e-mail under the phone row, web page under the e-mail
    // frame, and the spacer under the web-page frame.
    above = frame;
  }
  // Fills the height between the last line and the bottom of the form, so that spare room collects
  // here.
  Widget spacer = XtVaCreateManagedWidget(
      "label_spacer", xmLabelWidgetClass, formPhones, XmNtopAttachment, XmATTACH_WIDGET,
      XmNtopWidget, above, XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment,
      XmATTACH_FORM, nullptr);
  // A Motif label without a text of its own shows its widget name, so a blank is set.
  SetLabelString(spacer, KDR_String(" "));

  // The postal address.
  Widget addressFrameForm = XtVaCreateManagedWidget(
      "form_addressframe", xmFormWidgetClass, _w, XmNtopAttachment, XmATTACH_WIDGET,
      XmNtopWidget, phoneFrameForm, XmNtopOffset, 6, XmNleftAttachment, XmATTACH_FORM,
      XmNrightAttachment, XmATTACH_FORM, nullptr);
  Widget address = XtVaCreateManagedWidget(
      "frame_address", xmFrameWidgetClass, addressFrameForm, XmNtopAttachment, XmATTACH_FORM,
      XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
      XmNbottomAttachment, XmATTACH_FORM, nullptr);
  // As the frame's title child, this row puts both the caption and the business/home chooser into
  // the frame's upper border.
  Widget title = XtVaCreateManagedWidget("addressTitle", xmRowColumnWidgetClass, address,
                                         XmNchildType, XmFRAME_TITLE_CHILD, XmNorientation,
                                         XmHORIZONTAL, nullptr);
  XtVaCreateManagedWidget("s_address", xmLabelWidgetClass, title, nullptr);
  m_choosers[kAddress] = new CU32ComboBox("combo_address");
  m_choosers[kAddress]->create(title);
  XtVaSetValues(m_choosers[kAddress]->baseWidget(), XmNwidth, 110, nullptr);
  m_choosers[kAddress]->manage();
  Widget formAddress = XtVaCreateManagedWidget("form_address", xmFormWidgetClass, address,
                                               XmNfractionBase, 100, nullptr);
  // Each address row gets a form of its own, hung under the previous one, so the percentages given
  // to Row() apply to that row alone.
  Widget form3 = XtVaCreateManagedWidget("form3", xmFormWidgetClass, formAddress,
                                         XmNfractionBase, 100, XmNtopAttachment, XmATTACH_FORM,
                                         XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                                         XmATTACH_FORM, nullptr);
  m_street = Row(form3, "s_street", "edit_street", 0, 100, nullptr);
  Widget form2 = XtVaCreateManagedWidget("form2", xmFormWidgetClass, formAddress,
                                         XmNfractionBase, 100, XmNtopAttachment,
                                         XmATTACH_WIDGET, XmNtopWidget, form3,
                                         XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                                         XmATTACH_FORM, nullptr);
  m_city = Row(form2, "s_city", "edit_city", 0, 50, nullptr);
  m_province = Row(form2, "s_province", "edit_province", 50, 100, nullptr);
  Widget form1 = XtVaCreateManagedWidget("form1", xmFormWidgetClass, formAddress,
                                         XmNfractionBase, 100, XmNtopAttachment,
                                         XmATTACH_WIDGET, XmNtopWidget, form2,
                                         XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                                         XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                                         XmNbottomOffset, 6, nullptr);
  m_postalCode = Row(form1, "s_postalCode", "edit_postalCode", 0, 50, nullptr);
  Widget countryLabel = XtVaCreateManagedWidget(
      "s_country", xmLabelWidgetClass, form1, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 8,
      XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 50, XmNleftOffset, 6, nullptr);
  m_country = new CU32ComboBox("combo_country");
  m_country->create(form1);
  // Room for a country as long as "United States of America", as cards
  // bring them.
  m_country->SetColumns(26);
  XtVaSetValues(m_country->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                XmATTACH_WIDGET, XmNleftWidget, countryLabel, XmNleftOffset, 4,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 6, nullptr);
  m_country->manage();

  // The relationship.
  Widget relation = XtVaCreateManagedWidget(
      "frame_relation", xmFrameWidgetClass, _w, XmNtopAttachment, XmATTACH_WIDGET,
      XmNtopWidget, addressFrameForm, XmNtopOffset, 6, XmNleftAttachment, XmATTACH_FORM,
      XmNrightAttachment, XmATTACH_FORM, nullptr);
  Widget formRelation = XtVaCreateManagedWidget("form_relation", xmFormWidgetClass, relation,
                                                nullptr);
  Widget relationLabel = XtVaCreateManagedWidget(
      "s_relation", xmLabelWidgetClass, formRelation, XmNtopAttachment, XmATTACH_FORM,
      XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 6, nullptr);
  m_choosers[kRelation] = new CU32ComboBox("combo_relation");
  m_choosers[kRelation]->create(formRelation);
  XtVaSetValues(m_choosers[kRelation]->baseWidget(), XmNtopAttachment, XmATTACH_FORM,
                XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, relationLabel,
                XmNleftOffset, 6, XmNwidth, 220, XmNbottomAttachment, XmATTACH_FORM,
                XmNbottomOffset, 4, nullptr);
  m_choosers[kRelation]->manage();

  // The order matters. InitControls() starts listening to the combos and then selects items in
  // them, so a message may already reach the Sync methods, which need the finished controls.
  // FitChoosers() measures the items that InitControls() added.
  InitControls();
  FitChoosers();
  for (CTextField* field : {m_email, m_webPage, m_street, m_city, m_province, m_postalCode})
    field->AddListener(this);
  m_phone->AddListener(this);
  // The country's limit of 32 is not in this list because InitControls() sets it.
  m_email->SetMaxLength(64);
  m_webPage->SetMaxLength(128);
  m_street->SetMaxLength(128);
  m_city->SetMaxLength(32);
  m_province->SetMaxLength(32);
  m_postalCode->SetMaxLength(16);
}

void CAdBookGeneral::FitChoosers() {
  // The phone, e-mail and web-page ones alike, so that their fields line
  // up.
  Dimension widest = 0;
  // Two passes are needed, since the common width is known only after each of the three has been
  // fitted. With widths of 120, 150 and 135, all three end up at 150.
  for (Chooser kind : {kPhone, kEmail, kWebPage}) {
    m_choosers[kind]->FitToItems();
    // XtVaGetValues writes through the pointer in the resource's own size, so the variable must be
    // a Dimension and not an int.
    Dimension width = 0;
    XtVaGetValues(m_choosers[kind]->baseWidget(), XmNwidth, &width, nullptr);
    widest = std::max(widest, width);
  }
  for (Chooser kind : {kPhone, kEmail, kWebPage})
    XtVaSetValues(m_choosers[kind]->baseWidget(), XmNwidth, widest, nullptr);
  // No fields have to line up beside these two, so each keeps the width of its own items.
  m_choosers[kAddress]->FitToItems();
  m_choosers[kRelation]->FitToItems();
}

// Returns how many pixels wider the page should be, 0 when nothing is cut off. The phone row and
// the country box gain from the same widening, so the larger need counts and not the sum: 30 for
// the phone and 20 for the country give 40, as the country's need is doubled.
int CAdBookGeneral::WidthMissing() const {
  int missing = 0;
  if (m_phone != nullptr && m_phone->baseWidget() != nullptr) {
    // The telephone fields side by side, against the room the row gives
    // them (the row wraps its fields when it has less).
    Widget row = m_phone->baseWidget();
    WidgetList children = nullptr;
    Cardinal count = 0;
    Dimension width = 0, margin = 0, spacing = 0;
    // `children` points at the widget's own list, which must not be freed or changed.
    XtVaGetValues(row, XmNchildren, &children, XmNnumChildren, &count, XmNwidth, &width,
                  XmNmarginWidth, &margin, XmNspacing, &spacing, nullptr);
    // Adds up margins, field widths and the gaps between them. Three fields of 60 without borders,
    // a margin of 3 and a spacing of 5 need 6 + 60 + 65 + 65 = 196 pixels.
    int line = 2 * margin;
    int shown = 0;
    for (Cardinal i = 0; i < count; ++i) {
      // A hidden field takes no room in the row and must not bring a gap with it either.
      if (!XtIsManaged(children[i])) continue;
      XtWidgetGeometry wanted{};
      // Asks for the size the field would like, not the one it has now, which may already be
      // squeezed.
      XtQueryGeometry(children[i], nullptr, &wanted);
      line += wanted.width + 2 * wanted.border_width + (shown++ > 0 ? spacing : 0);
    }
    // The subtraction is done in int, so a row with room to spare gives a negative number and the
    // maximum leaves `missing` as it was.
    missing = std::max(missing, line - width);
  }
  // The country box starts at the middle of its row: it gains half of
  // any widening.
  if (m_country != nullptr) missing = std::max(missing, 2 * m_country->WidthMissing());
  return missing;
}

void CAdBookGeneral::InitControls() {
  // Adds one item for each message id from `first` to `last`, both included, so the ids must be
  // consecutive. `last` has to stay below 65535, the top of uint16_t, or the loop would not end.
  // The list is emptied first so that filling it again does not double the items.
  auto fill = [&](CU32ComboBox* box, bool sorted, int visible, uint16_t first, uint16_t last) {
    box->AddListener(this);
    box->SetSorted(sorted);
    box->SetVisibleItemCount(visible);
    box->DeleteAllItems();
    for (uint16_t id = first; id <= last; ++id) box->AddMessage(id);
    box->SelectIndex(0);
  };
  fill(m_choosers[kPhone], true, 10, KDR_AB_PHONE_FIRST, KDR_AB_PHONE_LAST);
  fill(m_choosers[kEmail], true, 2, KDR_AB_EMAIL1, KDR_AB_EMAIL2);
  fill(m_choosers[kWebPage], true, 2, KDR_AB_WEB1, KDR_AB_WEB2);
  // Business and home are added by name, not as a range, so their ids need not be neighbours.
  m_choosers[kAddress]->AddListener(this);
  m_choosers[kAddress]->SetSorted(true);
  m_choosers[kAddress]->SetVisibleItemCount(2);
  m_choosers[kAddress]->DeleteAllItems();
  m_choosers[kAddress]->AddMessage(KDR_AB_BUSINESS);
  m_choosers[kAddress]->AddMessage(KDR_AB_HOME);
  m_choosers[kAddress]->SelectIndex(0);
  fill(m_country, true, 10, KDR_AB_COUNTRY_FIRST, KDR_AB_COUNTRY_LAST);
  // Unlike the other choosers, the country accepts typed text, so a name outside the list can be
  // kept, up to 32 characters.
  m_country->SetTextEditable(true);
  m_country->SetMaxLength(32);
  CU32ComboBox* relation = m_choosers[kRelation];
  relation->AddListener(this);
  // Left unsorted, so that the relationships keep the order in which RelationshipMessage() gives
  // them.
  relation->SetSorted(false);
  relation->SetVisibleItemCount(11);
  relation->DeleteAllItems();
  for (uint32_t i = 0; i < 11; ++i) {
    uint16_t type = 0;
    // The call returns the id of the label and hands back the relationship's type through `type`.
    // The type becomes the value of the item, which is what SelectRelation() searches for.
    uint16_t message = RelationshipMessage(i, type);
    KDR_String label;
    label.LoadString(message);
    relation->Add(label, type);
  }
  relation->SelectIndex(0);
}

// The phone, e-mail, web-page and address choosers are left out on purpose of viewing: they pick
// which entry is shown, so they stay as they are in view mode. The relationship chooser holds data
// of the record and is locked with the fields.
void CAdBookGeneral::ApplyMode() {
  const bool editable = m_mode != KDR_AB_MODE_VIEW;
  for (CTextField* field : {m_email, m_webPage, m_street, m_city, m_province, m_postalCode})
    field->SetEditable(editable);
  m_country->SetEditable(editable);
  m_choosers[kRelation]->SetEditable(editable);
  m_phone->SetEditable(editable);
}

// `value` is written only when something is selected; on false it keeps what the caller had in it.
bool CAdBookGeneral::GetSelected(Chooser chooser, uint32_t& value) {
  unsigned int v = 0;
  if (!m_choosers[chooser]->GetSelectedValue(v)) return false;
  value = v;
  return true;
}

bool CAdBookGeneral::SelectRelation(uint16_t type) {
  uint16_t index = 0;
  if (m_choosers[kRelation]->FindValue(type, index)) {
    m_choosers[kRelation]->SelectIndex(index);
    return true;
  }
  // A type that is not in the list must not leave the previous relationship selected, so the
  // selection is cleared and false tells the caller.
  m_choosers[kRelation]->ClearSelection();
  return false;
}

void CAdBookGeneral::GetPhone(VELAPI_ABPhone& phone, KDR_String& extension) {
  m_phone->GetPhone(phone);
  m_phone->GetExtension(extension);
}

// Null and an empty extension differ: null switches the extension off, while an empty string
// leaves it enabled with no text in it.
void CAdBookGeneral::SetPhone(const VELAPI_ABPhone& phone, const char* extension) {
  m_phone->SetPhone(phone);
  if (extension != nullptr) {
    m_phone->EnableExtension(true);
    m_phone->SetExtension(KDR_String(extension));
  } else {
    m_phone->EnableExtension(false);
  }
}

void CAdBookGeneral::GetText(Field field, KDR_String& text) {
  if (field == kCountry) {
    m_country->GetText(text);
    return;
  }
  GetField(field)->GetText(text);
}

void CAdBookGeneral::SetText(Field field, const KDR_String& text) {
  if (field == kCountry) {
    m_country->SetText(text);
    return;
  }
  GetField(field)->SetText(text);
}

// Handles three cases: a listed country is selected as an item, an empty one clears the box, and
// any other name is put in as free text, so a country the list does not know still shows.
void CAdBookGeneral::ShowCountry(const KDR_String& country) {
  uint16_t index = 0;
  if (m_country->FindItemText(country, index)) {
    m_country->ClearSelection();
    m_country->SelectIndex(index);
  } else if (country.IsEmpty()) {
    m_country->ClearSelection();
  } else {
    m_country->ClearSelection();
    m_country->SetText(country);
  }
}

// `from` and `to` mark the completed part of the text. With the label "France", 2 and 6 select
// "ance" behind a typed "Fr", and under Motif's default settings the next key replaces that part.
// The label must be in place first, because the positions count in the new text.
void CAdBookGeneral::ShowCompletion(const KDR_String& label, uint32_t from, uint32_t to) {
  uint16_t index = 0;
  if (m_country->FindItemText(label, index)) m_country->SelectIndex(index);
  else m_country->SetText(label);
  Widget text = m_country->GetTextWidget();
  if (text != nullptr) {
    XmTextFieldSetSelection(text, static_cast<XmTextPosition>(from),
                            static_cast<XmTextPosition>(to), CurrentTime);
    XmTextFieldSetInsertionPosition(text, static_cast<XmTextPosition>(to));
  }
}

void CAdBookGeneral::Listen(bool on) {
  if (on) StartListening();
  else StopListening();
}

// `param` is the address of the sender and picks the Sync method. Text fields and the relationship
// match none of them and just mark the page as modified. The mark is set after the Sync call, so
// it holds whatever that call did to m_modified.
void CAdBookGeneral::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kMsgValueChanged) {
    if (param == reinterpret_cast<uintptr_t>(m_choosers[kPhone])) SyncPhone();
    else if (param == reinterpret_cast<uintptr_t>(m_choosers[kEmail])) SyncEmail();
    else if (param == reinterpret_cast<uintptr_t>(m_choosers[kWebPage])) SyncWebPage();
    else if (param == reinterpret_cast<uintptr_t>(m_choosers[kAddress])) SyncAddress();
    else if (param == reinterpret_cast<uintptr_t>(m_country)) CompleteCountry();
    m_modified = 1;
  } else if (message == kMsgPhoneChanged) {
    // An edit in the phone control takes the same path as a new choice in the phone chooser, so
    // SyncPhone() has to cope with both.
    SyncPhone();
    m_modified = 1;
  }
}

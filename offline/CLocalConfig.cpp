// "Offline Agenda Configuration".
#include "offline/CLocalConfig.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <memory>

#include "app/CAbout.h"
#include "app/CHelp.h"
#include "controls/CFileSelectionField.h"
#include "controls/CTextField.h"
#include "controls/ControlMessages.h"
#include "lists/TIconListBox.h"
#include "lists/TListBox.h"
#include "ui/CAlert.h"

namespace {
// Builds a modal Motif dialog that collects a user's name, offline file directory and time zone,
// and passes what happens in it to the logic in its base class KDR_LocalConfigDlg. Run creates the
// dialog, has Setup fill it from the record, runs it modally and turns the result into true or
// false. The constructor builds the widgets, so the overrides that read and fill fields can rely
// on them. Field and list events arrive through ListenToMessage, where m_filling mutes those
// caused by the dialog's own updates and m_selectionSeen records that a row selection was
// reported.
enum : uint16_t { kHelpTopic = 10150, kErrorTitle = 1129 };

Widget Label(const char* name, Widget parent) {
  return XtVaCreateManagedWidget(name, xmLabelWidgetClass, parent, XmNalignment,
                                 XmALIGNMENT_BEGINNING, nullptr);
}

// A frame with its title label and a form inside.
Widget Frame(const char* name, const char* title, const char* formName, Widget parent, int width,
             int height) {
  Widget frame =
      XtVaCreateManagedWidget(name, xmFrameWidgetClass, parent, XmNwidth, width, XmNheight, height,
                              XmNshadowType, XmSHADOW_ETCHED_IN, nullptr);
  XtVaCreateManagedWidget(title, xmLabelWidgetClass, frame, XmNchildType, XmFRAME_TITLE_CHILD,
                          nullptr);
  // The form is returned, not the frame around it, because callers put their fields into the form.
  // To place the frame itself they go through XtParent of this result.
  return XtVaCreateManagedWidget(formName, xmFormWidgetClass, frame, XmNmarginWidth, 6,
                                 XmNmarginHeight, 6, nullptr);
}

// A read-only text that looks like a label: word wrap, no margins or
// shadow, the form's background, outside the keyboard traversal.
Widget ReadOnlyText(const char* name, Widget form) {
  // The text widget would otherwise use its own background, so the form's colour is read first and
  // handed over at creation.
  Pixel background = 0;
  XtVaGetValues(form, XmNbackground, &background, nullptr);
  return XtVaCreateManagedWidget(name, xmTextWidgetClass, form, XmNeditMode, XmMULTI_LINE_EDIT,
                                 XmNwordWrap, True, XmNeditable, False, XmNcursorPositionVisible,
                                 False, XmNtraversalOn, False, XmNmarginWidth, 0, XmNmarginHeight,
                                 0, XmNshadowThickness, 0, XmNrows, 2, XmNresizeWidth, False,
                                 XmNbackground, background, nullptr);
}
}  // namespace

void (*CLocalConfig::s_onCreated)(CLocalConfig* dialog) = nullptr;
bool CLocalConfig::s_showAbout = true;

CLocalConfig::CLocalConfig(const char* name, Widget parent, KDR_Database* database)
    : BxUIComponent(name), CDialog(name, parent, true), KDR_LocalConfigDlg(database) {
  // A virtual call in a constructor reaches this class's create, not an override in a further
  // derived class.
  create(m_shell);
}

CLocalConfig::~CLocalConfig() {
  // The rows are dropped while the list's widget still exists. The widget tree goes next, and the
  // C++ field objects are deleted only after it.
  if (list_timeZones != nullptr) list_timeZones->DeleteAll();
  destroyWidget();
  m_form = nullptr;
  delete edit_lastName;
  delete edit_firstName;
  delete edit_initials;
  delete file_select;
  delete list_timeZones;
}

void CLocalConfig::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  // The form is created unmanaged, so nothing appears while it is being filled. With
  // XmNautoUnmanage False a button press does not close it, which lets OK leave the dialog open
  // when Save returns false.
  m_form =
      XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNdialogStyle,
                       XmDIALOG_FULL_APPLICATION_MODAL, XmNnoResize, True, XmNautoUnmanage, False,
                       XmNwidth, 700, XmNheight, 400, XmNresizePolicy, XmRESIZE_NONE, nullptr);
  _w = m_form;
  installDestroyHandler();

  // User name.
  Widget form1 = Frame("frame", "s_userName", "form1", m_form, 370, 181);
  // XtParent(form1) is the frame. The fixed sizes add up: across, 10 + 370 + 10 + 300 + 10 = 700,
  // the form's width; down, 10 + 181 + 10 + 139 = 340, where the time zone frame also ends (10 +
  // 330).
  XtVaSetValues(XtParent(form1), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  // Each entry names a label, a field, the member that receives the field and the field's maximum
  // length. The order is the order on screen, since each field hangs below the one before it.
  struct {
    const char* label;
    const char* field;
    CTextField** out;
    int length;
  } names[] = {{"s_lastName", "edit_lastName", &edit_lastName, 40},
               {"s_firstName", "edit_firstName", &edit_firstName, 16},
               {"s_initials", "edit_initials", &edit_initials, 4}};
  Widget above = nullptr;
  for (const auto& n : names) {
    Widget label = Label(n.label, form1);
    CTextField* field = new CTextField(n.field);
    field->create(form1);
    field->SetMaxLength(n.length);
    // A length under 10 marks a short field: the initials, with 4, get five columns and no right
    // attachment. The names, with 40 and 16, stretch to the form's right edge instead.
    if (n.length < 10) field->SetColumns(5);
    XtVaSetValues(field->baseWidget(), XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 32,
                  nullptr);
    if (n.length >= 10)
      XtVaSetValues(field->baseWidget(), XmNrightAttachment, XmATTACH_FORM, nullptr);
    if (above == nullptr)
      XtVaSetValues(field->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 8, nullptr);
    else
      XtVaSetValues(field->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above,
                    XmNtopOffset, 8, nullptr);
    // The label's top is measured from the top of its field, 6 pixels down, so the label follows
    // the field wherever it ends up. The field must therefore exist before this call.
    XtVaSetValues(label, XmNleftAttachment, XmATTACH_FORM, XmNtopAttachment,
                  XmATTACH_OPPOSITE_WIDGET, XmNtopWidget, field->baseWidget(), XmNtopOffset, 6,
                  nullptr);
    field->manage();
    *n.out = field;
    above = field->baseWidget();
  }
  // Only the last name is listened to, and the loop above has to have set edit_lastName by now.
  edit_lastName->AddListener(this);

  // Location.
  Widget form2 = Frame("frame1", "s_fileLocation", "form2", m_form, 370, 139);
  XtVaSetValues(XtParent(form2), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, XtParent(form1),
                XmNtopOffset, 10, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  file_select = new CFileSelectionField("file_select");
  file_select->create(form2);
  file_select->SetMode(CFileSelectionField::kDirectoryMode);
  file_select->SetMaxLength(255);
  XtVaSetValues(file_select->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  file_select->manage();

  // Time zone.
  Widget form3 = Frame("frame2", "s_timeZone", "form3", m_form, 300, 330);
  XtVaSetValues(XtParent(form3), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, XtParent(form1), XmNleftOffset,
                10, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  // This column is built from the bottom up, because each widget attaches to the one below it,
  // which must already exist. The list comes last and takes the height left over.
  data_regions = ReadOnlyText("data_regions", form3);
  XtVaSetValues(data_regions, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                XmNrightAttachment, XmATTACH_FORM, nullptr);
  Widget regions = Label("s_regions", form3);
  XtVaSetValues(regions, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, data_regions,
                XmNbottomOffset, 2, XmNleftAttachment, XmATTACH_FORM, nullptr);
  data_timeZone = ReadOnlyText("data_timeZone", form3);
  XtVaSetValues(data_timeZone, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, regions,
                XmNbottomOffset, 6, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                XmATTACH_FORM, nullptr);
  // The value stored with each row is the index from GetRows(), not the row's position in the
  // list.
  list_timeZones = new TListBox<unsigned int>("list_timeZones");
  list_timeZones->Create(form3);
  list_timeZones->InitColumns();
  list_timeZones->SetSelectionMode(0);
  XtVaSetValues(list_timeZones->GetWidget(), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_WIDGET, XmNbottomWidget, data_timeZone, XmNbottomOffset, 6, nullptr);
  list_timeZones->Manage();
  list_timeZones->AddListener(this);

  // Buttons.
  auto button = [&](const char* name, int position, XtCallbackProc proc) {
    Widget b = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, m_form, XmNwidth, 100,
                                       XmNheight, 30, XmNrecomputeSize, False, XmNbottomAttachment,
                                       XmATTACH_FORM, XmNbottomOffset, 12, XmNleftAttachment,
                                       XmATTACH_POSITION, XmNleftPosition, position, nullptr);
    XtAddCallback(b, XmNactivateCallback, proc, this);
    return b;
  };
  btn_ok = button("btn_ok", 18, OKCallback);
  btn_cancel = button("btn_cancel", 43, CancelCallback);
  btn_help = button("btn_help", 68, HelpCallback);
  // Both buttons must exist before the form can name them as the targets of Return and Escape.
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
  XtAddCallback(m_form, XmNhelpCallback, HelpCallback, this);
}

void CLocalConfig::ListenToMessage(uint32_t message, uintptr_t param) {
  // While ShowNames or ShowLocation sets a text, all messages are dropped, including those
  // otherwise passed to CDialog, so filling a field is not taken for user input.
  if (m_filling) return;
  if (message == kListRowSelected) {
    // Tells SelectRegionRow that the list reported the selection itself.
    m_selectionSeen = true;
    OnZoneSelected(GetSelectedRegionRow());
  } else if (message == kMsgValueChanged && param == reinterpret_cast<uintptr_t>(edit_lastName)) {
    OnLastNameChanged();
  } else {
    CDialog::ListenToMessage(message, param);
  }
}

void CLocalConfig::OnResize() {
  // The list is null until create has built it.
  if (list_timeZones != nullptr) list_timeZones->AdjustColumns();
}

void CLocalConfig::OnBeforePopup() { OnResize(); }

void CLocalConfig::GetNameTexts(KDR_String& lastName, KDR_String& firstName, KDR_String& initials) {
  edit_lastName->GetText(lastName);
  edit_firstName->GetText(firstName);
  edit_initials->GetText(initials);
}

void CLocalConfig::ShowNames(const lsConfig& record) {
  m_filling = true;
  edit_lastName->SetText(KDR_String(record.surname));
  edit_firstName->SetText(KDR_String(record.givenName));
  edit_initials->SetText(KDR_String(record.initials));
  m_filling = false;
}

void CLocalConfig::ShowZoneTexts(const KDR_String& zoneName, const KDR_String& zoneRegions) {
  // XmTextSetString takes a plain char pointer but copies the text, so casting away const changes
  // nothing in the string.
  XmTextSetString(data_timeZone, const_cast<char*>(zoneName.GetBuffer()));
  XmTextSetString(data_regions, const_cast<char*>(zoneRegions.GetBuffer()));
}

void CLocalConfig::SetOKSensitive(bool sensitive) { XtSetSensitive(btn_ok, sensitive); }

KDR_String CLocalConfig::GetLocationText() {
  KDR_String text;
  file_select->GetText(text);
  return text;
}

void CLocalConfig::ShowLocation(const KDR_String& location) {
  m_filling = true;
  file_select->SetText(location);
  m_filling = false;
}

void CLocalConfig::InsertRegionRow(int position, const KDR_String& text) {
  // The position serves both as the list row and as the index into GetRows(), so the row must
  // already be there. It must also fit in 16 bits.
  list_timeZones->InsertItem(static_cast<uint16_t>(position), text,
                             GetRows()[static_cast<size_t>(position)].index);
}

void CLocalConfig::SelectRegionRow(int position) {
  // If SelectRow sends kListRowSelected before it returns, ListenToMessage sets the flag and calls
  // OnZoneSelected. If no message got through, the call is made here, so the zone is handled
  // either way and not twice.
  m_selectionSeen = false;
  list_timeZones->SelectRow(static_cast<uint16_t>(position));
  if (!m_selectionSeen) OnZoneSelected(position);
}

int CLocalConfig::GetSelectedRegionRow() {
  uint16_t row = 0;
  // -1 stands for no selection, which row 0 could not express. OnZoneSelected can receive it too.
  if (!list_timeZones->HasSelection() || !list_timeZones->GetSelectedRow(row)) return -1;
  return row;
}

void CLocalConfig::ShowErrorText(const KDR_String& text) {
  CAlert::ShowError(m_shell, text, kErrorTitle);
}

void CLocalConfig::OKCallback(Widget, XtPointer self, XtPointer) {
  CLocalConfig* dialog = static_cast<CLocalConfig*>(self);
  // When Save returns false no result is set, so the dialog stays up for the user to correct the
  // entries.
  if (dialog->Save()) dialog->SetResult(kResultOK);
}

void CLocalConfig::CancelCallback(Widget, XtPointer self, XtPointer) {
  static_cast<CLocalConfig*>(self)->SetResult(kResultCancel);
}

void CLocalConfig::HelpCallback(Widget, XtPointer, XtPointer) { ShowHelp(kHelpTopic); }

bool CLocalConfig::Run(Widget parent, KDR_Database* database, lsConfig& record) {
  if (s_showAbout) CAboutServerDialog::Show(parent);
  // The result is kept outside the block so that the dialog is destroyed before Run returns.
  // Anything but kResultOK, including 0, counts as not accepted.
  int result = 0;
  {
    std::unique_ptr<CLocalConfig> dialog(new CLocalConfig("CLocalConfig", parent, database));
    dialog->Setup(record);
    // The hook runs after Setup, so it sees the fields already filled.
    if (s_onCreated != nullptr) s_onCreated(dialog.get());
    result = dialog->RunModal(dialog.get());
  }
  return result == kResultOK;
}

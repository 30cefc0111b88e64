// "Offline File Location".
#include "offline/COfflineFileAlert.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <memory>

#include "controls/CFileSelectDlog.h"
#include "controls/CFileSelectionField.h"
#include "controls/ControlMessages.h"
#include "offline/core/KDR_LocalConfigDlg.h"
#include "foundation/CFile.h"

namespace {
// Runs the modal question about an off-line directory and turns its outcome into a small answer
// code. Run builds the widgets, lets SetMode take away those the mode does not use, and enters the
// modal loop. A button ends the loop with the result code kept in its XmNuserData; Browse ends it
// by itself after a directory was picked. m_chosen carries the directory from the field or from
// Browse back to Run, which copies it out before the alert is destroyed.
bool ChooseWithDialog(Widget parent, KDR_String& directory) {
  return CFileSelectDlog::Run(parent, CFileSelectDlog::kDirectory, KDR_String(""), directory,
                              nullptr, false);
}

// An ordinary file of that name exists too, so the second test is what refuses it.
bool IsExistingDirectory(const KDR_String& path) {
  CFile file(path);
  return file.Exists() && file.IsDirectory();
}
}  // namespace

void (*COfflineFileAlert::s_onCreated)(COfflineFileAlert* dialog) = nullptr;
bool (*COfflineFileAlert::s_chooseDirectory)(Widget parent,
                                             KDR_String& directory) = ChooseWithDialog;

COfflineFileAlert::COfflineFileAlert(const char* name, Widget parent, const KDR_String& path)
    : BxUIComponent(name), CDialog(name, parent, false), m_chosen(path) {
  // The shell comes from the CDialog base, which is complete by now. A virtual call made in a
  // constructor reaches this class's create, not one of a derived class.
  create(m_shell);
}

COfflineFileAlert::~COfflineFileAlert() {
  // The widgets go first, while the field object that wraps some of them still exists; the object
  // itself is deleted after them.
  destroyWidget();
  m_form = nullptr;
  delete cFileSelectionField;
}

void COfflineFileAlert::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  // With XmNautoUnmanage off, pressing a button does not take the form down by itself, so the
  // callbacks decide when the alert ends.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNdialogStyle,
                            XmDIALOG_FULL_APPLICATION_MODAL, XmNnoResize, True, XmNautoUnmanage,
                            False, XmNwidth, 440, XmNresizePolicy, XmRESIZE_GROW, nullptr);
  _w = m_form;
  installDestroyHandler();

  Widget form1 =
      XtVaCreateManagedWidget("form1", xmFormWidgetClass, m_form, XmNtopAttachment, XmATTACH_FORM,
                              XmNtopOffset, 10, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
                              XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  // The text widget gets the form's own background and no shadow, so the read-only message looks
  // like a label but still wraps over several lines.
  Pixel background = 0;
  XtVaGetValues(form1, XmNbackground, &background, nullptr);
  data_message = XtVaCreateManagedWidget(
      "data_message", xmTextWidgetClass, form1, XmNeditMode, XmMULTI_LINE_EDIT, XmNrows, 4,
      XmNwordWrap, True, XmNscrollHorizontal, False, XmNeditable, False, XmNcursorPositionVisible,
      False, XmNtraversalOn, False, XmNshadowThickness, 0, XmNbackground, background,
      XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
      XmATTACH_FORM, nullptr);
  cFileSelectionField = new CFileSelectionField("cFileSelectionField");
  cFileSelectionField->create(form1);
  cFileSelectionField->SetMode(CFileSelectionField::kDirectoryMode);
  XtVaSetValues(cFileSelectionField->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                data_message, XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
  cFileSelectionField->manage();
  cFileSelectionField->AddListener(this);

  Widget separator = XtVaCreateManagedWidget("separator", xmSeparatorWidgetClass, m_form,
                                             XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, form1,
                                             XmNtopOffset, 10, XmNleftAttachment, XmATTACH_FORM,
                                             XmNrightAttachment, XmATTACH_FORM, nullptr);
  Widget buttonBox = XtVaCreateManagedWidget(
      "buttonBox", xmRowColumnWidgetClass, m_form, XmNorientation, XmHORIZONTAL, XmNpacking,
      XmPACK_COLUMN, XmNentryAlignment, XmALIGNMENT_CENTER, XmNtopAttachment, XmATTACH_WIDGET,
      XmNtopWidget, separator, XmNtopOffset, 6, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset,
      6, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 10, nullptr);
  // One callback serves the buttons that end the alert, each with its code as user data. A result
  // of 0 means that the button ends nothing directly and gets its own callback, as btn_browse
  // does.
  auto button = [&](const char* name, int result) {
    Widget b = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, buttonBox, nullptr);
    if (result != 0) {
      XtVaSetValues(b, XmNuserData,
                    static_cast<XtPointer>(reinterpret_cast<void*>(static_cast<intptr_t>(result))),
                    nullptr);
      XtAddCallback(b, XmNactivateCallback, ResultCallback, this);
    }
    return b;
  };
  btn_ok = button("btn_ok", kResultOK);
  btn_overwrite = button("btn_overwrite", kResultOverwrite);
  btn_cancel = button("btn_cancel", kResultCancel);
  btn_browse = button("btn_browse", 0);
  XtAddCallback(btn_browse, XmNactivateCallback, BrowseCallback, this);
  // Cancel answers Return as well as Escape, so a key pressed without thought does not overwrite a
  // store.
  XtVaSetValues(m_form, XmNdefaultButton, btn_cancel, XmNcancelButton, btn_cancel, nullptr);
}

// Works by taking widgets away and puts none back, so it is meant for one call on a fresh alert.
// Each value other than 1 counts as mode 0.
void COfflineFileAlert::SetMode(int mode) {
  if (mode == 1) {
    XtUnmanageChild(btn_overwrite);
    XtUnmanageChild(btn_browse);
    // OK stays grey until ListenToMessage finds that the text names an existing directory.
    XtSetSensitive(btn_ok, False);
    cFileSelectionField->SetText(KDR_String(""));
  } else {
    cFileSelectionField->unmanage();
    XtUnmanageChild(btn_ok);
  }
  XtVaSetValues(m_form, XmNdefaultButton, btn_cancel, nullptr);
}

void COfflineFileAlert::SetMessage(const KDR_String& message) {
  XmTextSetString(data_message, const_cast<char*>(message.GetBuffer()));
}

void COfflineFileAlert::ListenToMessage(uint32_t message, uintptr_t param) {
  // The sender is compared as well as the message, so a value change from another control goes to
  // CDialog.
  if (message != kMsgValueChanged || param != reinterpret_cast<uintptr_t>(cFileSelectionField)) {
    CDialog::ListenToMessage(message, param);
    return;
  }
  KDR_String text;
  cFileSelectionField->GetText(text);
  // An emptied field reads as the working directory.
  text = KDR_LocalConfigDlg::AbsoluteDirectory(text);
  const bool exists = IsExistingDirectory(text);
  // m_chosen keeps the last directory that existed. If "/tmp" exists and "/tmpx" does not, typing
  // the x leaves the first one stored but greys OK, so the old value cannot be confirmed by that
  // button.
  if (exists) m_chosen = text;
  XtSetSensitive(btn_ok, exists);
}

void COfflineFileAlert::OnBrowse() {
  KDR_String directory;
  // A cancelled choice returns here without a result, and the alert stays up for another answer.
  if (s_chooseDirectory == nullptr || !s_chooseDirectory(m_shell, directory)) return;
  m_chosen = KDR_LocalConfigDlg::AbsoluteDirectory(directory);
  // Mode 0 has no OK button on show, yet a browsed directory ends with the OK result, so Run
  // handles it like a typed one.
  SetResult(kResultOK);
}

void COfflineFileAlert::ResultCallback(Widget w, XtPointer self, XtPointer) {
  XtPointer data = nullptr;
  XtVaGetValues(w, XmNuserData, &data, nullptr);
  static_cast<COfflineFileAlert*>(self)->SetResult(
      static_cast<int>(reinterpret_cast<intptr_t>(data)));
}

void COfflineFileAlert::BrowseCallback(Widget, XtPointer self, XtPointer) {
  static_cast<COfflineFileAlert*>(self)->OnBrowse();
}

// `path` is written only for an OK result and otherwise keeps the caller's value. The button codes
// differ from the answers: kResultOverwrite is 4 but gives 1, kResultOK gives 2, and the rest give
// 0.
int COfflineFileAlert::Run(Widget parent, KDR_String& path, KDR_String message, int mode) {
  int result = 0;
  KDR_String chosen;
  {
    std::unique_ptr<COfflineFileAlert> alert(
        new COfflineFileAlert("COfflineFileAlert", parent, path));
    alert->SetMode(mode);
    alert->SetMessage(message);
    if (s_onCreated != nullptr) s_onCreated(alert.get());
    result = alert->RunModal(alert.get());
    // GetChosen returns a reference into the alert, so the text is copied before the block ends
    // and destroys it.
    chosen = alert->GetChosen();
  }
  if (result == kResultOK) {
    path = chosen;
    return 2;
  }
  return result == kResultOverwrite ? 1 : 0;
}

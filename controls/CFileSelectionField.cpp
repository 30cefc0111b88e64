/*
 * Joins a text field and a browse button into one control that reports a change from either under
 * its own address. Text set from outside or picked in the dialog passes through the trimming
 * SetText, and GetText hands the shown text to KDR_FileFieldText with the mode. That mode also
 * decides which kind of dialog Browse runs.
 */
#include "controls/CFileSelectionField.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>

#include "controls/CFileSelectDlog.h"
#include "controls/ControlMessages.h"
#include "controls/core/KDR_FieldRules.h"
#include "ui/CUtils.h"

CFileSelectionField::CFileSelectionField(const char* name)
    : BxUIComponent(name), m_text("edit_file") {
  m_text.AddListener(this);
}

CFileSelectionField::~CFileSelectionField() {
  // The form in one piece, before the members are destroyed: the text field's widget goes with it.
  destroyWidget();
}

const char* CFileSelectionField::className() { return "CFileSelectionField"; }

void CFileSelectionField::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, nullptr);
  installDestroyHandler();
  // The button must exist before the text field is placed, because the field's right edge is
  // attached to it.
  m_browse = XtVaCreateManagedWidget("btn_browse", xmPushButtonWidgetClass, _w,
                                     XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                                     XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  KDR_String label;
  GetLabelString(m_browse, label);
  // A Motif label with no text from the resources shows its widget name, so finding the name here
  // means no label was configured.
  if (label.Compare("btn_browse") == 0) SetLabelString(m_browse, KDR_String("..."));
  XtAddCallback(m_browse, XmNactivateCallback, BrowseCB, this);
  m_text.create(_w);
  XtVaSetValues(m_text.baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
                XmATTACH_WIDGET, XmNrightWidget, m_browse, nullptr);
  m_text.manage();
}

void CFileSelectionField::SetText(const KDR_String& text) {
  KDR_String trimmed = text;
  trimmed.Trim();
  m_text.SetText(trimmed);
}

void CFileSelectionField::GetText(KDR_String& text, int) {
  KDR_String shown;
  m_text.GetText(shown);
  KDR_FileFieldText(shown, m_mode, text);
}

void CFileSelectionField::SetSensitive(bool sensitive) {
  m_text.SetSensitive(sensitive);
  if (m_browse) XtSetSensitive(m_browse, sensitive ? True : False);
}

void CFileSelectionField::Browse() {
  KDR_String shown, path;
  m_text.GetText(shown);
  int kind = m_mode == kDirectoryMode ? CFileSelectDlog::kDirectory : CFileSelectDlog::kOpenFile;
  // On Cancel the shown text stays as it was and nothing is broadcast.
  if (!CFileSelectDlog::Run(_w, kind, shown, path, "*", false)) return;
  KDR_String before;
  m_text.GetText(before);
  SetText(path);
  KDR_String after;
  m_text.GetText(after);
  // Both texts are read back from the field, so picking the path already shown sends no message.
  if (after.Compare(before) != 0)
    BroadcastMessage(kMsgValueChanged, reinterpret_cast<uintptr_t>(this));
}

void CFileSelectionField::ListenToMessage(uint32_t message, uintptr_t) {
  if (message == kMsgValueChanged)
    BroadcastMessage(kMsgValueChanged, reinterpret_cast<uintptr_t>(this));
}

void CFileSelectionField::BrowseCB(Widget, XtPointer client, XtPointer) {
  static_cast<CFileSelectionField*>(client)->Browse();
}

/*
 * Keeps a Motif text widget and its scrolled window behind one component, translating line ends
 * both ways. The text reaches the widget through SetText and leaves through GetText, while edits
 * come out as a broadcast from ValueChangedCB. Until create has run, the setters do nothing and
 * GetText gives an empty string.
 */
#include "controls/CScrolledText.h"

#include <Xm/Text.h>

#include <string>

#include "controls/ControlMessages.h"
#include "ui/LineEnds.h"

CScrolledText::CScrolledText(const char* name) : BxUIComponent(name) {}

CScrolledText::~CScrolledText() = default;

const char* CScrolledText::className() { return "CScrolledText"; }

void CScrolledText::create(Widget parent) {
  setDefaultResources(parent);
  Arg args[3];
  Cardinal n = 0;
  XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT), ++n;
  XtSetArg(args[n], XmNwordWrap, True), ++n;
  XtSetArg(args[n], XmNscrollHorizontal, False), ++n;
  m_text = XmCreateScrolledText(parent, _name, args, n);
  // XmCreateScrolledText returns the inner text widget; its parent is the scrolled window, which
  // has to be the base so that the scroll bars belong to the component.
  _w = XtParent(m_text);
  installDestroyHandler();
  XtManageChild(m_text);
  XtAddCallback(m_text, XmNvalueChangedCallback, ValueChangedCB, this);
}

void CScrolledText::SetText(const KDR_String& text) {
  if (!m_text) return;
  // NormalizeLineEnds changes its argument in place, so it works on a copy and the caller's text
  // stays as it was.
  KDR_String shown = text;
  NormalizeLineEnds(shown);
  XmTextSetString(m_text, const_cast<char*>(shown.GetBuffer()));
}

void CScrolledText::GetText(KDR_String& text) {
  if (!m_text) {
    text = "";
    return;
  }
  char* shown = XmTextGetString(m_text);
  text = shown != nullptr ? shown : "";
  // The string from XmTextGetString belongs to the caller, so it is freed here, after its last
  // use; XtFree accepts null.
  XtFree(shown);
  ConvertToCRLF(text);
}

void CScrolledText::SetEditable(bool editable) {
  if (!m_text) return;
  XtVaSetValues(m_text, XmNeditable, editable ? True : False, XmNtraversalOn,
                editable ? True : False, XmNcursorPositionVisible, editable ? True : False,
                nullptr);
}

void CScrolledText::SetSensitive(bool sensitive) {
  // Set on the scrolled window, because Xt passes insensitivity down to the text and the scroll
  // bars.
  if (_w) XtSetSensitive(_w, sensitive ? True : False);
}

void CScrolledText::SetRows(int rows) {
  if (m_text) XtVaSetValues(m_text, XmNrows, static_cast<short>(rows), nullptr);
}

void CScrolledText::SetColumns(int columns) {
  if (m_text) XtVaSetValues(m_text, XmNcolumns, static_cast<short>(columns), nullptr);
}

void CScrolledText::ValueChangedCB(Widget, XtPointer client, XtPointer) {
  CScrolledText* self = static_cast<CScrolledText*>(client);
  self->BroadcastMessage(kMsgValueChanged, reinterpret_cast<uintptr_t>(self));
}

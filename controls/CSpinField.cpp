/*
 * Turns arrow clicks, Up and Down keys, Return and focus loss into calls on a derived control,
 * which owns the value and its format. A step first commits the typed text, then asks which part
 * holds the cursor, has that part changed and selects it again. The derived control sends its new
 * text back through ShowWidgetText. Only the text widget's characters and cursor live here, so the
 * part operations must agree with the text being shown.
 */
#include "controls/CSpinField.h"

#include <X11/keysym.h>
#include <Xm/ArrowB.h>
#include <Xm/Form.h>
#include <Xm/TextF.h>

#include <cstring>

CSpinField::CSpinField(const char* name) : BxUIComponent(name) {}

CSpinField::~CSpinField() = default;

void CSpinField::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNhorizontalSpacing, 0,
                        XmNfractionBase, 100, nullptr);
  installDestroyHandler();
  m_text = XtVaCreateManagedWidget("text", xmTextFieldWidgetClass, _w, XmNcolumns, 10,
                                   XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment,
                                   XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, nullptr);
  // The form's fraction base is 100, so position 50 is half its height: this button ends there and
  // the down button starts there.
  m_up = XtVaCreateManagedWidget("btn_up", xmArrowButtonWidgetClass, _w, XmNarrowDirection,
                                 XmARROW_UP, XmNwidth, 16, XmNheight, 10, XmNtopAttachment, XmATTACH_FORM,
                                 XmNbottomAttachment, XmATTACH_POSITION, XmNbottomPosition, 50,
                                 XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, m_text,
                                 XmNtraversalOn, False, nullptr);
  m_down = XtVaCreateManagedWidget("btn_down", xmArrowButtonWidgetClass, _w, XmNarrowDirection,
                                   XmARROW_DOWN, XmNwidth, 16, XmNheight, 10, XmNtopAttachment,
                                   XmATTACH_POSITION, XmNtopPosition, 50, XmNbottomAttachment,
                                   XmATTACH_FORM, XmNleftAttachment, XmATTACH_WIDGET,
                                   XmNleftWidget, m_text, XmNtraversalOn, False, nullptr);
  // Called once both buttons exist, so an override can attach its widgets to the right of them.
  // Being virtual, it has to run from create and not from the constructor, where the override
  // would not be reached.
  CreateExtras(_w, m_up);
  XtAddCallback(m_up, XmNactivateCallback, ArrowCB, this);
  XtAddCallback(m_down, XmNactivateCallback, ArrowCB, this);
  XtAddCallback(m_text, XmNactivateCallback, ActivateCB, this);
  XtAddCallback(m_text, XmNlosingFocusCallback, LosingFocusCB, this);
  XtAddCallback(m_text, XmNfocusCallback, FocusCB, this);
  XtAddEventHandler(m_text, KeyPressMask, False, KeyHandler, this);
}

void CSpinField::ShowWidgetText(const KDR_String& text) {
  if (!m_text) return;
  char* shown = XmTextFieldGetString(m_text);
  // Identical text is not written again, which leaves the user's selection and cursor untouched.
  bool same = shown != nullptr && std::strcmp(shown, text.GetBuffer()) == 0;
  XtFree(shown);
  if (same) return;
  m_showing = true;
  XmTextPosition cursor = XmTextFieldGetInsertionPosition(m_text);
  XmTextFieldSetString(m_text, const_cast<char*>(text.GetBuffer()));
  // The cursor returns to its old place, or to the end if the new text is shorter: from position 7
  // in a text of 5 characters it goes to 5.
  XmTextFieldSetInsertionPosition(m_text, cursor <= static_cast<XmTextPosition>(text.GetLength())
                                              ? cursor
                                              : static_cast<XmTextPosition>(text.GetLength()));
  m_showing = false;
}

void CSpinField::SetSensitive(bool sensitive) {
  if (!_w) return;
  Boolean s = sensitive ? True : False;
  XtSetSensitive(m_text, s);
  XtSetSensitive(m_up, s);
  XtSetSensitive(m_down, s);
  SetExtrasSensitive(sensitive);
}

void CSpinField::SetEditable(bool editable) {
  if (!_w) return;
  // Step reads this flag, since hiding the buttons does not stop the Up and Down keys from
  // reaching KeyHandler.
  m_editable = editable;
  XtVaSetValues(m_text, XmNeditable, editable ? True : False, XmNcursorPositionVisible,
                editable ? True : False, nullptr);
  if (editable) {
    XtManageChild(m_up);
    XtManageChild(m_down);
  } else {
    XtUnmanageChild(m_up);
    XtUnmanageChild(m_down);
  }
  SetExtrasShown(editable);
}

// With `select` false only the cursor moves, to `start`. The range is passed on unchecked, so it
// must fit the current text.
void CSpinField::SelectRange(uint32_t start, uint32_t end, bool select, bool focus) {
  if (!m_text) return;
  if (focus) XmProcessTraversal(m_text, XmTRAVERSE_CURRENT);
  if (select)
    XmTextFieldSetSelection(m_text, start, end, XtLastTimestampProcessed(XtDisplay(m_text)));
  XmTextFieldSetInsertionPosition(m_text, start);
}

void CSpinField::Step(int delta) {
  if (!m_editable) return;
  // Typed text counts before it is stepped.
  Commit();
  // Read after the commit, which may have rewritten the text and moved the cursor.
  XmTextPosition cursor = XmTextFieldGetInsertionPosition(m_text);
  int part = PartAtPosition(static_cast<uint32_t>(cursor));
  StepPartBy(part, delta);
  uint32_t start = 0, end = 0;
  // Asked for only after the step, because the part's length can change with its value: going from
  // 9 to 10 takes one character more.
  GetPartPositions(part, start, end);
  XmTextFieldSetSelection(m_text, start, end, XtLastTimestampProcessed(XtDisplay(m_text)));
  // Leaves the cursor at the start of the stepped part, so that a repeated press looks up its part
  // from there.
  XmTextFieldSetInsertionPosition(m_text, start);
}

// Runs on Return, on losing focus and before each permitted step, whether or not anything was
// typed. CommitTyped therefore has to recognise unchanged text itself, as CTimeControl does by
// comparing.
void CSpinField::Commit() {
  char* typed = XmTextFieldGetString(m_text);
  KDR_String text(typed != nullptr ? typed : "");
  XtFree(typed);
  CommitTyped(text);
}

void CSpinField::ArrowCB(Widget w, XtPointer client, XtPointer) {
  CSpinField* self = static_cast<CSpinField*>(client);
  // Both arrows share this callback, so a widget other than the up button means down.
  self->Step(w == self->m_up ? +1 : -1);
}

void CSpinField::ActivateCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSpinField*>(client)->Commit();
}

void CSpinField::LosingFocusCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSpinField*>(client)->Commit();
}

void CSpinField::FocusCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSpinField*>(client)->FocusTaken();
}

void CSpinField::KeyHandler(Widget, XtPointer client, XEvent* event, Boolean* proceed) {
  CSpinField* self = static_cast<CSpinField*>(client);
  // Index 0 gives the key's unshifted symbol, so holding Shift does not change which key is
  // recognised.
  KeySym sym = XLookupKeysym(&event->xkey, 0);
  if (sym == XK_Up || sym == XK_Down) {
    self->Step(sym == XK_Up ? +1 : -1);
    *proceed = False;
  }
}

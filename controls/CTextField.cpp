#include "controls/CTextField.h"

#include <X11/keysym.h>
#include <Xm/TextF.h>

#include <cstring>
#include <string>

#include "controls/ControlMessages.h"

CTextField::CTextField(const char* name) : BxUIComponent(name) {}

CTextField::~CTextField() {
  if (m_selectTimer != 0) XtRemoveTimeOut(m_selectTimer);
}

const char* CTextField::className() { return "CTextField"; }

void CTextField::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmTextFieldWidgetClass, parent, nullptr);
  installDestroyHandler();
  XtAddCallback(_w, XmNvalueChangedCallback, ValueChangedCB, this);
  XtAddCallback(_w, XmNmodifyVerifyCallback, ModifyVerifyCB, this);
  XtAddCallback(_w, XmNfocusCallback, FocusCB, this);
  XtAddCallback(_w, XmNlosingFocusCallback, LosingFocusCB, this);
  // Ahead of the translations: a read-only field takes no selecting or
  // pasting clicks, and a click that gives the focus is told from the
  // keyboard's traversal.
  XtInsertEventHandler(_w, ButtonPressMask | ButtonReleaseMask | ButtonMotionMask, False,
                       PointerEH, this, XtListHead);
  XtInsertEventHandler(_w, KeyPressMask, False, KeyEH, this, XtListHead);
  XtVaGetValues(_w, XmNbackground, &m_editBackground, nullptr);
}

void CTextField::PointerEH(Widget, XtPointer client, XEvent* event, Boolean* dispatch) {
  CTextField* self = static_cast<CTextField*>(client);
  if (!self->m_readOnly) {
    if (event->type == ButtonPress) {
      self->m_pointerFocus = true;
      self->m_buttonDown = true;
    } else if (event->type == ButtonRelease) {
      self->m_buttonDown = false;
      // The click that gave the focus selects the whole text once the
      // field has placed its cursor for the click.
      if (self->m_selectOnRelease) {
        self->m_selectOnRelease = false;
        self->SelectAllSoon();
      }
    }
    return;
  }
  switch (event->type) {
    case ButtonPress:
    case ButtonRelease:
      if (event->xbutton.button == Button1 || event->xbutton.button == Button2) *dispatch = False;
      break;
    case MotionNotify:
      if (event->xmotion.state & (Button1Mask | Button2Mask)) *dispatch = False;
      break;
    default:
      break;
  }
}

// Home and End without Shift end a selection, also when the cursor stands
// where they would move it (where the field leaves the selection alone).
void CTextField::KeyEH(Widget w, XtPointer, XEvent* event, Boolean*) {
  if (event->type != KeyPress || (event->xkey.state & ShiftMask) != 0) return;
  const KeySym key = XLookupKeysym(&event->xkey, 0);
  if (key != XK_End && key != XK_KP_End && key != XK_Home && key != XK_KP_Home) return;
  XmTextPosition left = 0, right = 0;
  if (XmTextFieldGetSelectionPosition(w, &left, &right) && right > left)
    XmTextFieldClearSelection(w, event->xkey.time);
}

void CTextField::SetColumns(int columns) {
  if (_w) XtVaSetValues(_w, XmNcolumns, static_cast<short>(columns), nullptr);
}

void CTextField::SetMaxLength(int length) {
  if (_w) XtVaSetValues(_w, XmNmaxLength, length, nullptr);
}

void CTextField::SetEditable(bool editable) {
  if (!_w) return;
  m_readOnly = !editable;
  if (m_readOnly) XmTextFieldClearSelection(_w, XtLastTimestampProcessed(XtDisplay(_w)));
  XtVaSetValues(_w, XmNeditable, editable ? True : False, XmNtraversalOn, editable ? True : False,
                XmNcursorPositionVisible, editable ? True : False, nullptr);
  // Read-only fields take their parent's background.
  Pixel background = m_editBackground;
  if (!editable) XtVaGetValues(XtParent(_w), XmNbackground, &background, nullptr);
  XmChangeColor(_w, background);
}

void CTextField::SetSensitive(bool sensitive) {
  if (_w) XtSetSensitive(_w, sensitive ? True : False);
}

void CTextField::SetUserData(long value) {
  if (_w) XtVaSetValues(_w, XmNuserData, reinterpret_cast<XtPointer>(value), nullptr);
}

void CTextField::SetWidgetText(const char* text) {
  if (!_w) return;
  bool wasBroadcasting = IsBroadcasting();
  StopBroadcasting();
  m_programChange = true;
  XmTextFieldSetString(_w, const_cast<char*>(text));
  m_programChange = false;
  if (wasBroadcasting) StartBroadcasting();
}

void CTextField::SetText(const KDR_String& text) {
  if (!_w) return;
  char* shown = XmTextFieldGetString(_w);
  bool same = shown != nullptr && std::strcmp(shown, text.GetBuffer()) == 0;
  XtFree(shown);
  if (!same) SetWidgetText(text.GetBuffer());
}

void CTextField::GetText(KDR_String& text) {
  if (!_w) {
    text = "";
    return;
  }
  char* shown = XmTextFieldGetString(_w);
  text = shown != nullptr ? shown : "";
  XtFree(shown);
}

bool CTextField::IsEmpty() {
  KDR_String text;
  GetText(text);
  return text.IsEmpty();
}

void CTextField::SelectAll() {
  if (!_w) return;
  XmTextPosition last = XmTextFieldGetLastPosition(_w);
  XmTextFieldSetSelection(_w, 0, last, XtLastTimestampProcessed(XtDisplay(_w)));
  XmTextFieldSetInsertionPosition(_w, last);
}

void CTextField::SetFocus() {
  if (!_w) return;
  XmProcessTraversal(_w, XmTRAVERSE_CURRENT);
  SelectAll();
}

void CTextField::FilterInput(const char*, XmTextPosition, XmTextPosition, const char*, char**) {}

void CTextField::OnUserChange() {
  if (IsBroadcasting()) BroadcastMessage(kMsgValueChanged, reinterpret_cast<uintptr_t>(this));
}

void CTextField::ValueChangedCB(Widget w, XtPointer client, XtPointer) {
  CTextField* self = static_cast<CTextField*>(client);
  // A refused insertion reaches here as an empty change: only a text that
  // differs from the last one counts.
  char* shown = XmTextFieldGetString(w);
  std::string now = shown != nullptr ? shown : "";
  XtFree(shown);
  if (now == self->m_lastText) return;
  self->m_lastText.swap(now);
  if (self->m_programChange) return;
  self->OnUserChange();
}

void CTextField::ModifyVerifyCB(Widget w, XtPointer client, XtPointer call) {
  CTextField* self = static_cast<CTextField*>(client);
  auto* cbs = static_cast<XmTextVerifyCallbackStruct*>(call);
  if (self->m_programChange) return;
  if (cbs->text == nullptr || cbs->text->ptr == nullptr || cbs->text->length <= 0) {
    char* empty = nullptr;
    char* current = XmTextFieldGetString(w);
    self->FilterInput(current, cbs->startPos, cbs->endPos, "", &empty);
    XtFree(current);
    XtFree(empty);
    return;
  }
  std::string insert(cbs->text->ptr, static_cast<size_t>(cbs->text->length));
  char* current = XmTextFieldGetString(w);
  char* kept = nullptr;
  self->FilterInput(current, cbs->startPos, cbs->endPos, insert.c_str(), &kept);
  XtFree(current);
  if (kept == nullptr) return;  // unchanged
  size_t n = std::strlen(kept);
  if (n == 0 && !insert.empty()) {
    // Nothing of it is kept: the change becomes an empty one that leaves
    // the text and the selection alone (a refused change, doit False,
    // would leave the widget's own copy of the old text unfreed).
    XtFree(kept);
    cbs->text->length = 0;
    cbs->endPos = cbs->startPos;
    return;
  }
  if (n <= static_cast<size_t>(cbs->text->length)) {
    std::memcpy(cbs->text->ptr, kept, n);
  } else {
    XtFree(cbs->text->ptr);
    cbs->text->ptr = XtMalloc(static_cast<Cardinal>(n + 1));
    std::memcpy(cbs->text->ptr, kept, n + 1);
  }
  cbs->text->length = static_cast<int>(n);
  XtFree(kept);
}

void CTextField::FocusCB(Widget w, XtPointer client, XtPointer) {
  CTextField* self = static_cast<CTextField*>(client);
  XtPointer data = nullptr;
  XtVaGetValues(w, XmNuserData, &data, nullptr);
  // Without userData the whole text is selected, whether the focus came by
  // the keyboard, the program or a click; a click's own handling places the
  // cursor first, so its selection follows the button's release.
  const bool byPointer = self->m_pointerFocus;
  self->m_pointerFocus = false;
  if (data == nullptr) {
    if (byPointer && self->m_buttonDown) {
      self->m_selectOnRelease = true;
    } else {
      self->SelectAll();
      self->SelectAllSoon();
    }
  }
  self->BroadcastMessage(kMsgFocusIn, reinterpret_cast<uintptr_t>(self));
}

void CTextField::SelectAllSoon() {
  if (m_selectTimer == 0 && _w != nullptr)
    m_selectTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(_w), 0, SelectAllLater, this);
}

void CTextField::SelectAllLater(XtPointer client, XtIntervalId*) {
  CTextField* self = static_cast<CTextField*>(client);
  self->m_selectTimer = 0;
  self->SelectAll();
}

void CTextField::LosingFocusCB(Widget, XtPointer client, XtPointer) {
  CTextField* self = static_cast<CTextField*>(client);
  self->m_pointerFocus = false;
  self->m_selectOnRelease = false;
  self->BroadcastMessage(kMsgFocusOut, reinterpret_cast<uintptr_t>(self));
}

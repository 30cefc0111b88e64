/*
 * Keeps the typed text in a string of its own while the widget shows only mask characters.
 * FilterInput repeats each edit on that string and hands the widget a mask of equal length, so
 * positions in the widget match positions in the string.
 */
#include "controls/CPasswordField.h"

#include <cstring>

namespace {
enum : uint16_t { kMaskMessage = 18003 };
}  // namespace

CPasswordField::CPasswordField(const char* name) : CTextField(name) {
  // Room enough that typing never moves the text to a new buffer.
  m_password.reserve(256);
}

CPasswordField::~CPasswordField() { Wipe(); }

const char* CPasswordField::className() { return "CPasswordField"; }

void CPasswordField::create(Widget parent) {
  KDR_String mask;
  mask.LoadString(kMaskMessage);
  // An empty message leaves the default mask '*'.
  if (!mask.IsEmpty()) m_mask = mask.GetAt(0);
  CTextField::create(parent);
}

void CPasswordField::Wipe() {
  if (!m_password.empty()) {
    // Writing through volatile keeps the compiler from dropping stores to characters that are
    // about to be discarded.
    volatile char* p = &m_password[0];
    for (size_t i = 0; i < m_password.size(); ++i) p[i] = '\0';
  }
  m_password.clear();
}

void CPasswordField::GetPassword(KDR_String& password) const {
  password = m_password.c_str();
}

void CPasswordField::SetPassword(const KDR_String& password) {
  Wipe();
  m_password.assign(password.GetBuffer(), password.GetLength());
  if (_w == nullptr || !XtIsManaged(_w)) return;
  std::string shown(m_password.size(), m_mask);
  SetWidgetText(shown.c_str());
}

void CPasswordField::Clear() {
  Wipe();
  SetWidgetText("");
}

void CPasswordField::SetText(const KDR_String& text) { SetPassword(text); }

void CPasswordField::FilterInput(const char*, XmTextPosition start, XmTextPosition end,
                                 const char* insert, char** kept) {
  size_t from = static_cast<size_t>(start);
  size_t to = static_cast<size_t>(end);
  if (from > m_password.size()) from = m_password.size();
  if (to > m_password.size()) to = m_password.size();
  if (to < from) to = from;
  // Wipe the characters that are replaced before they leave the string.
  for (size_t i = from; i < to; ++i) m_password[i] = '\0';
  // With "abcd" kept, typing "xy" over positions 1 to 3 gives "axyd", and the widget receives two
  // mask characters.
  m_password.replace(from, to - from, insert);
  std::string mask(std::strlen(insert), m_mask);
  *kept = XtNewString(mask.c_str());
}

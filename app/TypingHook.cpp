// Keys of characters that Latin-1 lacks, typed into the text fields.
#include "app/TypingHook.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <iconv.h>

#include <cstdint>
#include <cstring>

#include "lib/vobject/vlatin1.h"

namespace {

// The keysyms of the typographic marks, with their code points.
const struct {
  KeySym keysym;
  uint32_t code;
} kPublishing[] = {
    {0xaa1, 0x2003}, {0xaa2, 0x2002}, {0xaa3, 0x2004}, {0xaa4, 0x2005}, {0xaa5, 0x2007},
    {0xaa6, 0x2008}, {0xaa7, 0x2009}, {0xaa8, 0x200a}, {0xaa9, 0x2014}, {0xaaa, 0x2013},
    {0xaae, 0x2026}, {0xac9, 0x2122}, {0xad0, 0x2018}, {0xad1, 0x2019}, {0xad2, 0x201c},
    {0xad3, 0x201d}, {0xafd, 0x201a}, {0xafe, 0x201e},
};

// The character of a Latin-2, -3, -4 or -9 keysym (its low byte in that
// set), in UTF-8; empty when the set has none there.
std::string FromLegacySet(const char* set, unsigned char byte) {
  iconv_t convert = iconv_open("UTF-8", set);
  if (convert == reinterpret_cast<iconv_t>(-1)) return "";
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* from = in;
  char* to = out;
  size_t inLeft = 1, outLeft = sizeof out - 1;
  const bool done = iconv(convert, &from, &inLeft, &to, &outLeft) != static_cast<size_t>(-1);
  iconv_close(convert);
  return done ? std::string(out, static_cast<size_t>(to - out)) : "";
}

std::string Utf8(uint32_t code) {
  std::string s;
  if (code < 0x80) {
    s += static_cast<char>(code);
  } else if (code < 0x800) {
    s += static_cast<char>(0xC0 | (code >> 6));
    s += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    s += static_cast<char>(0xE0 | (code >> 12));
    s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (code >> 18));
    s += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (code & 0x3F));
  }
  return s;
}

// The typed character in UTF-8; empty for a keysym of no character and for
// those of Latin-1.
std::string CharacterOf(KeySym keysym) {
  if (keysym >= 0x1000100 && keysym <= 0x110FFFF)
    return Utf8(static_cast<uint32_t>(keysym - 0x1000000));
  if (keysym >= 0x1a1 && keysym <= 0x1ff) return FromLegacySet("ISO-8859-2", keysym & 0xFF);
  if (keysym >= 0x2a1 && keysym <= 0x2fe) return FromLegacySet("ISO-8859-3", keysym & 0xFF);
  if (keysym >= 0x3a2 && keysym <= 0x3fe) return FromLegacySet("ISO-8859-4", keysym & 0xFF);
  if (keysym >= 0x13bc && keysym <= 0x13be) return FromLegacySet("ISO-8859-15", keysym & 0xFF);
  if (keysym >= 0x20a0 && keysym <= 0x20ac) return Utf8(static_cast<uint32_t>(keysym));
  for (const auto& mark : kPublishing)
    if (mark.keysym == keysym) return Utf8(mark.code);
  // The letters of the other scripts: no Latin-1 text is near them.
  if (keysym > 0xff && keysym < 0xfe00) return "\xEF\xBF\xBD";  // U+FFFD
  return "";
}

// Before the text fields' self-insert: a key of a character that Latin-1
// lacks gets its nearest text, in place of the selection when the field
// has one.
void TypingHook(Widget w, XtPointer, String action, XEvent* event, String*, Cardinal*) {
  if (event == nullptr || event->type != KeyPress || std::strcmp(action, "self-insert") != 0)
    return;
  const bool field = XmIsTextField(w);
  if (!field && !XmIsText(w)) return;
  if (!(field ? XmTextFieldGetEditable(w) : XmTextGetEditable(w))) return;
  XKeyEvent key = event->xkey;
  char bytes[16];
  KeySym keysym = NoSymbol;
  if (XLookupString(&key, bytes, sizeof bytes, &keysym, nullptr) > 0) return;
  const std::string text = Latin1TextOfKeysym(keysym);
  if (text.empty()) return;
  XmTextPosition left = 0, right = 0;
  const bool selected = field ? XmTextFieldGetSelectionPosition(w, &left, &right)
                              : XmTextGetSelectionPosition(w, &left, &right);
  if (!selected || left >= right)
    left = right = field ? XmTextFieldGetInsertionPosition(w) : XmTextGetInsertionPosition(w);
  // The key's text goes in whole or not at all, as the field's own typing
  // keeps its maximum length.
  int limit = 0;
  Boolean bell = True;
  XtVaGetValues(w, XmNmaxLength, &limit, XmNverifyBell, &bell, nullptr);
  const XmTextPosition last = field ? XmTextFieldGetLastPosition(w) : XmTextGetLastPosition(w);
  if (static_cast<long>(last - (right - left)) + static_cast<long>(text.size()) > limit) {
    if (bell) XBell(XtDisplay(w), 0);
    return;
  }
  char* value = const_cast<char*>(text.c_str());
  const XmTextPosition after = left + static_cast<XmTextPosition>(text.size());
  if (field) {
    XmTextFieldReplace(w, left, right, value);
    XmTextFieldSetInsertionPosition(w, after);
  } else {
    XmTextReplace(w, left, right, value);
    XmTextSetInsertionPosition(w, after);
  }
}

}  // namespace

std::string Latin1TextOfKeysym(KeySym keysym) {
  std::string text = CharacterOf(keysym);
  if (text.empty()) return text;
  VLIB_utf8ToLatin1(&text[0]);
  text.resize(std::strlen(text.c_str()));
  return text;
}

void InstallTypingHook(XtAppContext context) { XtAppAddActionHook(context, TypingHook, nullptr); }

// Compound-string converters. A line feed in the text starts a new line of
// the compound string; every segment has the default tag.
#include "platform/bx/bx.h"

#include <Xm/XmP.h>

#include <string>
#include <vector>

// Motif's own registration (exported, not declared in its headers).
extern "C" void XmRegisterConverters(void);

namespace {

// Splits the text at line feeds and joins the pieces with separators: "a\nb" becomes segment "a",
// a separator, segment "b". The loop body runs at least once, so empty text still yields a string
// of one empty segment. The caller owns the result.
XmString MakeXmString(const std::string& text) {
  XmString result = nullptr;
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = text.find('\n', start);
    std::string part = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    XmString seg = XmStringCreate(const_cast<char*>(part.c_str()),
                                  const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
    if (result == nullptr) {
      result = seg;
    } else {
      // XmStringConcatAndFree consumes both arguments, so neither the old result nor the segment
      // may be used or freed afterwards.
      XmString joined = XmStringConcatAndFree(result, seg);
      result = joined;
    }
    if (nl == std::string::npos) break;
    XmString sep = XmStringSeparatorCreate();
    result = XmStringConcatAndFree(result, sep);
    start = nl + 1;
  }
  return result;
}

// Hands a converted value back under Xt's converter protocol. If the caller supplied a buffer, the
// value goes there; when that buffer is too small, the needed size is reported, the value is
// released and False is returned.
template <typename T>
Boolean Done(XrmValue* to, T value, void (*release)(T)) {
  if (to->addr != nullptr) {
    if (to->size < sizeof(T)) {
      to->size = sizeof(T);
      release(value);
      return False;
    }
    *reinterpret_cast<T*>(to->addr) = value;
  } else {
    // One slot exists per type T, and the next conversion to that type overwrites it.
    static T slot;
    slot = value;
    to->addr = reinterpret_cast<XPointer>(&slot);
  }
  to->size = sizeof(T);
  return True;
}

void FreeString(XmString s) { XmStringFree(s); }

// The table ends at its first null entry. The strings go first, then the array that holds them.
void FreeTable(XmStringTable table) {
  if (table == nullptr) return;
  for (XmStringTable p = table; *p != nullptr; ++p) XmStringFree(*p);
  XtFree(reinterpret_cast<char*>(table));
}

Boolean CvtStringToXmString(Display*, XrmValue*, Cardinal*, XrmValue* from,
                                       XrmValue* to, XtPointer*) {
  const char* text = reinterpret_cast<const char*>(from->addr);
  return Done<XmString>(to, MakeXmString(text != nullptr ? text : ""), FreeString);
}

// Each comma ends an item and blanks are kept: "a, b" gives "a" and " b", and empty text gives one
// empty item.
Boolean CvtStringToXmStringTable(Display*, XrmValue*, Cardinal*, XrmValue* from,
                                            XrmValue* to, XtPointer*) {
  const char* text = reinterpret_cast<const char*>(from->addr);
  std::string all = text != nullptr ? text : "";
  std::vector<XmString> items;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = all.find(',', start);
    items.push_back(MakeXmString(
        all.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // The extra slot holds the null entry at which FreeTable stops.
  XmStringTable table =
      reinterpret_cast<XmStringTable>(XtMalloc(sizeof(XmString) * (items.size() + 1)));
  for (std::size_t i = 0; i < items.size(); ++i) table[i] = items[i];
  table[items.size()] = nullptr;
  return Done<XmStringTable>(to, table, FreeTable);
}

// The address points at the stored XmString handle, not at the string itself, hence the extra
// dereference.
void DestroyXmString(XtAppContext, XrmValue* to, XtPointer, XrmValue*, Cardinal*) {
  XmStringFree(*reinterpret_cast<XmString*>(to->addr));
}

void DestroyXmStringTable(XtAppContext, XrmValue* to, XtPointer, XrmValue*,
                                     Cardinal*) {
  FreeTable(*reinterpret_cast<XmStringTable*>(to->addr));
}

}  // namespace

void BxRegisterConverters(XtAppContext app) {
  // Motif registers its own converters once; ours must come after them.
  XmRegisterConverters();
  XtAppSetTypeConverter(app, XmRString, XmRXmString, CvtStringToXmString, nullptr, 0,
                        XtCacheAll | XtCacheRefCount, DestroyXmString);
  XtAppSetTypeConverter(app, XmRString, XmRXmStringTable, CvtStringToXmStringTable, nullptr, 0,
                        XtCacheAll | XtCacheRefCount, DestroyXmStringTable);
}

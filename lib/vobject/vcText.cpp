// Text routines of the vCard layer: counting cards in a buffer and escaping.
#include <cstdlib>
#include <cstring>

#include "lib/base/errlog.h"
#include "lib/vobject/vcard.h"
#include "lib/vobject/vcard_internal.h"
#include "lib/vobject/vlib_internal.h"

namespace {

// Whether the line at p (n bytes available) is word, blanks or tabs, ':'.
bool LineIs(const char* p, uint32_t n, const char* word) {
  uint32_t len = static_cast<uint32_t>(strlen(word));
  // Also keeps the comparison below from reading past the n bytes.
  if (n < len) return false;
  for (uint32_t i = 0; i < len; ++i) {
    // Only the buffer side is raised to upper case, so word must be given in capitals.
    if (VLIB_upper(p[i]) != word[i]) return false;
  }
  uint32_t i = len;
  while (i < n && (p[i] == ' ' || p[i] == '\t')) ++i;
  return i < n && p[i] == ':';
}

}  // namespace

// Counts outermost BEGIN and END pairs, so a card nested in another is not counted on its own, and
// one that is never closed adds nothing. For BEGIN, BEGIN, END, END the depth goes 1, 2, 1, 0 and
// the count is 1. What follows the colon is not looked at.
uint32_t VCARD_countCardsInTextBuffer(VCARD_Context* context, const char* text,
                                      uint32_t length, uint32_t* count) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (text == nullptr || count == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_countCardsInTextBuffer");
  *count = 0;
  uint32_t depth = 0;
  uint32_t i = 0;
  while (i < length && text[i] != '\0') {
    if (LineIs(text + i, length - i, "BEGIN")) {
      ++depth;
    } else if (LineIs(text + i, length - i, "END")) {
      if (depth == 1) ++*count;
      // A stray END is ignored; without the test the unsigned depth would wrap.
      if (depth > 0) --depth;
    }
    while (i < length && text[i] != '\0' && text[i] != '\r' &&
           text[i] != '\n') {
      ++i;
    }
    while (i < length && (text[i] == '\r' || text[i] == '\n')) ++i;
  }
  return 0;
}

// Turns a;b into a\;b, which VCARD_getFieldEntriesFromCopy then keeps as one field. The caller
// frees the result.
uint32_t VCARD_escapeText(VCARD_Context* context, const char* text,
                          char** escaped) {
  if (context == nullptr) return VCARD_NO_CONTEXT;
  if (text == nullptr || escaped == nullptr) return VCARD_MISSING_ARG;
  VCARD_traceEntry(context, "VCARD_escapeText");
  *escaped = nullptr;
  size_t n = strlen(text);
  // Room for the worst case, a backslash before each character, plus the terminator.
  char* out = static_cast<char*>(malloc(n * 2 + 1));
  if (out == nullptr) {
    VLIB_reportError("VCARD_escapeText()", VCARD_NO_MEMORY, "Out of memory");
    return VCARD_NO_MEMORY;
  }
  size_t o = 0;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] == ';' || text[i] == ':' || text[i] == '\\') out[o++] = '\\';
    out[o++] = text[i];
  }
  out[o] = '\0';
  if (context->flags & VCARD_FLAG_TRACE) {
    WriteErrLogF(ERRLOG_MASTER, "VCARD_escapeText(): source text \"%s\"",
                 text);
    WriteErrLogF(ERRLOG_MASTER, "VCARD_escapeText(): target text \"%s\"", out);
  }
  *escaped = out;
  return 0;
}

// Text comparison the store needs beyond lib/base/bk_text.h.
#ifndef QV_LIB_LOCALSTORE_LS_TEXT_H
#define QV_LIB_LOCALSTORE_LS_TEXT_H

// Compares two NUL-terminated texts byte by byte after upper-case folding
// and returns the difference of the first differing folded bytes (as
// unsigned bytes); 0 when equal up to the NUL of a.
int TextCompareNoCase(const char* a, const char* b);

#endif

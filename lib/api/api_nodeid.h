// Node ids as text, the case-blind text compare of the node lists, and the
// comma-list tokenizer used for the server profile's node sections.
//
// Codes:
//   0x13664  a character that is not a decimal digit (node set to 0)
//   0x13665  a value of 65536 or more (node set to 0)
//   0x13666  an empty text (node set to 0)
#ifndef QV_LIB_API_API_NODEID_H
#define QV_LIB_API_API_NODEID_H

#include <cstdint>

#include "lib/api/api_codes.h"

// Decimal digits only. A text with a non-digit gives 0x13664 (checked
// first); a value that reaches 65536, however many digits follow, gives
// 0x13665; on any failure *node is 0. A null text counts as empty.
uint32_t StrToNodeId(const char* text, uint16_t* node);
// The decimal text of a node; text must hold 6 bytes. Always 0.
uint32_t NodeIdToStr(uint16_t node, char* text);
// Compares letter by letter after turning both to upper case; the difference
// of the first differing characters, 0 when equal. Null counts as "".
int StrCaseCompare(const char* a, const char* b);
// List-compare form of StrCaseCompare (bounded to n bytes).
int StrCaseCompareN(const void* a, const void* b, uint32_t n);
// The next entry of a comma list: blanks and commas before it are skipped;
// the entry runs to the next comma or the end, at most size - 1 characters
// (the rest of a longer entry is skipped); *end is set to 1 when nothing is
// left (token then ""), else 0. size must be at least 1.
void NextListToken(char* token, uint32_t size, const char** cursor, uint32_t* end);

#endif

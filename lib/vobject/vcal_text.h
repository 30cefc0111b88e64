// vCalendar text and date routines: keyword matching, property lookup,
// cutting tokens and words out of property lines, growing owned texts, and
// vCalendar date-time texts to agenda minutes.
//
// A property line is the unfolded line as the reader hands it over: name,
// optional ';' parameters, ':' and the value, ending in CR LF (blanks and
// tabs before it turned into CR characters); a line cut off by the end of
// the stream has no CR LF. All texts are NUL-terminated single-byte text.
//
// Codes: see each call; date codes of the client library pass through.
#ifndef QV_LIB_VOBJECT_VCAL_TEXT_H
#define QV_LIB_VOBJECT_VCAL_TEXT_H

#include <cstdint>

// Owned texts built by the vCalendar code stay below this length: their
// lengths are kept in 16 bits wherever they travel.
enum : uint32_t { VCAL_TEXT_MAX = 65535, VCAL_TOKEN_SIZE = 17 };

// The character tests run for every byte of a value: defined here so that
// they inline.
inline bool vCal_IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool vCal_IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool vCal_IsAlnum(char c) { return vCal_IsDigit(c) || vCal_IsAlpha(c); }
inline char vCal_Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
// True at the end of a line's value: NUL, CR or LF.
inline bool vCal_IsLineEnd(char c) { return c == '\0' || c == '\r' || c == '\n'; }

// Blanks and tabs skipped, then the first word (no regard to case) as a
// prefix; with a second word, the characters after the first word are skipped
// up to the first letter (stopping at CR or the end) and the second word must
// follow the same way. A null line never matches.
bool vCal_MatchKeyword(const char* line, const char* first,
                       const char* second);
// The id (position + 1) of the first of the 37 names matching the line, or 0.
uint16_t vCal_FindPropertyId(const char* const* table, const char* line);
// Exact (case-sensitive) match against at most max entries, stopping at a
// null entry.
bool vCal_IsWordInList(const char* const* list, const char* word,
                       uint32_t max);

// Blanks and tabs skipped, then at most 16 letters and digits into dest
// (VCAL_TOKEN_SIZE bytes) with a NUL; *pos advances past them. True when the
// character after the token is a CR.
bool vCal_CopyToken(char* dest, const char* line, uint32_t* pos);
// Blanks and tabs skipped, then every character up to ';', CR, LF or the
// end, upper-cased, runs of spaces copied as one, cut to size - 1; the ';'
// is not consumed. True when the word ended at CR, LF or the end.
bool vCal_CopyWord(char* dest, uint32_t size, const char* line,
                   uint32_t* pos);

// Appends the value of the line (after the first ':', blanks and tabs
// skipped, up to CR, LF or the end) to *owned, with a LF between when *owned
// exists. Codes: 0x17620 no ':', 0x17636 the result would pass 65,535 bytes,
// 0x17618, 0x17617.
uint32_t vCal_mallocCopy2ndStrValueInFirst(char** owned, const char* line);
// Appends text to *owned in a new allocation of reserve + both lengths + 2;
// nothing happens when the text's length plus reserve is 0.
// Codes: 0x17617, 0x17618.
uint32_t vCal_mallocAppend2ndStrInFirst(char** owned, const char* text,
                                        uint32_t reserve);
// Cuts text at its first CR or LF (in place) and returns a copy ending in
// CR LF. Codes: 0x17624, 0x17618.
uint32_t vCal_ConvertToVCalString(char* text, char** copy);

// A vCalendar date-time (8 digits, 'T', 6 digits, optional 'Z') to agenda
// minutes; a time without 'Z' has *offset (minutes east of UTC) subtracted
// when offset is given. The daylight text is not used.
// Codes: 0x17617, 0x17605, 0x17634, 0x17613, 0x17606, 0x17610, 0x17612.
uint32_t vCal_ConvertDateStrToMinute(const char* text, uint32_t* minutes,
                                     const char* daylight,
                                     const int32_t* offset);
// month sep day sep year to the minute the day starts; *valid 0 for a
// format fault. Codes: date library codes.
uint32_t vCal_DateStrToVelapiTime(const char* text, uint32_t* minutes,
                                  char separator, uint32_t* valid);
// hh:mm to minutes of the day; always 0, *valid 0 for a malformed text.
uint32_t vCal_TimeStrToMinute(const char* text, uint32_t* minutes,
                              uint32_t* valid);
// A local time of a zone (named, or from the server's settings file) to UTC
// through the client library's zone rules; an empty zone name converts
// nothing. Codes: profile and zone-rule codes of the client library.
uint32_t vCal_LocalToUTC(uint32_t local, uint32_t* utc, const char* zone,
                         const uint16_t* section);

#endif

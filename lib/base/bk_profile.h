// Reader and writer of the ini-style profile files of the whole system (the
// user's profile, the session settings, the time-zone file, local
// configuration files). Every call opens the file, does its work and closes
// it again; nothing is cached.
//
// Format: lines, read in pieces of at most 214 characters (newline
// included); a longer line counts as several. "[name]" opens a section
// (blanks and tabs may follow '[' and precede ']'; the rest of the line is
// ignored); "key = value" lines follow it until the next section line.
// Names match exactly, with case. Values:
//   plain   ends at a '#' not after a backslash; trailing blanks and tabs are
//           removed; a double quote in it is an error (0x15209)
//   quoted  "..." with \n newline, \t tab, \x for any other x; the rest of the
//           line is ignored; a missing closing quote is 0x15209
//   braced  {... continues over lines until the text ends with '}'; each
//           line's comment and outer blanks are removed and the lines are
//           joined with one blank
//   list    a braced value of items separated by ',': plain or quoted items,
//           at most 150 characters kept of each; "{}" holds one empty item
//   boolean TRUE, true, FALSE, false
//   number  decimal, or hexadecimal (0x1F and 1F both read as 31)
//
// Getters store their default in the output whenever they fail. Callers
// treat 0x15202 and 0x15203 as an absent setting and every other code as a
// failure (ProfileCodeIsError).
//
// The writer keeps the file readable by this reader: names holding CR or LF,
// keys holding '[', ']' or '=' or starting or ending with a blank or tab, and
// section names holding '[' or ']' or starting with a blank or tab are
// refused; a value with '#', '"', '\', a tab, a newline, leading or trailing
// blanks or a leading '{' is written quoted; a value with a carriage return,
// or whose line would not fit one 214-character piece, is refused. A file
// that BK_AddProfileSection creates has mode 0666 less the umask; no file
// is written through a symbolic link, nor one that is not a regular file
// (0x15201). No open waits for the other end of a FIFO. A write that fails
// leaves the file as it was (BK_OutFile).
//
// Codes (module 0x152); nothing here logs, callers log the failing step:
//   0x15201  the file cannot be opened
//   0x15202  section not found
//   0x15203  key not found
//   0x15204  negative number for an unsigned key
//   0x15205  not a number
//   0x15206  number out of range (16-bit getters, or beyond 32 bits); the
//            output gets the nearest limit, never a wrapped value
//   0x15207  not a boolean
//   0x15208  end of the section (key enumeration, internal)
//   0x15209  misplaced or missing double quote
//   0x1520A  write error
//   0x1520B  syntax: a bad section name, key or value (see above); a braced
//            value without its '}'; a list without '{' or with an unended item
//   0x1520C  bad list-token mode
//   0x1520D  no file name
//   0x1520E  no section name
//   0x1520F  the section exists already; a section listed twice
//   0x15210  a key listed twice in a section
//   0x15211  repositioning the file failed while writing
#ifndef QV_LIB_BASE_BK_PROFILE_H
#define QV_LIB_BASE_BK_PROFILE_H

#include <cstdint>

#include "lib/base/bk_list.h"

enum : uint32_t {
  BK_PROF_OPEN = 0x15201,
  BK_PROF_NO_SECTION = 0x15202,
  BK_PROF_NO_KEY = 0x15203,
  BK_PROF_NEGATIVE = 0x15204,
  BK_PROF_NOT_NUMBER = 0x15205,
  BK_PROF_RANGE = 0x15206,
  BK_PROF_NOT_BOOL = 0x15207,
  BK_PROF_END_OF_SECTION = 0x15208,
  BK_PROF_QUOTE = 0x15209,
  BK_PROF_WRITE = 0x1520A,
  BK_PROF_SYNTAX = 0x1520B,
  BK_PROF_TOKEN_MODE = 0x1520C,
  BK_PROF_NO_FILE = 0x1520D,
  BK_PROF_NO_SECTION_NAME = 0x1520E,
  BK_PROF_SECTION_EXISTS = 0x1520F,
  BK_PROF_KEY_TWICE = 0x15210,
  BK_PROF_SEEK = 0x15211,
};

// True for every code except 0, 0x15202 and 0x15203.
bool ProfileCodeIsError(uint32_t code);

// The module's version text "A.01.02" and its NUL (8 bytes).
void BK_ProfileGetVersion(char* out8);

// --- Getters: (file, section, key, out, default) ---------------------------
// With both file and section null the default is stored and 0 returned.
// Copies at most size - 1 characters and a NUL (the default the same way on
// failure; a null default is ""). Codes: 0x15201-0x15203, 0x15209, 0x1520B,
// 0x1520D (null file), 0x1520E (null section).
uint32_t BK_GetProfileStr(const char* file, const char* section,
                          const char* key, char* out, uint32_t size,
                          const char* def);
// Numeric getters add 0x15204, 0x15205, 0x15206.
uint32_t BK_GetProfileU16(const char* file, const char* section,
                          const char* key, uint16_t* out, uint16_t def);
uint32_t BK_GetProfileU32(const char* file, const char* section,
                          const char* key, uint32_t* out, uint32_t def);
uint32_t BK_GetProfileUInt(const char* file, const char* section,
                           const char* key, uint32_t* out, uint32_t def);
uint32_t BK_GetProfileI16(const char* file, const char* section,
                          const char* key, int16_t* out, int16_t def);
uint32_t BK_GetProfileI32(const char* file, const char* section,
                          const char* key, int32_t* out, int32_t def);
uint32_t BK_GetProfileInt(const char* file, const char* section,
                          const char* key, int32_t* out, int32_t def);
// *out is 0 or 1. Adds 0x15207.
uint32_t BK_GetProfileBool(const char* file, const char* section,
                           const char* key, uint32_t* out, uint32_t def);

// --- List getters: (file, section, key, out list, flags) -------------------
// A new list owned by the caller (no data), items in file order, or in order
// when the flags make the list sorted. On failure *out is null.
// Text ids of up to 150 characters (flag 32 added).
uint32_t BK_GetProfileTextList(const char* file, const char* section,
                               const char* key, BK_LIST* out, uint32_t flags);
uint32_t BK_GetProfileU32List(const char* file, const char* section,
                              const char* key, BK_LIST* out, uint32_t flags);
uint32_t BK_GetProfileU16List(const char* file, const char* section,
                              const char* key, BK_LIST* out, uint32_t flags);
uint32_t BK_GetProfileI16List(const char* file, const char* section,
                              const char* key, BK_LIST* out, uint32_t flags);
uint32_t BK_GetProfileI32List(const char* file, const char* section,
                              const char* key, BK_LIST* out, uint32_t flags);
// u32 ids 0 or 1.
uint32_t BK_GetProfileBoolList(const char* file, const char* section,
                               const char* key, BK_LIST* out, uint32_t flags);

// --- Sections and keys -----------------------------------------------------
// Every section name (text ids of up to 31 characters, flags 4 and 32), in
// reverse file order. Codes: 0x15201, 0x1520F, list codes.
uint32_t BK_GetProfileSectionList(const char* file, BK_LIST* out);
// The same for the section names made of digits only.
uint32_t BK_GetProfileNumericSectionList(const char* file, BK_LIST* out);
// The section's keys (text ids of up to 31 characters) and values (text data
// of up to 799), flags 4, 32 and 64, in file order. Lines starting with '#'
// or '/' and lines without '=' are skipped.
// Codes: 0x15201, 0x15202, 0x15210, value codes, list codes.
uint32_t BK_GetProfileSection(const char* file, const char* section,
                              BK_LIST* out);
// *out 1 when the section exists, else 0. Codes: 0x15201, 0x1520D, 0x1520E.
uint32_t BK_ProfileHasSection(const char* file, const char* section,
                              uint32_t* out);
// Appends "\n[section]\n", creating the file when missing; a failed write
// is cut back, and a file made for it removed.
// Codes: 0x1520D, 0x1520E, 0x1520B, 0x1520F, 0x15201, 0x1520A.
uint32_t BK_AddProfileSection(const char* file, const char* section);
// Writes a key's value: over the old value (padded with blanks to its old
// width when shorter, followed by 5 blanks when longer; the continuation
// lines of an old braced value are removed), or as a new first key of the
// section. The new text takes the old one's place whole, so that a write
// that fails (0x1520A) leaves the file as it was (BK_OutFile::ReplaceText).
// A missing section writes nothing (0x15202); a missing file is 0x15201 and
// nothing is created.
// Codes: 0x1520D, 0x1520E, 0x1520B, 0x15201, 0x15202, 0x1520A.
uint32_t BK_SetProfileStr(const char* file, const char* section,
                          const char* key, const char* value);

#endif

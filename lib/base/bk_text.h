// Text and memory utilities shared by the whole library: number to text,
// a growable text buffer, bounded copies that always terminate, delimiter
// scanning, case-insensitive compares and text to number.
// None of them logs, except KDR_ExtstrAddN when it cannot grow (0x19201).
#ifndef QV_LIB_BASE_BK_TEXT_H
#define QV_LIB_BASE_BK_TEXT_H

#include <cstddef>
#include <cstdint>

// --- Number to text -------------------------------------------------------
// The routines without a size write no NUL and return the characters written.
void StrReverse(char* buffer, uint32_t n);
uint32_t StrCopyCount(const char* source, char* destination);
// base: 'D' decimal, 'O' octal, 'X' upper-case hexadecimal.
uint32_t NumToText(uint32_t value, char* buffer, char base);
// "Ox" and upper-case hex digits; the destination is cleared to `size` bytes
// and gets at most size - 1 characters and a NUL. Returns the digit count
// (only that, for a null destination or size 0).
uint32_t NumToHexText(char* destination, uint32_t value, uint32_t size);
uint32_t NumToDecText(char* destination, uint32_t value, uint32_t size);
uint32_t HexText8(uint32_t value, char* buffer);  // exactly 8 digits
uint32_t HexText2(uint8_t value, char* buffer);   // exactly 2 digits
uint32_t IntToText(int32_t value, char* buffer);

// --- Growable text buffer -------------------------------------------------
struct KDR_Extstr {
  char* text;         // always NUL-terminated while allocated
  uint32_t length;    // characters in use
  uint32_t capacity;  // bytes allocated
};
constexpr uint32_t KDR_EXTSTR_NOMEM = 0x19201;
uint32_t KDR_ExtstrInit(KDR_Extstr* buffer, uint32_t size);  // 0 means 256
uint32_t KDR_ExtstrAdd(KDR_Extstr* buffer, const char* text);
uint32_t KDR_ExtstrAddN(KDR_Extstr* buffer, const char* text, uint32_t n);
uint32_t KDR_ExtstrFree(KDR_Extstr* buffer);

// --- Bounded copies and memory -------------------------------------------
void BK_MemCopy(void* destination, const void* source, uint32_t n);
// Copies up to and including the NUL, at most n bytes; the n-th byte
// becomes a NUL when the source does not fit; the rest is zero-filled.
void BK_StrNCopy(char* destination, const char* source, uint32_t n);
void BK_StrNCat(char* destination, const char* source, uint32_t n);
void BK_MemSet(void* destination, int value, uint32_t n);

// --- Delimiter scanning (the NUL always counts as a delimiter) -------------
int BK_CharInSet(char c, const char* set);
char* BK_StrCopyUntil(char* destination, const char* source, const char* set);
// At most n - 1 characters, zero-filled to n bytes; n >= 1.
char* BK_StrNCopyUntil(char* destination, const char* source, uint32_t n,
                       const char* set);
const char* BK_StrSkip(const char* text, const char* set);
char* BK_StrTrimRight(char* text, const char* set);

// --- Case-insensitive compares (-1, 0, 1) -----------------------------------
int CharToLower(int c);
int StrCmpNoCase(const char* a, const char* b);
int StrNCmpNoCase(const char* a, const char* b, uint32_t n);

// --- Text to number --------------------------------------------------------
// "0x"/"0X" hexadecimal, else decimal; any other character gives 0x15043 with
// the value converted so far; "" gives 0.
uint32_t BK_TextToU32(uint32_t* value, const char* text);

// --- Memory layer under the lists and hash tables -------------------------
void* BK_MemAlloc(size_t n);
void* BK_MemPin(void* block);
void BK_MemUnpin(void* block);
void BK_MemFree(void* block);
int32_t BK_GetPid(void);

#endif

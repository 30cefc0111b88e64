// Helpers shared by the vCalendar units; not for callers.
#ifndef QV_LIB_VOBJECT_VCAL_INTERNAL_H
#define QV_LIB_VOBJECT_VCAL_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/vobject/vcal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// vCal_AppendErrMesg that also counts the findings that went to the errors
// in *errors (also when the text is full and the finding is not written).
uint32_t vCal_AppendFinding(char** errorText, char** warningText,
                            uint32_t code, const char* message,
                            uint32_t* errors);
// vCal_VerifyAllProperty with the same count.
uint32_t vCal_VerifyAllPropertyCounted(PresenceBlock* present,
                                       char** errorText, char** warningText,
                                       uint32_t lineNumber, uint32_t kind,
                                       uint32_t* errors);
// vCal_SlotOfProperty's table, and the look-up inline for the reader.
extern const uint8_t vCal_PropertySlots[VCAL_P_COUNT + 1];
inline uint32_t vCal_SlotOf(uint16_t id) {
  return id <= VCAL_P_COUNT ? vCal_PropertySlots[id] : 0;
}

// Formats one finding into the message buffer.
void vCal_Finding(char* message, uint32_t number, uint32_t lineNumber);
void vCal_FindingAt(char* message, uint32_t number, uint32_t lineNumber,
                    int32_t position);

// A text in memory that the line reader walks: the next byte and the end.
struct vCalTextCursor {
  const unsigned char* at;
  const unsigned char* end;
};
// Where a line cut from a text in memory lies in the text: its bytes there
// (the line's own up to its break) and how many bytes of the text may be
// read from them on; readable 0 when not known.
struct vCalLineSource {
  const char* at;
  size_t readable;
};

#if defined(__SSE2__)
// The leading name of sixteen bytes (letters and '-'): its length (16 when
// all sixteen belong to it) and its bytes upper case, zeros after them.
inline unsigned vCal_NameOfSixteen(__m128i v, uint64_t name[2]) {
  const __m128i low = _mm_or_si128(v, _mm_set1_epi8(0x20));
  const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(low, _mm_set1_epi8('a' - 1)),
                                       _mm_cmplt_epi8(low, _mm_set1_epi8('z' + 1)));
  const __m128i part = _mm_or_si128(letter, _mm_cmpeq_epi8(v, _mm_set1_epi8('-')));
  const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(part));
  if (mask == 0xFFFFu) return 16;
  const unsigned n = static_cast<unsigned>(__builtin_ctz(~mask));
  alignas(16) static constexpr unsigned char kKeep[32] = {
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep + 16 - n));
  const __m128i upper =
      _mm_and_si128(_mm_andnot_si128(_mm_and_si128(letter, _mm_set1_epi8(0x20)), v), keep);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(name), upper);
  return n;
}
#endif
// vCal_GetALineFromStream over the text when one is given (its cursor
// advances; the byte source is not called), else over the byte source. The
// line is built in *scratch when given, whose memory serves the next line,
// and handed out in the block memory when one is given (else malloc'd).
// *source, when asked for: where the line lies in the text, when it was cut
// from it whole.
uint32_t vCal_GetALineFrom(void* stream, vCalStreamNextByteGet next,
                           vCalTextCursor* text, char** line,
                           uint32_t* lookahead, uint32_t* lineNumber,
                           std::string* scratch, vCalArena* arena = nullptr,
                           vCalLineSource* source = nullptr);
// vCal_GetPropertyFromLine with the node cut from the block memory when one
// is given (the line then lies in it too); source: where the line lies in
// the text read, when known. *valuePos, when asked for: the position of the
// line's value as vCal_FindValue gives it, or 0 when not worked out.
uint32_t vCal_PropertyFromLineIn(vCalArena* arena, PropertyNode** node,
                                 char* line, const char* const* table,
                                 const vCalLineSource* source = nullptr,
                                 uint32_t* valuePos = nullptr);
// vCal_FindPropertyId over the reader's names for a line and where it lies
// in the text; *valuePos as above.
uint16_t vCal_FindPropertyIdOfLine(const char* line, const vCalLineSource& source,
                                   uint32_t* valuePos);

#endif

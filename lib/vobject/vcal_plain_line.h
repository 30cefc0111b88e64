// The reader's quick path over a text in memory: a plain line (no fold, no
// soft break, no blank before its end) cut straight from the text into the
// tree's block memory, inline where the reader asks for its next line.
#ifndef QV_LIB_VOBJECT_VCAL_PLAIN_LINE_H
#define QV_LIB_VOBJECT_VCAL_PLAIN_LINE_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/vobject/vcal_arena.h"
#include "lib/vobject/vcal_internal.h"

// Bytes that end the plain run of a line: NUL, CR and LF. Every other byte
// is copied as it is.
struct vCalLineStopTable {
  bool stop[256] = {};
  constexpr vCalLineStopTable() : stop() {
    stop[0] = true;
    stop[static_cast<unsigned char>('\r')] = true;
    stop[static_cast<unsigned char>('\n')] = true;
  }
};
constexpr vCalLineStopTable vCal_LineStops;

// The end of the plain bytes from p: the first NUL, CR or LF, or end.
inline const unsigned char* vCal_RunEnd(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
  // Sixteen bytes at a time while no NUL, CR or LF is among them.
  const __m128i nul = _mm_setzero_si128();
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, cr)),
                                     _mm_cmpeq_epi8(v, lf));
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p != end && !vCal_LineStops.stop[*p]) ++p;
  return p;
}

// n bytes (2 or more) copied by a few loads and stores of fixed size that
// may overlap, as most lines are short.
inline void vCal_CopyShort(char* to, const unsigned char* from, size_t n) {
  if (n <= 64 && n >= 16) {
    if (n > 32) {
      memcpy(to, from, 32);
      memcpy(to + n - 32, from + n - 32, 32);
    } else {
      memcpy(to, from, 16);
      memcpy(to + n - 16, from + n - 16, 16);
    }
  } else if (n < 16 && n >= 8) {
    memcpy(to, from, 8);
    memcpy(to + n - 8, from + n - 8, 8);
  } else {
    memcpy(to, from, n);
  }
}

// A plain line of the text at the cursor, cut into the current block of
// the block memory when it has room: plain bytes ended by CR LF, a lone LF
// or a lone CR, neither folded (the next line begins with something else
// than a blank, a tab, an LF or a NUL) nor ended by '=', a blank or a tab.
// *source: where in the text it lay. False, with nothing read, for every
// other line and when the block is full (vCal_GetALineFrom then reads it).
inline bool vCal_TakePlainLineInRoom(vCalTextCursor* text, vCalArena* arena, char** line,
                                     uint32_t* lineNumber, vCalLineSource* source) {
  const unsigned char* begin = text->at;
  const unsigned char* end = text->end;
  const unsigned char* stop = vCal_RunEnd(begin, end);
  if (stop == begin || stop == end || *stop == '\0') return false;
  const unsigned char last = stop[-1];
  if (last == '=' || last == ' ' || last == '\t') return false;
  const unsigned char* after = stop + 1;
  bool lf = *stop == '\n';
  if (*stop == '\r' && after != end && *after == '\n') {
    lf = true;
    ++after;
  }
  if (after == end) return false;
  const unsigned char next = *after;
  if (next == ' ' || next == '\t' || next == '\n' || next == '\0') return false;
  const size_t n = static_cast<size_t>(stop - begin);
  vCalArena::Region& room = arena->text;
  if (static_cast<size_t>(room.end - room.at) <= n + 2) return false;
  // The break and the byte after it are there to copy; both become CR LF.
  char* out = room.at;
  room.at += n + 3;
  vCal_CopyShort(out, begin, n + 2);
  out[n] = '\r';
  out[n + 1] = '\n';
  out[n + 2] = '\0';
  arena->lastText = out;
  if (lf) ++*lineNumber;
  source->at = reinterpret_cast<const char*>(begin);
  source->readable = static_cast<size_t>(end - begin);
  text->at = after;
  *line = out;
  return true;
}

#endif

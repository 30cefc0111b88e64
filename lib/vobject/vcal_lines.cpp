// Logical lines of vCalendar text: line ends, folding, quoted-printable soft
// breaks, and the small line tests of the reader.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "lib/base/errlog.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_arena.h"
#include "lib/vobject/vcal_reader.h"
#include "lib/vobject/vcal_internal.h"
#include "lib/vobject/vcal_plain_line.h"
#include "lib/vobject/vcal_text.h"

namespace {

constexpr int kEnd = -1;

struct Source {
  void* stream;
  vCalStreamNextByteGet next;
  uint32_t* lookahead;
  uint32_t code;  // a failure of the byte source
  // A whole text in memory, read from instead of the byte source when given.
  bool memory;
  const unsigned char* at;
  const unsigned char* end;
  std::string* buf;  // the line being built, its memory kept between lines
  vCalArena* arena;  // where the lines are handed out, when given
};

// The next byte, kEnd at the end of the source, or -2 on a failure.
inline int Get(Source* s) {
  if (*s->lookahead == VCAL_LOOKAHEAD_END) return kEnd;
  if (*s->lookahead & 0x100) {
    int b = static_cast<int>(*s->lookahead & 0xFF);
    *s->lookahead = 0;
    return b;
  }
  if (s->memory) {
    if (s->at == s->end) {
      *s->lookahead = VCAL_LOOKAHEAD_END;
      return kEnd;
    }
    return *s->at++;
  }
  uint8_t b = 0;
  uint32_t code = s->next(s->stream, &b);
  if (code == VCAL_END_OF_STREAM) {
    *s->lookahead = VCAL_LOOKAHEAD_END;
    return kEnd;
  }
  if (code != 0) {
    s->code = code;
    return -2;
  }
  return b;
}

// With a text in memory: the plain bytes that follow, up to the next NUL,
// CR or LF or the text's end, appended at once; *colon set when a ':' is
// among them.
inline void TakeRun(Source* s, bool* colon) {
  if (!s->memory || *s->lookahead != 0) return;
  const unsigned char* p = vCal_RunEnd(s->at, s->end);
  if (p == s->at) return;
  const size_t n = static_cast<size_t>(p - s->at);
  if (!*colon && memchr(s->at, ':', n) != nullptr) *colon = true;
  s->buf->append(reinterpret_cast<const char*>(s->at), n);
  s->at = p;
}

// The encoding named in the parameters, i.e. before the first ':'.
uint32_t EncodingOf(const std::string& text) {
  std::string params = text.substr(0, text.find(':'));
  uint32_t encoding = 0;
  vCal_GetEncoding(&encoding, params.c_str());
  return encoding;
}

uint32_t Hand(Source* src, bool lineEnd, char** line) {
  std::string* buf = src->buf;
  if (lineEnd) {
    size_t n = buf->size();
    while (n > 0 && ((*buf)[n - 1] == ' ' || (*buf)[n - 1] == '\t'))
      (*buf)[--n] = '\r';
    *buf += "\r\n";
  }
  char* out = nullptr;
  if (src->arena != nullptr) {
    out = vCal_ArenaText(src->arena, buf->data(), buf->size());
  } else {
    out = static_cast<char*>(malloc(buf->size() + 1));
    if (out != nullptr) memcpy(out, buf->c_str(), buf->size() + 1);
  }
  if (out == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, "vCal_GetALineFromStream (malloc)");
    return VCAL_NO_MEMORY;
  }
  *line = out;
  return 0;
}

uint32_t ReadLine(Source* src, char** line, uint32_t* lineNumber) {
  std::string& buf = *src->buf;
  buf.clear();
  int c = Get(src);
  if (c == -2) return src->code;
  if (c == kEnd) return VCAL_END_OF_STREAM;
  if (c == 0) {
    *src->lookahead = VCAL_LOOKAHEAD_END;
    return VCAL_END_OF_STREAM;
  }
  int encoding = -1;  // known once the parameters have ended at a ':'
  bool colon = false;
  for (;;) {
    if (c == '\r' || c == '\n') {
      int n;
      if (c == '\n') {
        ++*lineNumber;
        n = Get(src);
      } else {
        n = Get(src);
        if (n == '\n') {
          ++*lineNumber;
          n = Get(src);
        }
      }
      if (n == -2) return src->code;
      if (!buf.empty() && buf.back() == '=' && n != kEnd) {
        int now = encoding;
        if (now < 0) now = static_cast<int>(EncodingOf(buf));
        if (colon) encoding = now;
        if (now == 1) {
          // A soft break: the next physical line continues this one. An
          // empty line right after it is that next line (it ends the
          // value), as with CR LF ends, and is not taken into the break.
          buf.pop_back();
          c = n;
          continue;
        }
      }
      if (n == '\n') {  // an empty line written as a lone LF
        ++*lineNumber;
        n = Get(src);
      }
      if (n == -2) return src->code;
      if (n == kEnd) return Hand(src, true, line);
      if (n == ' ' || n == '\t') {
        c = n;
        continue;
      }
      *src->lookahead = n == 0 ? VCAL_LOOKAHEAD_END : 0x100u | static_cast<uint32_t>(n);
      return Hand(src, true, line);
    }
    if (c == 0) return Hand(src, false, line);
    if (c == ':') colon = true;
    buf += static_cast<char>(c);
    TakeRun(src, &colon);
    c = Get(src);
    if (c == -2) return src->code;
    if (c == kEnd) {
      uint32_t code = Hand(src, false, line);
      return code != 0 ? code : VCAL_END_OF_STREAM;
    }
  }
}

// A line of a text in memory that needs none of the line reader's work,
// cut straight from the text into the block memory: plain bytes ended by CR
// LF, a lone LF or a lone CR, neither folded (the next line begins with
// something else than a blank, a tab, an LF or a NUL) nor ended by '=', a
// blank or a tab; *source: where in the text it was. False, with nothing
// read, for every other line.
bool TakePlainLine(vCalTextCursor* text, vCalArena* arena, char** line,
                   uint32_t* lineNumber, uint32_t* code, vCalLineSource* source) {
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
  // The break and the byte after it are there to copy; both become CR LF.
  char* out = nullptr;
  vCalArena::Region& room = arena->text;
  if (static_cast<size_t>(room.end - room.at) > n + 2) {
    out = room.at;
    room.at += n + 3;
    vCal_CopyShort(out, begin, n + 2);
    out[n + 2] = '\0';
    arena->lastText = out;
  } else {
    out = vCal_ArenaText(arena, reinterpret_cast<const char*>(begin), n + 2);
  }
  if (out != nullptr) {
    out[n] = '\r';
    out[n + 1] = '\n';
  }
  if (out == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, "vCal_GetALineFromStream (malloc)");
    *code = VCAL_NO_MEMORY;
    return true;
  }
  if (lf) ++*lineNumber;
  source->at = reinterpret_cast<const char*>(begin);
  source->readable = static_cast<size_t>(end - begin);
  text->at = after;
  *line = out;
  *code = 0;
  return true;
}

}  // namespace

uint32_t vCal_GetALineFromStream(void* stream, vCalStreamNextByteGet next,
                                 char** line, uint32_t* lookahead,
                                 uint32_t* lineNumber) {
  return vCal_GetALineFrom(stream, next, nullptr, line, lookahead, lineNumber,
                           nullptr);
}

namespace {

// vCal_GetALineFrom for every line but a plain one of a text in memory.
uint32_t ReadAnyLine(void* stream, vCalStreamNextByteGet next, vCalTextCursor* text,
                     char** line, uint32_t* lookahead, uint32_t* lineNumber,
                     std::string* scratch, vCalArena* arena) {
  std::string local;
  Source src{stream, next, lookahead, 0, text != nullptr, nullptr, nullptr,
             scratch != nullptr ? scratch : &local, arena};
  if (text != nullptr) {
    src.at = text->at;
    src.end = text->end;
  }
  try {
    uint32_t code = ReadLine(&src, line, lineNumber);
    if (text != nullptr) text->at = src.at;
    if (code != 0 && code != VCAL_END_OF_STREAM)
      WriteErrLog(2, code, "vCal_GetALineFromStream (next byte)");
    return code;
  } catch (const std::bad_alloc&) {
    if (text != nullptr) text->at = src.at;
    WriteErrLog(2, VCAL_NO_MEMORY, "vCal_GetALineFromStream (malloc)");
    return VCAL_NO_MEMORY;
  }
}

}  // namespace

uint32_t vCal_GetALineFrom(void* stream, vCalStreamNextByteGet next,
                           vCalTextCursor* text, char** line,
                           uint32_t* lookahead, uint32_t* lineNumber,
                           std::string* scratch, vCalArena* arena, vCalLineSource* source) {
  *line = nullptr;
  uint32_t fast = 0;
  vCalLineSource from{nullptr, 0};
  if (text != nullptr && arena != nullptr && *lookahead == 0 &&
      TakePlainLine(text, arena, line, lineNumber, &fast, &from)) {
    if (source != nullptr) *source = from;
    return fast;
  }
  if (source != nullptr) *source = vCalLineSource{nullptr, 0};
  return ReadAnyLine(stream, next, text, line, lookahead, lineNumber, scratch, arena);
}

bool vCal_IsBlankLine(const char* line) {
  if (line == nullptr) return false;
  while (*line == ' ' || *line == '\t') ++line;
  if (*line == '\n') return true;
  if (*line == '\r') return line[1] == '\n' || line[1] == '\0';
  return false;
}

bool vCal_CheckBeginEndLine(const char* line, char* message,
                            uint32_t lineNumber) {
  const char* s = line;
  while (*s == ' ' || *s == '\t') ++s;
  while (vCal_IsAlpha(*s)) ++s;  // BEGIN or END
  while (*s == ' ' || *s == '\t') ++s;
  if (*s != ':') {
    vCal_FormatMessage(message, VCAL_M_COLON, &lineNumber, nullptr);
    return false;
  }
  ++s;
  while (*s == ' ' || *s == '\t') ++s;
  char word[15];
  int n = 0;
  while (n < 14 && vCal_IsAlpha(s[n])) {
    word[n] = vCal_Upper(s[n]);
    ++n;
  }
  word[n] = '\0';
  if (strcmp(word, "VCALENDAR") != 0 && strcmp(word, "VEVENT") != 0 &&
      strcmp(word, "VTODO") != 0) {
    vCal_FormatMessage(message, VCAL_M_BAD_VALUE, &lineNumber, nullptr);
    return false;
  }
  return true;
}

bool vCal_FindParameter(const char* line, const char* keyword,
                        const char** value, const char** end) {
  *value = nullptr;
  *end = strchr(line, ':');
  if (*end == nullptr) *end = line + strlen(line);
  for (const char* s = strchr(line, ';'); s != nullptr && s < *end;
       s = strchr(s + 1, ';')) {
    const char* p = s + 1;
    while (*p == ' ' || *p == '\t') ++p;
    if (!vCal_MatchKeyword(p, keyword, nullptr)) continue;
    const char* eq = strchr(p, '=');
    if (eq == nullptr || eq > *end) return true;
    const char* v = eq + 1;
    while (*v == ' ' || *v == '\t') ++v;
    *value = v;
    return true;
  }
  return false;
}

uint32_t vCal_GetEncoding(uint32_t* encoding, const char* line) {
  *encoding = 0;
  if (line == nullptr) return 0;
  const char* v = nullptr;
  const char* end = nullptr;
  if (!vCal_FindParameter(line, "ENCODING", &v, &end) || v == nullptr) return 0;
  if (vCal_MatchKeyword(v, "QUOTED-PRINTABLE", nullptr)) *encoding = 1;
  else if (vCal_MatchKeyword(v, "BASE64", nullptr)) *encoding = 2;
  else if (vCal_MatchKeyword(v, "8-bit", nullptr)) *encoding = 3;
  return 0;
}

uint32_t vCal_GetPropertyFromLine(PropertyNode** node, char* line,
                                  const char* const* table) {
  return vCal_PropertyFromLineIn(nullptr, node, line, table);
}

uint32_t vCal_PropertyFromLineIn(vCalArena* arena, PropertyNode** node,
                                 char* line, const char* const* table,
                                 const vCalLineSource* source, uint32_t* valuePos) {
  *node = nullptr;
  uint32_t value = 0;
  uint16_t id = source != nullptr && source->readable != 0 && table == vCal_PropertyNames
                    ? vCal_FindPropertyIdOfLine(line, *source, &value)
                    : vCal_FindPropertyId(table, line);
  if (valuePos != nullptr) *valuePos = value;
  if (id == 0) return 0;
  uint32_t code = 0;
  if (arena != nullptr) {
    *node = static_cast<PropertyNode*>(vCal_ArenaNode(arena, sizeof(PropertyNode)));
    if (*node == nullptr) code = VCAL_NO_MEMORY;
  } else {
    code = vCal_CreatePropertyNode(node);
  }
  if (code != 0) {
    WriteErrLog(2, code, "vCal_GetPropertyFromLine (vCal_CreatePropertyNode)");
    return code;
  }
  (*node)->id = id;
  (*node)->text = line;
  return 0;
}

// The vObject writer.
#include "lib/vobject/vgen.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/vobject/vencoding.h"
#include "lib/vobject/vlib_internal.h"

namespace {

// Writes lists of components, properties, parameters or values as vObject text to a file, a
// buffer, a callback or a mere byte counter. The list writers walk the linked lists and send each
// name, separator and value through Emit, which upper-cases or encodes it; PutFolded then breaks
// long lines and Put delivers the bytes to the sink. A Writer carries the sink, the options and
// the current column through the whole run, so pieces must be emitted in output order. Measuring
// uses the same path as writing.
enum SinkMode { kFile = 0, kBuffer = 1, kCount = 2, kCallback = 3 };

// mode decides which of the other fields count: stream for a file, position for a buffer,
// function, argument and last for a callback.
struct Sink {
  SinkMode mode;
  FILE* stream;
  char* position;
  VLIB_WRITEFUNC function;
  void* argument;
  uint32_t last;
};

struct Writer {
  Sink sink;
  uint32_t column;
  uint32_t count;
  uint32_t options;
};

// Piece flags.
constexpr uint32_t kName = 1;      // upper-case in place
constexpr uint32_t kFoldName = 2;  // fold unless VLIB_GEN_NO_FOLD_NAMES
constexpr uint32_t kFoldValue = 4; // fold always
constexpr uint32_t kQP = 8;
constexpr uint32_t kBase64 = 16;
constexpr uint32_t kQuote = 32;

// Empty pieces are dropped, so the callback never sees a length of 0. Nothing here limits a
// buffer: the caller must provide the measured count plus one byte for the terminator, which is
// rewritten after each piece and not counted.
void Put(Writer* w, const char* bytes, uint32_t n) {
  if (n == 0) return;
  switch (w->sink.mode) {
    case kFile:
      fwrite(bytes, 1, n, w->sink.stream);
      fflush(w->sink.stream);
      break;
    case kBuffer:
      memcpy(w->sink.position, bytes, n);
      w->sink.position += n;
      *w->sink.position = '\0';
      break;
    case kCount:
      break;
    case kCallback:
      // Each call overwrites last, and the return value does not stop the writing.
      w->sink.last = w->sink.function(w->sink.argument, bytes, n);
      break;
  }
  w->count += n;
}

// Writes bytes with folding and column tracking.
void PutFolded(Writer* w, const char* bytes, size_t n, bool fold) {
  std::string out;
  out.reserve(n + n / 70 * 3 + 3);
  for (size_t i = 0; i < n; ++i) {
    char c = bytes[i];
    // Never before "=" (a quoted-printable soft break) or a line break.
    if (fold && c != '=' && c != '\r' && c != '\n' && w->column >= 74) {
      out += "\r\n ";
      w->column = 1;
    }
    out += c;
    // Only the pair of carriage return and line feed resets the column; either one alone counts as
    // an ordinary character.
    if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
      out += '\n';
      ++i;
      w->column = 0;
    } else {
      ++w->column;
    }
  }
  Put(w, out.data(), static_cast<uint32_t>(out.size()));
}

// One piece of text: a name, a separator, a value or a line end.
void Emit(Writer* w, uint32_t flags, char* text, uint32_t length) {
  if (text == nullptr) return;
  if (flags & kName) {
    // Changes the caller's list itself, so names stay in upper case after writing, and after
    // measuring too.
    for (char* p = text; *p != '\0'; ++p) *p = VLIB_upper(*p);
  }
  bool fold = (flags & kFoldValue) ||
              ((flags & kFoldName) && !(w->options & VLIB_GEN_NO_FOLD_NAMES));
  bool encode = flags & (kQP | kBase64 | kQuote);
  if (!encode) {
    PutFolded(w, text, strlen(text), fold);
    return;
  }
  // Raw output skips the encoding but not the folding. The column is put back afterwards, so the
  // next piece folds as if this one had taken no room.
  uint32_t before = w->column;
  if (w->options & VLIB_GEN_RAW) {
    PutFolded(w, text, strlen(text), fold);
    w->column = before;
    return;
  }
  char* encoded = nullptr;
  uint32_t column = w->column;
  uint32_t rc;
  // If several encoding flags are set, quoted-printable comes first, then base64, then quoting.
  // Only base64 uses length; the others get the terminated text alone.
  if (flags & kQP) {
    rc = VLIB_convertToQuotedPrintable(text, &encoded, &column);
  } else if (flags & kBase64) {
    rc = VLIB_convertToBase64(text, length, &encoded);
    column = before;
  } else {
    rc = VLIB_quoteText(text, &encoded, &column);
  }
  // Only this piece is dropped. The caller goes on, so a property still gets its name, colon and
  // line end.
  if (rc != 0) return;  // nothing is written
  PutFolded(w, encoded, strlen(encoded), fold);
  free(encoded);
  // Replaces PutFolded's own count with the column the converter left, or for base64 with the one
  // from before the piece.
  w->column = column;
}

void EmitLiteral(Writer* w, const char* text, uint32_t flags) {
  // Emit takes writable text because it may upper-case in place, so a literal has to be copied
  // first.
  std::string copy(text);
  Emit(w, flags, &copy[0], static_cast<uint32_t>(copy.size()));
}

void EmitLineEnd(Writer* w) { EmitLiteral(w, "\r\n", 0); }

void WriteValues(Writer* w, vValue* list, uint32_t encodingFlags,
                 uint32_t foldFlag) {
  for (vValue* v = list; v != nullptr; v = v->next) {
    if (v != list) EmitLiteral(w, ",", foldFlag);
    uint32_t flags = foldFlag | encodingFlags;
    // Quoting applies only where the property has no encoding of its own.
    if (encodingFlags == 0 && v->marker == VLIB_MARK_QUOTED) flags |= kQuote;
    Emit(w, flags, v->text, v->length);
  }
}

void WriteParameters(Writer* w, vParameter* list) {
  for (vParameter* a = list; a != nullptr; a = a->next) {
    if (a != list) EmitLiteral(w, ";", kFoldName);
    // A parameter without a name is written as its bare value, with no equals sign.
    if (a->name != nullptr && a->name[0] != '\0') {
      Emit(w, kName | kFoldName, a->name, 0);
      EmitLiteral(w, "=", kFoldName);
    }
    // Parameter values fold under the same flag as names, so VLIB_GEN_NO_FOLD_NAMES keeps them
    // unbroken as well.
    WriteValues(w, a->values, 0, kFoldName);
  }
}

void WriteProperties(Writer* w, vProperty* list) {
  for (vProperty* p = list; p != nullptr; p = p->next) {
    // A property without a name is skipped entirely. One without values is still written, but
    // without the colon.
    if (p->name == nullptr) continue;
    Emit(w, kName | kFoldName, p->name, 0);
    if (p->parameters != nullptr) {
      EmitLiteral(w, ";", kFoldName);
      WriteParameters(w, p->parameters);
    }
    bool base64 = false;
    if (p->values != nullptr) {
      uint32_t encoding = VLIB_propertyEncoding(p);
      uint32_t flags = 0;
      if (encoding == VLIB_ENC_QP) flags = kQP;
      if (encoding == VLIB_ENC_BASE64) {
        flags = kBase64;
        base64 = true;
      }
      EmitLiteral(w, ":", kFoldName);
      WriteValues(w, p->values, flags, kFoldValue);
    }
    EmitLineEnd(w);
    if (base64 && (w->options & VLIB_GEN_BASE64_BLANK)) EmitLineEnd(w);
  }
}

// Properties come before nested components, and the recursion goes as deep as the nesting.
// VLIB_GEN_FIRST_ONLY ends the list only at the top level, so the children of the first component
// are all written.
void WriteComponents(Writer* w, vComponent* list, bool topLevel) {
  for (vComponent* c = list; c != nullptr; c = c->next) {
    EmitLiteral(w, "BEGIN:", kFoldName);
    Emit(w, kName | kFoldName, c->name, 0);
    EmitLineEnd(w);
    WriteProperties(w, c->properties);
    WriteComponents(w, c->children, false);
    EmitLiteral(w, "END:", kFoldName);
    Emit(w, kName | kFoldName, c->name, 0);
    EmitLineEnd(w);
    if (topLevel && (w->options & VLIB_GEN_FIRST_ONLY)) break;
  }
}

Writer Make(SinkMode mode, uint32_t options) {
  Writer w;
  // Zeroing starts the column and count at 0 and makes a callback run that writes nothing return
  // 0.
  memset(&w, 0, sizeof w);
  w.sink.mode = mode;
  w.options = options;
  return w;
}

// Has no general body, so a new list type needs its own specialization before the templates below
// can serve it.
template <typename List>
void WriteList(Writer* w, List* list);
template <>
void WriteList(Writer* w, vComponent* list) {
  WriteComponents(w, list, true);
}
template <>
void WriteList(Writer* w, vProperty* list) {
  WriteProperties(w, list);
}
template <>
void WriteList(Writer* w, vParameter* list) {
  WriteParameters(w, list);
}
template <>
void WriteList(Writer* w, vValue* list) {
  // Values written on their own have no property to name an encoding, so 0 is passed and only the
  // quoted mark counts.
  WriteValues(w, list, 0, kFoldValue);
}

template <typename List>
uint32_t Measure(List* list, uint32_t options) {
  Writer w = Make(kCount, options);
  WriteList(&w, list);
  return w.count;
}

template <typename List>
uint32_t ToBuffer(char* buffer, List* list, uint32_t options) {
  if (buffer == nullptr) return VLIB_MISSING_ARG;
  Writer w = Make(kBuffer, options);
  w.sink.position = buffer;
  *buffer = '\0';
  WriteList(&w, list);
  return 0;
}

template <typename List>
uint32_t ToFile(FILE* stream, List* list, uint32_t options) {
  if (stream == nullptr) return VLIB_MISSING_ARG;
  Writer w = Make(kFile, options);
  w.sink.stream = stream;
  WriteList(&w, list);
  return 0;
}

template <typename List>
uint32_t ToCallback(VLIB_WRITEFUNC function, void* argument, List* list,
                    uint32_t options) {
  if (function == nullptr) return VLIB_MISSING_ARG;
  Writer w = Make(kCallback, options);
  w.sink.function = function;
  w.sink.argument = argument;
  WriteList(&w, list);
  return w.sink.last;
}

}  // namespace

// The result leaves out the terminator, and it fits a later buffer write only if the list and the
// options are the same.
uint32_t VLIB_measureComponents(vComponent* list, uint32_t options) {
  return Measure(list, options);
}
uint32_t VLIB_measureProperties(vProperty* list, uint32_t options) {
  return Measure(list, options);
}
uint32_t VLIB_measureParameters(vParameter* list, uint32_t options) {
  return Measure(list, options);
}
uint32_t VLIB_measureValues(vValue* list, uint32_t options) {
  return Measure(list, options);
}

// The buffer must hold the matching measured size plus one.
uint32_t VLIB_writeComponentsToBuffer(char* buffer, vComponent* list,
                                      uint32_t options) {
  return ToBuffer(buffer, list, options);
}
uint32_t VLIB_writePropertiesToBuffer(char* buffer, vProperty* list,
                                      uint32_t options) {
  return ToBuffer(buffer, list, options);
}
uint32_t VLIB_writeParametersToBuffer(char* buffer, vParameter* list,
                                      uint32_t options) {
  return ToBuffer(buffer, list, options);
}
uint32_t VLIB_writeValuesToBuffer(char* buffer, vValue* list,
                                  uint32_t options) {
  return ToBuffer(buffer, list, options);
}

// The stream stays open and belongs to the caller. It is flushed after each piece.
uint32_t VLIB_writeComponentsToFile(FILE* stream, vComponent* list,
                                    uint32_t options) {
  return ToFile(stream, list, options);
}
uint32_t VLIB_writePropertiesToFile(FILE* stream, vProperty* list,
                                    uint32_t options) {
  return ToFile(stream, list, options);
}
uint32_t VLIB_writeParametersToFile(FILE* stream, vParameter* list,
                                    uint32_t options) {
  return ToFile(stream, list, options);
}
uint32_t VLIB_writeValuesToFile(FILE* stream, vValue* list, uint32_t options) {
  return ToFile(stream, list, options);
}

// The text arrives in many small pieces, which the function has to join itself. The result is what
// its last call returned.
uint32_t VLIB_writeComponentsToCallback(VLIB_WRITEFUNC function, void* argument,
                                        vComponent* list, uint32_t options) {
  return ToCallback(function, argument, list, options);
}
uint32_t VLIB_writePropertiesToCallback(VLIB_WRITEFUNC function, void* argument,
                                        vProperty* list, uint32_t options) {
  return ToCallback(function, argument, list, options);
}
uint32_t VLIB_writeParametersToCallback(VLIB_WRITEFUNC function,
                                        void* argument, vParameter* list,
                                        uint32_t options) {
  return ToCallback(function, argument, list, options);
}
uint32_t VLIB_writeValuesToCallback(VLIB_WRITEFUNC function, void* argument,
                                    vValue* list, uint32_t options) {
  return ToCallback(function, argument, list, options);
}

// The vCalendar writer: frames the property lines of a tree with BEGIN, END,
// PRODID and VERSION lines and hands every byte to the caller's sink.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "lib/base/errlog.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_writer.h"

// Serialises a parse tree as vCalendar text, calendar by calendar, sending it either byte by byte
// to a callback or line by line into a string. The public entry points check their arguments, fill
// a Writer with the target and the progress state, and pass it to Write, which frames the stored
// property lines. Every line goes through Line, which picks the target. The first nonzero code,
// from the sink, the progress callback or a failed allocation, stops the work and is returned
// unchanged, so output already delivered stays and may lack its END lines.
uint32_t vCal_PutALineToStream(void* stream, vCalStreamNextBytePut put,
                               const char* line) {
  if (line == nullptr) {
    WriteErrLog(2, VCAL_NULL_LINE, "vCal_PutALineToStream (nullstr)");
    return VCAL_NULL_LINE;
  }
  uint32_t code = 0;
  // The cast keeps the sign, so a byte of 0x80 or more reaches the callback as a negative int:
  // 0xE9 arrives as -23.
  for (const char* s = line; *s != '\0' && code == 0; ++s)
    code = put(stream, static_cast<int>(static_cast<signed char>(*s)));
  if (code == 0) code = put(stream, '\r');
  if (code == 0) code = put(stream, '\n');
  if (code != 0)
    WriteErrLog(2, code, "vCal_PutALineToStream (vCalStreamNextBytePut)");
  return code;
}

namespace {

// State shared by the helpers during one call. Either text is set, or stream and put are; position
// and step matter only with a progress callback.
struct Writer {
  void* stream;
  vCalStreamNextBytePut put;
  std::string* text;  // written to in place of the sink when set
  vCalProgressNotify progress;
  float step;
  float position;
  const char* name;  // for the log texts
};

// A null line skips the string branch even when text is set. vCal_PutALineToStream then refuses it
// before using put, which is null in that mode. The suffix marks in the log which part of the
// output failed.
uint32_t Line(Writer* w, const char* line, const char* suffix) {
  if (w->text != nullptr && line != nullptr) {
    try {
      w->text->append(line);
      w->text->append("\r\n", 2);
      return 0;
    } catch (const std::bad_alloc&) {
      WriteErrLog(2, VCAL_NO_MEMORY, w->name);
      return VCAL_NO_MEMORY;
    }
  }
  uint32_t code = vCal_PutALineToStream(w->stream, w->put, line);
  if (code != 0) {
    char text[96];
    snprintf(text, sizeof(text), "%s: (vCal_PutALineToStream) %s", w->name,
             suffix);
    WriteErrLog(2, code, text);
  }
  return code;
}

uint32_t Lines(Writer* w, const PropertyNode* p, const char* suffix) {
  for (; p != nullptr; p = p->next) {
    uint32_t code = Line(w, p->text, suffix);
    if (code != 0) return code;
  }
  return 0;
}

// Reports the current position first and advances afterwards, so the first item reports 70. A
// nonzero answer from the callback cancels the writing before the item's BEGIN line.
uint32_t Step(Writer* w) {
  if (w->progress == nullptr) return 0;
  uint32_t code = w->progress(0, 3, 4, static_cast<uint32_t>(w->position));
  if (code != 0) {
    WriteErrLog(2, code, w->name);
    return code;
  }
  w->position += w->step;
  // Items beyond the count used for the step would push the position past the range, so it stays
  // at 98.
  if (w->position > 98.0f) w->position = 98.0f;
  return 0;
}

uint32_t Items(Writer* w, const VEventNode* item, bool all, const char* begin,
               const char* end, const char* s1, const char* s2,
               const char* s3) {
  for (; item != nullptr; item = item->next) {
    // A skipped item takes no progress step either.
    if (!all && !item->usable) continue;
    uint32_t code = Step(w);
    if (code == 0) code = Line(w, begin, s1);
    if (code == 0) code = Lines(w, item->properties, s2);
    if (code == 0) code = Line(w, end, s3);
    if (code != 0) return code;
  }
  return 0;
}

uint32_t Write(ParseTreeHandle* handle, Writer* w, const char* version,
               const char* product, bool all) {
  if (w->progress != nullptr) {
    // Avoids a division by zero below; the 1 stays stored in the handle.
    if (handle->eventsKept == 0) handle->eventsKept = 1;
    // With 4 kept events the step is 7.5, and the items report 70, 77, 85 and 92 because Step
    // drops the fraction.
    w->step = 30.0f / static_cast<float>(handle->eventsKept);
    w->position = 70.0f;
  }
  // Exactly fits the 10 characters of the prefix, 69 of the name and the NUL.
  char prodid[80];
  if (product != nullptr)
    snprintf(prodid, sizeof(prodid), "PRODID:-//%.69s", product);
  // 8 characters of prefix, 31 of version and the NUL.
  char versionLine[40];
  if (version != nullptr)
    snprintf(versionLine, sizeof(versionLine), "VERSION:%.31s", version);
  for (const VCalendarNode* c = handle->firstCalendar; c != nullptr;
       c = c->next) {
    uint32_t code = Line(w, "BEGIN:VCALENDAR", "1");
    if (code == 0 && product != nullptr) code = Line(w, prodid, "1.1");
    if (code == 0) code = Lines(w, c->properties, "2");
    if (code == 0 && version != nullptr) code = Line(w, versionLine, "1.1");
    if (code == 0)
      code = Items(w, c->firstEvent, all, "BEGIN:VEVENT", "END:VEVENT", "3",
                   "4", "5");
    if (code == 0)
      code = Items(w, c->firstTodo, all, "BEGIN:VTODO", "END:VTODO", "6", "7",
                   "8");
    if (code == 0) code = Line(w, "END:VCALENDAR", "9");
    if (code != 0) return code;
  }
  return 0;
}

// The arguments of the Ex forms, each refusal logged under the form's name:
// the handle, where the text goes, the sink when one is needed, a usable
// item, a calendar.
uint32_t CheckEx(ParseTreeHandle* handle, const void* target, const char* targetText,
                 bool needsPut, vCalStreamNextBytePut put, const char* name) {
  const std::string at(name);
  if (handle == nullptr) {
    WriteErrLog(2, VCAL_NO_HANDLE, (at + "(pHandle)").c_str());
    return VCAL_NO_HANDLE;
  }
  if (target == nullptr) {
    WriteErrLog(2, VCAL_NO_STREAM, (at + targetText).c_str());
    return VCAL_NO_STREAM;
  }
  if (needsPut && put == nullptr) {
    WriteErrLog(2, VCAL_NO_PUTFUNC, (at + "(putfunc)").c_str());
    return VCAL_NO_PUTFUNC;
  }
  // Tested before Write runs, so a refused tree leaves the target untouched.
  if (!vCal_TreeHasUsableItem(handle)) {
    WriteErrLog(2, VCAL_NOT_ENDED, name);
    return VCAL_NOT_ENDED;
  }
  if (handle->firstCalendar == nullptr) {
    WriteErrLog(2, VCAL_NO_TREE, (at + "(vcalendar)").c_str());
    return VCAL_NO_TREE;
  }
  return 0;
}

}  // namespace

uint32_t vCal_ParseTreeToStreamPutEx(ParseTreeHandle* handle, void* stream,
                                     vCalStreamNextBytePut put,
                                     const char* version, const char* product,
                                     vCalProgressNotify progress) {
  static const char kName[] = "vCal_ParseTreeToStreamPutEx";
  uint32_t code = CheckEx(handle, stream, "(streamptr)", true, put, kName);
  if (code != 0) return code;
  Writer w{stream, put, nullptr, progress, 0.0f, 0.0f, kName};
  return Write(handle, &w, version, product, false);
}

uint32_t vCal_ParseTreeToStreamPut(ParseTreeHandle* handle, void* stream,
                                   vCalStreamNextBytePut put,
                                   const char* version,
                                   vCalProgressNotify progress) {
  static const char kName[] = "vCal_ParseTreeToStreamPut";
  if (handle == nullptr) {
    WriteErrLog(2, VCAL_NO_HANDLE, "vCal_ParseTreeToStreamPut(pHandle)");
    return VCAL_NO_HANDLE;
  }
  if (stream == nullptr) {
    WriteErrLog(2, VCAL_NO_STREAM, "vCal_ParseTreeToStreamPut(streamptr)");
    return VCAL_NO_STREAM;
  }
  if (put == nullptr) {
    WriteErrLog(2, VCAL_NO_PUTFUNC, "vCal_ParseTreeToStreamPut(putfunc)");
    return VCAL_NO_PUTFUNC;
  }
  if (version == nullptr || version[0] == '\0') {
    WriteErrLog(2, VCAL_BAD_VERSION_ARG, "vCal_ParseTreeToStreamPut (version)");
    return VCAL_BAD_VERSION_ARG;
  }
  if (handle->firstCalendar == nullptr) {
    WriteErrLog(2, VCAL_NO_TREE, "vCal_ParseTreeToStreamPut(vcalendar)");
    return VCAL_NO_TREE;
  }
  Writer w{stream, put, nullptr, progress, 0.0f, 0.0f, kName};
  // Passing true writes unusable items too, which is why no usable item is demanded above.
  return Write(handle, &w, version, VCAL_PRODUCT_NAME, true);
}

uint32_t vCal_ParseTreeToTextPutEx(ParseTreeHandle* handle, std::string* text,
                                   const char* version, const char* product,
                                   vCalProgressNotify progress) {
  static const char kName[] = "vCal_ParseTreeToTextPutEx";
  uint32_t code = CheckEx(handle, text, "(text)", false, nullptr, kName);
  if (code != 0) return code;
  // Null stream and put are acceptable here because CheckEx has already refused a null text.
  Writer w{nullptr, nullptr, text, progress, 0.0f, 0.0f, kName};
  return Write(handle, &w, version, product, false);
}

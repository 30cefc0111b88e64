// Byte sources and sinks over strings, and small tree builders, for the
// vCalendar tests.
#ifndef QV_TESTS_LIB_VOBJECT_VCAL_TEST_UTIL_H
#define QV_TESTS_LIB_VOBJECT_VCAL_TEST_UTIL_H

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/base/bk_date.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_reader.h"
#include "lib/vobject/vcal_writer.h"

namespace vcaltest {

// A string read byte by byte.
struct Source {
  std::string text;
  // Index of the next byte to hand out. It stops at text.size(), so calls after the end keep
  // reporting the end.
  size_t at = 0;
};

// The end is told by the return code alone, with *byte left untouched, so a byte 0xFF in the text
// arrives as plain data.
inline uint32_t NextByte(void* stream, uint8_t* byte) {
  Source* s = static_cast<Source*>(stream);
  if (s->at >= s->text.size()) return VCAL_END_OF_STREAM;
  *byte = static_cast<uint8_t>(s->text[s->at++]);
  return 0;
}

// A string written byte by byte; fails with `code` once `limit` bytes are
// written.
struct Sink {
  std::string text;
  // The largest size_t, so by default no write fails.
  size_t limit = static_cast<size_t>(-1);
  uint32_t code = VCAL_END_OF_STREAM;
};

inline uint32_t PutByte(void* stream, int byte) {
  Sink* s = static_cast<Sink*>(stream);
  // Checked before the append: with a limit of 3, three bytes are stored and the fourth call
  // fails.
  if (s->text.size() >= s->limit) return s->code;
  s->text += static_cast<char>(byte);
  return 0;
}

// Minute of a UTC date and time.
inline uint32_t Minute(uint16_t year, uint16_t month, uint16_t day,
                       uint32_t hour = 0, uint32_t minute = 0) {
  BK_DATE d;
  // Callers give months as 1 to 12; BK_DATE counts them from 0.
  BK_DateSet(&d, day, static_cast<uint16_t>(month - 1), year);
  uint16_t id = 0;
  BK_DateCalcDayId(&d, &id);
  // Day ids count from 1, so 09:00 on day 1 is minute 540.
  return (static_cast<uint32_t>(id) - 1) * 1440 + hour * 60 + minute;
}

inline char* Dup(const char* s) {
  char* out = static_cast<char*>(malloc(strlen(s) + 1));
  strcpy(out, s);
  return out;
}

// The result of one read.
struct Read {
  // Owned by this object. A test that destroys the tree itself must first set this to null, or the
  // destructor frees it again.
  ParseTreeHandle* tree = nullptr;
  char* errors = nullptr;
  char* warnings = nullptr;
  uint32_t code = 0;
  uint32_t versionFound = 0;
  char version[VCAL_VERSION_SIZE] = {0};
  explicit Read(const std::string& text) {
    Source src{text, 0};
    code = vCal_ParseTreeFromStreamGet(&tree, &src, NextByte, &errors,
                                       &warnings, nullptr, nullptr,
                                       &versionFound, version);
  }
  ~Read() {
    if (tree != nullptr) DestroyParseTree(&tree);
    free(errors);
    free(warnings);
  }
  std::string Errors() const { return errors ? errors : ""; }
  std::string Warnings() const { return warnings ? warnings : ""; }
  // A copy would hold the same pointers and free them twice.
  Read(const Read&) = delete;
  Read& operator=(const Read&) = delete;
};

// The item nodes of a list.
inline std::vector<VEventNode*> Items(VEventNode* first) {
  std::vector<VEventNode*> out;
  for (; first != nullptr; first = first->next) out.push_back(first);
  return out;
}

inline std::vector<std::string> Lines(const PropertyNode* p) {
  std::vector<std::string> out;
  // A std::string can't be built from null, so a node without text shows as a marker.
  for (; p != nullptr; p = p->next) out.push_back(p->text ? p->text : "<null>");
  return out;
}

// Returns whatever reached the sink, even when *code reports a failure.
inline std::string Write(ParseTreeHandle* tree, uint32_t* code) {
  Sink sink;
  *code = vCal_ParseTreeToStreamPutEx(tree, &sink, PutByte, "1.0",
                                      VCAL_PRODUCT_NAME, nullptr);
  return sink.text;
}

}  // namespace vcaltest

#endif

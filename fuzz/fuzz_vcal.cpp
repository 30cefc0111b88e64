// The vCalendar reader on arbitrary text: the text is read into a parse
// tree; every calendar's version and zone are read, every event and to-do
// is converted by the walkers (with their occurrence lists) and by the list
// builders, and the tree is written out again in both forms. The same
// bytes read as one text in memory must give the same code, findings and
// written text, and the writer into a text the bytes of the byte sink.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/base/bk_list.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_convert.h"
#include "lib/vobject/vcal_reader.h"
#include "lib/vobject/vcal_writer.h"

namespace {

constexpr int kMaxCalendars = 8;
constexpr int kMaxItems = 64;
// PutByte accepts a byte while the text is shorter than this, so a text can reach exactly 1048576
// bytes and the next byte is refused.
constexpr size_t kMaxOutput = 1u << 20;

void Fail(const char* what) {
  fprintf(stderr, "fuzz_vcal: %s\n", what);
  abort();
}

struct Source {
  const uint8_t* data;
  size_t size;
  size_t at;
};

uint32_t NextByte(void* stream, uint8_t* byte) {
  Source* s = static_cast<Source*>(stream);
  // At the end the byte is left untouched and the position stays put, so further calls give the
  // same end code.
  if (s->at >= s->size) return VCAL_END_OF_STREAM;
  *byte = s->data[s->at++];
  return 0;
}

// Writing stops (with the end code) once the text grows past a bound.
uint32_t PutByte(void* stream, int byte) {
  std::string* s = static_cast<std::string*>(stream);
  if (s->size() >= kMaxOutput) return VCAL_END_OF_STREAM;
  s->push_back(static_cast<char>(byte));
  return 0;
}

void Occurrences(const PropertyParam* param) {
  uint32_t flag = 0;
  BK_LIST times = nullptr;
  vCal_GetRecurDateList(param, &flag, &times);
  // The list is destroyed whenever one was handed out, without looking at the return code.
  if (times != nullptr) BK_ListDestroy(&times);
  vCal_RecurStartMinute(param);
}

void WalkItems(VCalendarNode* calendar, bool todo) {
  // Zeroed because the release after the loop also runs when the first get fails, possibly with
  // nothing filled in.
  PropertyParam param{};
  VEventNode* item = nullptr;
  const int32_t fallback = -300;
  uint32_t rc = todo ? vCal_GetFirstTodo(calendar, &param, &fallback, &item)
                     : vCal_GetFirstEvent(calendar, &param, &fallback, &item);
  for (int n = 0; rc == 0 && n < kMaxItems; ++n) {
    Occurrences(&param);
    vCal_ReleasePropertyParam(&param);
    rc = todo ? vCal_GetNextTodo(calendar, &param, &fallback, &item)
              : vCal_GetNextEvent(calendar, &param, &fallback, &item);
  }
  // When the loop stops at kMaxItems, param holds an item that was fetched but not yet released.
  // After a failed step this is a second release in a row, so releasing must be repeatable.
  vCal_ReleasePropertyParam(&param);
}

void ListItems(VCalendarNode* calendar, bool todo) {
  BK_LIST list = nullptr;
  uint32_t count = 0;
  if (todo)
    vCal_CreateTodoPropertyParamHList(calendar, &list, nullptr, 30, &count);
  else
    vCal_CreateEventPropertyParamHList(calendar, &list, nullptr, 30, &count);
  // The count must stay within 25 although 30 is passed to the builders.
  if (count > 25) Fail("list longer than its bound");
  if (list == nullptr) return;
  uint16_t id = 0;
  PropertyParam param;
  // What an entry holds is released through the copy read into param, before the list itself is
  // destroyed.
  for (uint32_t c = BK_ListGetFirst(list, &id, &param); c == 0;
       c = BK_ListGetNext(list, &id, &param))
    vCal_ReleasePropertyParam(&param);
  BK_ListDestroy(&list);
}

// What a read hands out: its code, version, finding texts and the tree
// written (or nothing).
std::string Outcome(uint32_t rc, uint32_t found, const char* version, const char* errors,
                    const char* warnings, ParseTreeHandle* tree) {
  // The version is measured with a bound, so a missing NUL cannot carry the read past its array.
  // Code 0, 2 found and version 1.0 give the line "0/2/1.0".
  std::string out = std::to_string(rc) + "/" + std::to_string(found) + "/" +
                    std::string(version, strnlen(version, VCAL_VERSION_SIZE)) + "\n";
  // A dash stands for no text at all, so null and an empty text compare as different outcomes.
  out += errors != nullptr ? errors : "-";
  out += "\n";
  out += warnings != nullptr ? warnings : "-";
  out += "\n";
  if (tree != nullptr) {
    out += std::to_string(tree->eventsRead) + "/" + std::to_string(tree->eventsKept) + "/" +
           std::to_string(tree->todosRead) + "/" + std::to_string(tree->todosKept) + "\n";
    std::string bytes;
    const uint32_t code = vCal_ParseTreeToStreamPutEx(tree, &bytes, PutByte, "1.0", "fuzz",
                                                      nullptr);
    std::string text;
    // A byte text that reached the bound may have been cut by PutByte, while the text writer has
    // no such limit, so the two are compared only below it. Both the code and the bytes must
    // agree.
    if (bytes.size() < kMaxOutput &&
        (vCal_ParseTreeToTextPutEx(tree, &text, "1.0", "fuzz", nullptr) != code ||
         text != bytes))
      Fail("the text writer wrote otherwise than the byte sink");
    out += bytes;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string inMemory;
  {
    // This first read is finished and its tree destroyed before the second begins; only the
    // outcome string is kept for the comparison.
    ParseTreeHandle* tree = nullptr;
    char *errors = nullptr, *warnings = nullptr;
    uint32_t found = 0;
    char version[VCAL_VERSION_SIZE] = {0};
    uint32_t rc = vCal_ParseTreeFromTextGet(&tree, reinterpret_cast<const char*>(data), size,
                                            &errors, &warnings, nullptr, nullptr, &found,
                                            version);
    inMemory = Outcome(rc, found, version, errors, warnings, tree);
    free(errors);
    free(warnings);
    if (tree != nullptr) DestroyParseTree(&tree);
  }
  Source source{data, size, 0};
  ParseTreeHandle* tree = nullptr;
  char* errors = nullptr;
  char* warnings = nullptr;
  uint32_t found = 0;
  char version[VCAL_VERSION_SIZE] = {0};
  uint32_t rc = vCal_ParseTreeFromStreamGet(&tree, &source, NextByte, &errors, &warnings,
                                            nullptr, nullptr, &found, version);
  // Outcome writes the tree but does not destroy it, so the same tree can be walked below.
  if (Outcome(rc, found, version, errors, warnings, tree) != inMemory)
    Fail("the text in memory read otherwise than the byte source");
  free(errors);
  free(warnings);
  if (tree == nullptr) return 0;
  // Besides 0, these three codes may come with a tree; with any other code the tree should have
  // been withheld.
  if (rc != 0 && rc != VCAL_HAS_ERRORS && rc != VCAL_CANNOT_RECOVER && rc != VCAL_ENDED_INSIDE)
    Fail("a tree handed out with a refusing code");

  VCalendarNode* calendar = nullptr;
  uint32_t step = vCal_GetFirstCalendar(tree, &calendar);
  for (int n = 0; step == 0 && n < kMaxCalendars; ++n) {
    char text[VCAL_VERSION_SIZE + 8];
    uint32_t has = 0;
    vCal_GetThisCalendarVersion(calendar, text, sizeof text, &has);
    char* daylight = nullptr;
    int32_t offset = 0;
    // The daylight text is the caller's to free; it stays null if none is given, which free
    // accepts.
    GetDayLightTZ(calendar->properties, &daylight, &offset);
    free(daylight);
    WalkItems(calendar, false);
    WalkItems(calendar, true);
    ListItems(calendar, false);
    ListItems(calendar, true);
    step = vCal_GetNextCalendar(tree, &calendar);
  }

  std::string out;
  vCal_ParseTreeToStreamPutEx(tree, &out, PutByte, "1.0", "fuzz", nullptr);
  // PutByte measures the whole string, so without clearing it the second form would get only what
  // the first left of the bound.
  out.clear();
  vCal_ParseTreeToStreamPut(tree, &out, PutByte, "1.0", nullptr);
  DestroyParseTree(&tree);
  return 0;
}

// vCalendar text in the program's character set.
#include "lib/vobject/vcal_charset.h"

#include <cstring>
#include <string>

#include "lib/vobject/vcal_reader.h"
#include "lib/vobject/vcal_text.h"
#include "lib/vobject/vcal_writer.h"
#include "lib/vobject/vlatin1.h"

namespace {

// What a line says about its character set, which decides the conversion below: kUtf8 converts
// without a test, kNone lets the calendar's origin and the text itself decide, kOther leaves the
// text alone.
enum class Charset { kNone, kUtf8, kOther };

// The CHARSET parameter of a line (the parameters before the first ':').
Charset LineCharset(const char* line) {
  const char* v = nullptr;
  const char* end = nullptr;
  if (!vCal_FindParameter(line, "CHARSET", &v, &end)) return Charset::kNone;
  std::string value;
  while (v != nullptr && v < end && *v != ';' && *v != ' ' && *v != '\t')
    value += vCal_Upper(*v++);
  // A CHARSET parameter with an empty value ends up as kOther, so the text is left unchanged.
  return value == "UTF-8" || value == "UTF8" ? Charset::kUtf8 : Charset::kOther;
}

}  // namespace

bool vCal_CalendarFromOtherProgram(const VCalendarNode* calendar) {
  static const char kOurs[] = "-//" VCAL_PRODUCT_NAME;
  if (calendar == nullptr) return false;
  for (const PropertyNode* p = calendar->properties; p != nullptr; p = p->next) {
    if (p->id != VCAL_P_PRODID || p->text == nullptr) continue;
    const char* value = strchr(p->text, ':');
    if (value == nullptr) continue;
    ++value;
    while (*value == ' ' || *value == '\t') ++value;
    const size_t n = strlen(kOurs);
    // The name must end right here: a PRODID that merely begins with ours belongs to another
    // program. The first PRODID line with a colon settles the answer.
    return !(strncmp(value, kOurs, n) == 0 &&
             (value[n] == '\0' || value[n] == '\r' || value[n] == '\n'));
  }
  return true;
}

void vCal_TextInProgramCharset(char* text, const char* line,
                               bool otherProgram) {
  if (text == nullptr || line == nullptr) return;
  switch (LineCharset(line)) {
    case Charset::kUtf8:
      VLIB_utf8ToLatin1(text);
      break;
    case Charset::kNone:
      // A Latin-1 text holding a lone byte E9 is not valid UTF-8 and stays as it is.
      if (otherProgram && VLIB_isUtf8(text)) VLIB_utf8ToLatin1(text);
      break;
    case Charset::kOther:
      break;
  }
}

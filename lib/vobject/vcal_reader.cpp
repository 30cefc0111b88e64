// The vCalendar reader: calendars, their properties and their VEVENT and
// VTODO items from a byte source into a parse tree.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/base/bk_date.h"
#include "lib/base/errlog.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_arena.h"
#include "lib/vobject/vcal_charset.h"
#include "lib/vobject/vcal_early.h"
#include "lib/vobject/vcal_internal.h"
#include "lib/vobject/vcal_nottaken.h"
#include "lib/vobject/vcal_plain_line.h"
#include "lib/vobject/vcal_reader.h"
#include "lib/vobject/vcal_text.h"
#include "lib/vobject/vcal_validate.h"

namespace {

struct Reader {
  void* stream;
  vCalStreamNextByteGet next;
  // A whole text in memory, read in place of the byte source when set.
  vCalTextCursor* text;
  std::string lineScratch;  // the line reader's buffer, kept between lines
  vCalLineSource lineSource;  // where the last line lies in a text in memory
  uint32_t lookahead;
  uint32_t lineNumber;
  char* errors;
  char* warnings;
  uint32_t errorCount;
  vCalProgressNotify progress;
  float step;
  float value;
  char message[VCAL_MSG_SIZE];
  // The first error met inside the item being read: the finding's code
  // (property id or structure code), its text and the property line.
  uint32_t otherVersions;  // calendars passed over for their VERSION
  char otherVersion[VCAL_VERSION_SIZE];  // the VERSION of the last of them
  bool itemErrorSeen;
  uint32_t itemErrorCode;
  std::string itemError;
  std::string itemErrorLine;
  // Why each line left out of the item being read was left out; listed
  // when the item is kept.
  std::vector<std::string> itemLeftOut;
  // The tree's block memory, where lines and nodes are cut from (null when
  // a single item is read: then they are malloc'd).
  vCalArena* arena;
};

// Any code of the warning class: the finding of a line left out of an item
// that is kept is a warning, whatever the property.
constexpr uint32_t kWarning = VCAL_F_UNKNOWN_PROP;

void Bump(uint16_t* counter) {
  if (*counter < 0xFFFF) ++*counter;
}

// Read for every line but a plain one of a text in memory with room for it
// in the current block: kept out of line, so that the callers' loops carry
// only the quick path.
__attribute__((noinline)) uint32_t ReadAnyLine(Reader* r, char** line) {
  uint32_t code = vCal_GetALineFrom(r->stream, r->next, r->text, line, &r->lookahead,
                                    &r->lineNumber, &r->lineScratch, r->arena, &r->lineSource);
  if (code == VCAL_END_OF_STREAM && *line != nullptr) return 0;
  if (code == 0 && *line == nullptr) {
    WriteErrLog(2, VCAL_NO_LINE, "vCal_ParseTreeFromStreamGet: vCal_GetALineFromStream 1");
    return VCAL_NO_LINE;
  }
  return code;
}

// The next logical line; 0x1760B when there is none. A line cut off by the
// end of the source is handed out first; the end comes with the next call.
inline uint32_t Read(Reader* r, char** line) {
  if (r->text != nullptr && r->arena != nullptr && r->lookahead == 0 &&
      vCal_TakePlainLineInRoom(r->text, r->arena, line, &r->lineNumber, &r->lineSource))
    return 0;
  return ReadAnyLine(r, line);
}

// False when the line cannot be a BEGIN or END line (its first letter after
// blanks is neither B nor E): most property lines are told so at once.
inline bool MayBeginOrEnd(const char* line) {
  while (*line == ' ' || *line == '\t') ++line;
  const char c = vCal_Upper(*line);
  return c == 'B' || c == 'E';
}

// The BEGIN and END lines as writers write them, upper case, no blanks, CR LF
// (the line reader ends every broken line so): told apart by a few compares
// where the keyword matches and the line's form check would each walk the
// line again. kOther for any other line, which those then read.
enum class Form : uint8_t {
  kOther, kBeginEvent, kEndEvent, kBeginTodo, kEndTodo, kBeginCalendar, kEndCalendar
};

inline bool Same(const char* line, const char* text) {
  while (*text != '\0' && *line == *text) ++line, ++text;
  return *line == *text;
}

inline Form ExactForm(const char* line) {
  const char* rest = nullptr;
  bool begin = false;
  if (line[0] == 'B' && line[1] == 'E' && line[2] == 'G' &&
      line[3] == 'I' && line[4] == 'N' && line[5] == ':' && line[6] == 'V') {
    rest = line + 7;
    begin = true;
  } else if (line[0] == 'E' && line[1] == 'N' && line[2] == 'D' && line[3] == ':' &&
             line[4] == 'V') {
    rest = line + 5;
  } else {
    return Form::kOther;
  }
  switch (rest[0]) {
    case 'E':
      if (Same(rest, "EVENT\r\n")) return begin ? Form::kBeginEvent : Form::kEndEvent;
      break;
    case 'T':
      if (Same(rest, "TODO\r\n")) return begin ? Form::kBeginTodo : Form::kEndTodo;
      break;
    case 'C':
      if (Same(rest, "CALENDAR\r\n")) return begin ? Form::kBeginCalendar : Form::kEndCalendar;
      break;
    default:
      break;
  }
  return Form::kOther;
}

// A line read and not kept.
void Drop(Reader* r, char* line) {
  if (r->arena != nullptr) vCal_ArenaGiveBack(r->arena, line);
  else free(line);
}

// The property node of a line, null for a line of no known property;
// *valuePos: where its value begins when worked out (else 0).
inline uint32_t NewProperty(Reader* r, char* line, PropertyNode** node, uint32_t* valuePos) {
  if (r->arena == nullptr || r->lineSource.readable == 0)
    return vCal_PropertyFromLineIn(r->arena, node, line, vCal_PropertyNames, &r->lineSource,
                                   valuePos);
  *node = nullptr;
  const uint16_t id = vCal_FindPropertyIdOfLine(line, r->lineSource, valuePos);
  if (id == 0) return 0;
  *node = static_cast<PropertyNode*>(vCal_ArenaNode(r->arena, sizeof(PropertyNode)));
  if (*node == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, "vCal_GetPropertyFromLine (vCal_CreatePropertyNode)");
    return VCAL_NO_MEMORY;
  }
  (*node)->id = id;
  (*node)->text = line;
  return 0;
}

uint32_t NewItem(Reader* r, bool todo, VEventNode** item) {
  if (r->arena == nullptr)
    return todo ? vCal_CreateVTodoNode(item) : vCal_CreateVEventNode(item);
  *item = static_cast<VEventNode*>(vCal_ArenaNode(r->arena, sizeof(VEventNode)));
  if (*item == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, todo ? "vCal_CreateVTodoNode (malloc)"
                                        : "vCal_CreateVEventNode (malloc)");
    return VCAL_NO_MEMORY;
  }
  (*item)->usable = 1;
  return 0;
}

uint32_t Note(Reader* r, uint32_t code, const char* message) {
  uint32_t before = r->errorCount;
  uint32_t rc = vCal_AppendFinding(&r->errors, &r->warnings, code, message,
                                   &r->errorCount);
  if (r->errorCount != before && !r->itemErrorSeen) {
    r->itemErrorSeen = true;
    r->itemErrorCode = code;
    r->itemError = message;
  }
  return rc;
}

std::string PropertyName(const std::string& line) {
  size_t n = 0;
  while (n < line.size() && line[n] != ':' && line[n] != ';' &&
         line[n] != '\r' && line[n] != '\n')
    ++n;
  return line.substr(0, n);
}

// The year of the first date-time token of a property line, 0 for none.
int YearOf(const std::string& line) {
  size_t colon = line.find(':');
  if (colon == std::string::npos) return 0;
  size_t i = colon + 1;
  while (i < line.size() && !vCal_IsDigit(line[i]) && line[i] != '\r') ++i;
  if (i + 4 > line.size()) return 0;
  int year = 0;
  for (size_t k = i; k < i + 4; ++k) {
    if (!vCal_IsDigit(line[k])) return 0;
    year = year * 10 + (line[k] - '0');
  }
  return year;
}

// Why the reader dropped an item, in words a user understands.
std::string DropReason(const Reader& r) {
  const std::string& m = r.itemError;
  std::string name = PropertyName(r.itemErrorLine);
  auto has = [&m](const char* text) { return m.find(text) != std::string::npos; };
  if (r.itemErrorCode == VCAL_F_TIMES) return "no start time";
  if (r.itemErrorCode == VCAL_F_MISPLACED)
    return "holds properties that belong to the calendar";
  if (has("outside of system range")) {
    int year = YearOf(r.itemErrorLine);
    bool start = r.itemErrorCode == VCAL_P_DTSTART;
    if (year != 0 && year < 1991)
      return start ? "starts before 1991" : name + " lies before 1991";
    if (year > 2037)
      return start ? "starts after 2037" : name + " lies after 2037";
    return name + " lies outside 1991-2037";
  }
  if (has("duplicate property")) return name + " is given twice";
  if (has("recurrence rule")) return "its repeat rule (" + name + ") is not understood";
  if (has("misplaced ':'")) return "its " + name + " line is broken (no ':')";
  if (has("Date or Time") || has("missing Date"))
    return "its " + name + " date or time is not valid";
  if (has("Run Time")) return "its alarm time is not valid";
  if (has("TimeZone")) return "its time zone is not valid";
  if (!name.empty()) return "its " + name + " value is not valid";
  return "it could not be read";
}

// An item the reader does not keep goes into the tree's list.
uint32_t Dropped(ParseTreeHandle* handle, const VEventNode* item,
                 uint32_t line, bool todo, const std::string& reason) {
  char* summary = vCal_ItemSummary(item);
  if (summary == nullptr) return VCAL_NO_MEMORY;
  uint32_t code = vCal_AddNotTaken(&handle->notTaken, line,
                                   todo ? VCAL_ITEM_TODO : VCAL_ITEM_EVENT,
                                   summary, reason.c_str());
  free(summary);
  return code;
}

// The lines left out of an item that is kept go into the tree's list, with
// the item's line and summary, marked as values lost from a kept item.
uint32_t ListLeftOut(const Reader* r, ParseTreeHandle* handle, const VEventNode* item,
                     uint32_t line, bool todo) {
  if (r->itemLeftOut.empty()) return 0;
  char* summary = vCal_ItemSummary(item);
  if (summary == nullptr) return VCAL_NO_MEMORY;
  uint32_t code = 0;
  for (const std::string& reason : r->itemLeftOut) {
    code = vCal_AddDroppedValue(&handle->notTaken, line,
                                todo ? VCAL_ITEM_TODO : VCAL_ITEM_EVENT, summary,
                                reason.c_str());
    if (code != 0) break;
  }
  free(summary);
  return code;
}

uint32_t NoteNumber(Reader* r, uint32_t code, uint32_t number) {
  char message[VCAL_MSG_SIZE];
  vCal_Finding(message, number, r->lineNumber);
  return Note(r, code, message);
}

uint32_t Report(Reader* r) {
  if (r->progress == nullptr) return 0;
  uint32_t code = r->progress(0, 3, 1, static_cast<uint32_t>(r->value));
  if (code != 0) WriteErrLog(2, code, "vCal_ParseTreeFromStreamGet");
  return code;
}

uint32_t CheckForm(Reader* r, const char* line, uint32_t code) {
  if (vCal_CheckBeginEndLine(line, r->message, r->lineNumber)) return 0;
  return Note(r, code, r->message);
}

// The rest of a component whose BEGIN line was just read, up to its own END
// line (nested components included). With a handle, it is listed as not
// taken (kind 0: neither VEVENT nor VTODO) with its SUMMARY, if any.
uint32_t SkipComponent(Reader* r, ParseTreeHandle* handle, uint32_t begin,
                       uint16_t kind, const char* reason) {
  int depth = 0;
  VEventNode item{};
  for (;;) {
    char* line = nullptr;
    uint32_t code = Read(r, &line);
    if (code != 0) {
      vCal_DestroyPropertyList(&item.properties);
      return code;
    }
    if (vCal_MatchKeyword(line, "BEGIN", nullptr)) {
      ++depth;
      Drop(r, line);
      continue;
    }
    if (vCal_MatchKeyword(line, "END", nullptr)) {
      Drop(r, line);
      if (depth-- > 0) continue;
      code = 0;
      if (handle != nullptr) {
        char* summary = vCal_ItemSummary(&item);
        code = summary == nullptr
                   ? VCAL_NO_MEMORY
                   : vCal_AddNotTaken(&handle->notTaken, begin, kind, summary, reason);
        free(summary);
      }
      vCal_DestroyPropertyList(&item.properties);
      return code;
    }
    PropertyNode* node = nullptr;
    if (depth == 0 && item.properties == nullptr &&
        vCal_MatchKeyword(line, "SUMMARY", nullptr)) {
      code = vCal_PropertyFromLineIn(r->arena, &node, line, vCal_PropertyNames);
      if (code != 0) {
        Drop(r, line);
        return code;
      }
    }
    if (node != nullptr) item.properties = node;  // the node took the line
    else Drop(r, line);
  }
}

// ReadItem's answer for an item closed by another END line (END:VTODO in a
// VEVENT, END:VCALENDAR): the item is handed out to be listed, not kept.
constexpr uint32_t kWrongEnd = 0xFFFF0001u;

// A date line refused only because its year lies before 1991: held back
// until the item's end, when a yearly rule may move it into range.
struct EarlyDate {
  PropertyNode* node;
  std::string message;
  uint32_t lineNumber;
};

bool IsEarlyDate(const PropertyNode* node, const char* message) {
  switch (node->id) {
    case VCAL_P_DTSTART: case VCAL_P_DTEND: case VCAL_P_DUE:
    case VCAL_P_AALARM: case VCAL_P_DALARM:
      break;
    default:
      return false;
  }
  const int year = YearOf(node->text);
  return strstr(message, "outside of system range") != nullptr && year != 0 && year < 1991;
}

// At the item's end: the held-back date lines are checked again after a
// yearly rule moved them; what still does not fit is noted as it would have
// been when read.
uint32_t SettleEarlyDates(Reader* r, VEventNode* item, const std::vector<EarlyDate>& early) {
  if (early.empty()) return 0;
  uint32_t code = 0;
  const bool moved = vCal_MoveYearlyItemIntoRange(item, &code, r->arena);
  if (code != 0) return code;
  for (const EarlyDate& e : early) {
    const char* message = e.message.c_str();
    if (moved) {
      const bool alarm = e.node->id == VCAL_P_AALARM || e.node->id == VCAL_P_DALARM;
      const uint32_t ok = alarm ? vCal_CheckAlarm(e.node->text, r->message, e.lineNumber)
                                : vCal_CheckDateTime(e.node->text, r->message, e.lineNumber);
      if (ok) continue;
      message = r->message;
    }
    item->present.slot[VCAL_S_INVALID] = 1;
    const bool first = !r->itemErrorSeen;
    std::string text = message;  // Note may be handed r->message itself
    code = Note(r, e.node->id, text.c_str());
    if (first && r->itemErrorSeen) r->itemErrorLine = e.node->text;
    if (code != 0) return code;
  }
  return 0;
}

// A DTSTART, DTEND or DUE written as a date without a time (20071129), as
// phones and PIMs write all-day items, is completed into a local date-time
// before it is checked: a start at the day's first minute; an event's end
// at the midnight after the day, the date naming the item's last day (one
// date written twice is one day); a due date, and a to-do's end, at the
// day's last minute. The item's dateOnly notes which lines were completed.
// A date that does not exist is completed with T000000 all the same, and
// the check that follows refuses it as it would any bad date.
// valuePos: the value's position when known (else 0); set to 0 when the
// text is replaced.
// arena: the tree's block memory, where the completed text is kept (null:
// the text is malloc'd).
uint32_t CompleteDateOnly(vCalArena* arena, VEventNode* item, PropertyNode* node, bool todo,
                          uint32_t* valuePos) {
  uint8_t bit = 0;
  switch (node->id) {
    case VCAL_P_DTSTART: bit = VCAL_DATE_ONLY_START; break;
    case VCAL_P_DTEND: bit = VCAL_DATE_ONLY_END; break;
    case VCAL_P_DUE: bit = VCAL_DATE_ONLY_DUE; break;
    default: return 0;
  }
  const char* text = node->text;
  uint32_t pos = *valuePos;
  if (text == nullptr || (pos == 0 && !vCal_FindValue(text, &pos))) return 0;
  while (text[pos] == ' ' || text[pos] == '\t') ++pos;
  for (uint32_t i = 0; i < 8; ++i)
    if (!vCal_IsDigit(text[pos + i])) return 0;
  if (!vCal_IsLineEnd(text[pos + 8])) return 0;

  std::string date(text + pos, 8);
  std::string time = "T000000";
  if (bit == VCAL_DATE_ONLY_DUE || (bit == VCAL_DATE_ONLY_END && todo)) {
    time = "T235900";
  } else if (bit == VCAL_DATE_ONLY_END) {
    const uint16_t year = static_cast<uint16_t>(std::stoi(date.substr(0, 4)));
    const uint16_t month = static_cast<uint16_t>(std::stoi(date.substr(4, 2)));
    const uint16_t day = static_cast<uint16_t>(std::stoi(date.substr(6, 2)));
    BK_DATE d;
    uint16_t y = 0, m = 0, dd = 0;
    if (month >= 1 && BK_DateSet(&d, day, static_cast<uint16_t>(month - 1), year) == 0 &&
        BK_DateSetToNextDay(&d) == 0 && BK_DateGet(&d, &dd, &m, &y) == 0) {
      char next[16];
      snprintf(next, sizeof(next), "%04u%02u%02u", static_cast<unsigned>(y) % 10000u,
               static_cast<unsigned>(m + 1) % 100u, static_cast<unsigned>(dd) % 100u);
      date = next;
    }
  }
  std::string completed(text, pos);
  completed += date + time + (text + pos + 8);
  char* copy = arena != nullptr ? vCal_ArenaText(arena, completed.data(), completed.size())
                                 : static_cast<char*>(malloc(completed.size() + 1));
  if (copy == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, "vCal_ParseTreeFromStreamGet: (date without time)");
    return VCAL_NO_MEMORY;
  }
  if (arena != nullptr) {
    // The line it replaces stays in the block memory until the tree goes.
    node->text = copy;
  } else {
    memcpy(copy, completed.c_str(), completed.size() + 1);
    vCal_ReplacePropertyText(node, copy);
  }
  *valuePos = 0;
  item->dateOnly |= bit;
  return 0;
}

// Lines that say when an item happens: without one of them the item would
// be made at other times than the text gives, so a fault in one of them
// still refuses the whole item.
bool GivesTheTimes(uint16_t id) {
  switch (id) {
    case VCAL_P_DTSTART: case VCAL_P_DTEND: case VCAL_P_DUE:
    case VCAL_P_RRULE: case VCAL_P_EXRULE: case VCAL_P_RDATE: case VCAL_P_EXDATE:
      return true;
    default:
      return false;
  }
}

// A refused line that the item can do without: the reason it is left out,
// or "" when the item is refused for it (the finding is in r->message). A
// line without its ':' is left out unless it gives the item's times; a
// STATUS word outside the listed ones leaves the status at its default; so
// does a bad value of a property whose faults are only warnings (DCREATED,
// RNUM), which the item kept would otherwise fail on when it is made.
// A property given twice, and a calendar's property inside an item (which
// refuses the item whatever its value), stay as the checks decide.
std::string LeftOutReason(const Reader& r, const PropertyNode* node,
                          uint32_t lineNumber) {
  if (GivesTheTimes(node->id)) return "";
  const uint32_t slot = vCal_SlotOf(node->id);
  if (node->id == VCAL_P_VERSION || (slot >= VCAL_S_DAYLIGHT && slot <= VCAL_S_VERSION))
    return "";
  const std::string name = PropertyName(node->text);
  char colon[VCAL_MSG_SIZE];
  vCal_Finding(colon, VCAL_M_COLON, lineNumber);
  if (strcmp(r.message, colon) == 0)
    return "its " + name + " line is broken (no ':') and was left out";
  char twice[VCAL_MSG_SIZE];
  vCal_Finding(twice, VCAL_M_DUPLICATE, lineNumber);
  if (strcmp(r.message, twice) == 0) return "";
  if (vCal_IsWarningCode(node->id)) return "its " + name + " value is not valid and was left out";
  if (node->id != VCAL_P_STATUS) return "";
  uint32_t pos = 0;
  vCal_FindValue(node->text, &pos);
  std::string value;
  for (const char* c = node->text + pos; !vCal_IsLineEnd(*c) && value.size() < 40; ++c)
    value += *c;
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
  return "its STATUS value " + value + " is not known and was left out";
}

// Reads one item after its BEGIN line. todo: VTODO instead of VEVENT.
// *calendarEnded: the item was cut off by END:VCALENDAR.
uint32_t ReadItem(Reader* r, bool todo, VEventNode** out,
                  bool* calendarEnded = nullptr) {
  const char* kind = todo ? "VTODO" : "VEVENT";
  uint32_t form = todo ? VCAL_F_VTODO : VCAL_F_VEVENT;
  *out = nullptr;
  VEventNode* item = nullptr;
  char* line = nullptr;
  uint32_t code = Read(r, &line);
  if (code == 0)
    code = NewItem(r, todo, &item);
  PropertyNode** link = item != nullptr ? &item->properties : nullptr;
  std::vector<EarlyDate> early;
  const Form ownEnd = todo ? Form::kEndTodo : Form::kEndEvent;
  while (code == 0) {
    if (ExactForm(line) == ownEnd) {
      Drop(r, line);
      code = SettleEarlyDates(r, item, early);
      if (code != 0) {
        line = nullptr;
        break;
      }
      *out = item;
      return 0;
    }
    if (MayBeginOrEnd(line) && (vCal_MatchKeyword(line, "BEGIN", nullptr) ||
        vCal_MatchKeyword(line, "END", nullptr))) {
      if (vCal_MatchKeyword(line, "END", kind)) {
        code = CheckForm(r, line, form);
        Drop(r, line);
        line = nullptr;
        if (code == 0) code = SettleEarlyDates(r, item, early);
        if (code != 0) break;
        *out = item;
        return 0;
      }
      if (vCal_MatchKeyword(line, "BEGIN", nullptr)) {
        // A component inside the item (VALARM, as iCalendar writes it) is
        // passed over with a warning; the item goes on.
        Drop(r, line);
        line = nullptr;
        code = NoteNumber(r, VCAL_F_UNKNOWN_PROP, VCAL_M_UNKNOWN_PROP);
        if (code == 0) code = SkipComponent(r, nullptr, 0, 0, nullptr);
        if (code == 0) code = Read(r, &line);
        continue;
      }
      bool calendar = vCal_MatchKeyword(line, "END", "VCALENDAR");
      Drop(r, line);
      line = nullptr;
      code = NoteNumber(r, VCAL_F_NO_RECOVERY,
                        todo ? VCAL_M_END_VTODO : VCAL_M_END_VEVENT);
      if (code != 0) break;
      if (calendarEnded == nullptr) {
        code = NoteNumber(r, VCAL_F_NO_RECOVERY, VCAL_M_NO_RECOVERY);
        if (code == 0) code = VCAL_CANNOT_RECOVER;
        break;
      }
      // The item ends here without its own END line: it is listed, and the
      // read goes on after it.
      *calendarEnded = calendar;
      *out = item;
      return kWrongEnd;
    }
    Bump(&item->lineCount);
    PropertyNode* node = nullptr;
    uint32_t valuePos = 0;
    code = NewProperty(r, line, &node, &valuePos);
    if (code != 0) break;
    if (node != nullptr) {
      line = nullptr;  // the node took the line over
      code = CompleteDateOnly(r->arena, item, node, todo, &valuePos);
      if (code != 0) {
        *link = node;
        break;
      }
      const uint32_t invalid = item->present.slot[VCAL_S_INVALID];
      const uint32_t slot = vCal_SlotOf(node->id);
      const uint32_t had = slot != 0 ? item->present.slot[slot] : 0;
      if (!vCal_ValidatePropertyAt(node, &item->present, r->message, r->lineNumber,
                                   valuePos)) {
        const std::string leftOut = LeftOutReason(*r, node, r->lineNumber);
        if (!leftOut.empty()) {
          // The item goes on without this line: as if it had not been there.
          item->present.slot[VCAL_S_INVALID] = invalid;
          if (slot != 0) item->present.slot[slot] = had;
          const std::string finding = r->message;
          code = Note(r, kWarning, finding.c_str());
          r->itemLeftOut.push_back(leftOut);
          vCal_DestroyPropertyList(&node);
          if (code == 0) code = Read(r, &line);
          continue;
        }
        if (IsEarlyDate(node, r->message)) {
          item->present.slot[VCAL_S_INVALID] = invalid;
          early.push_back({node, r->message, r->lineNumber});
          *link = node;
          link = &node->next;
          line = nullptr;
          code = Read(r, &line);
          continue;
        }
        bool first = !r->itemErrorSeen;
        code = Note(r, node->id, r->message);
        if (first && r->itemErrorSeen) r->itemErrorLine = node->text;
      }
      *link = node;
      link = &node->next;
    } else {
      if (!vCal_IsBlankLine(line))
        code = NoteNumber(r, VCAL_F_UNKNOWN_PROP, VCAL_M_UNKNOWN_PROP);
      Drop(r, line);
    }
    line = nullptr;
    if (code == 0) code = Read(r, &line);
  }
  Drop(r, line);
  if (item != nullptr) {
    vCal_DestroyPropertyList(&item->properties);
    vCal_FreeUnlessArena(item);
  }
  return code;
}

// Calendar properties up to the first BEGIN or END line, handed back in
// *term.
uint32_t ReadCalendarProperties(Reader* r, VCalendarNode* calendar,
                                uint32_t* versionFound, char* version,
                                char** term) {
  PropertyNode** link = &calendar->properties;
  for (;;) {
    char* line = nullptr;
    uint32_t code = Read(r, &line);
    if (code != 0) return code;
    if (MayBeginOrEnd(line) && (vCal_MatchKeyword(line, "BEGIN", nullptr) ||
        vCal_MatchKeyword(line, "END", nullptr))) {
      *term = line;
      return 0;
    }
    PropertyNode* node = nullptr;
    code = vCal_PropertyFromLineIn(r->arena, &node, line, vCal_PropertyNames);
    if (code != 0) {
      Drop(r, line);
      return code;
    }
    if (node == nullptr) {
      if (!vCal_IsBlankLine(line))
        code = NoteNumber(r, VCAL_F_UNKNOWN_PROP, VCAL_M_UNKNOWN_PROP);
      Drop(r, line);
      if (code != 0) return code;
      continue;
    }
    *link = node;
    link = &node->next;
    r->message[0] = '\0';
    if (node->id == VCAL_P_VERSION) {
      calendar->present.slot[VCAL_S_VERSION] = 1;
      char value[VCAL_VERSION_SIZE] = "";
      uint32_t check = vCal_CheckVersion(node->text, r->message, r->lineNumber,
                                         value);
      if (check != 0) {
        Note(r, VCAL_P_VERSION, r->message);
        memcpy(version, value, VCAL_VERSION_SIZE);
        *versionFound = 0;
        return check;
      }
      if (r->message[0] != '\0') {
        calendar->present.slot[VCAL_S_VERSION] = 0;
        *versionFound = 0;
        code = Note(r, VCAL_P_VERSION, r->message);
      } else {
        memcpy(version, value, VCAL_VERSION_SIZE);
        *versionFound = 1;
      }
    } else {
      vCal_ValidateProperty(node, &calendar->present, r->message,
                            r->lineNumber);
      if (r->message[0] != '\0') code = Note(r, node->id, r->message);
    }
    if (code != 0) return code;
  }
}

// The items of a calendar, starting with the line that ended its
// properties, up to END:VCALENDAR.
uint32_t ReadItems(Reader* r, ParseTreeHandle* handle, VCalendarNode* calendar,
                   char* line) {
  VEventNode** events = &calendar->firstEvent;
  VEventNode** todos = &calendar->firstTodo;
  const uint8_t otherProgram = vCal_CalendarFromOtherProgram(calendar) ? 1 : 0;
  for (;;) {
    uint32_t code = 0;
    const Form form = ExactForm(line);
    const bool exact = form != Form::kOther;
    bool event = exact ? form == Form::kBeginEvent : vCal_MatchKeyword(line, "BEGIN", "VEVENT");
    bool todo = exact ? form == Form::kBeginTodo
                      : !event && vCal_MatchKeyword(line, "BEGIN", "VTODO");
    if (exact ? form == Form::kEndCalendar : vCal_MatchKeyword(line, "END", "VCALENDAR")) {
      code = exact ? 0 : CheckForm(r, line, VCAL_F_CALENDAR);
      Drop(r, line);
      if (code == 0) Bump(&handle->calendarsEnded);
      return code;
    }
    if (event || todo) {
      code = exact ? 0 : CheckForm(r, line, event ? VCAL_F_VEVENT : VCAL_F_VTODO);
      Drop(r, line);
      line = nullptr;
      uint32_t begin = r->lineNumber;
      uint32_t before = r->errorCount;
      r->itemErrorSeen = false;
      r->itemError.clear();
      r->itemErrorLine.clear();
      r->itemLeftOut.clear();
      VEventNode* item = nullptr;
      bool calendarEnded = false;
      if (code == 0) code = ReadItem(r, todo, &item, &calendarEnded);
      if (code == kWrongEnd) {
        Bump(event ? &handle->eventsRead : &handle->todosRead);
        code = Dropped(handle, item, begin, todo,
                       "it is not closed by its own END line");
        vCal_DestroyPropertyList(&item->properties);
        vCal_FreeUnlessArena(item);
        if (code != 0) return code;
        if (calendarEnded) {
          Bump(&handle->calendarsEnded);
          return 0;
        }
        code = Read(r, &line);
        if (code != 0) return code;
        continue;
      }
      if (code != 0) {
        // The open item is lost with the rest of the text: say so.
        const char* why = code == VCAL_END_OF_STREAM
                              ? "the text ends inside it"
                              : code == VCAL_CANNOT_RECOVER
                                    ? "it holds a part that is not understood"
                                    : nullptr;
        if (why != nullptr && Dropped(handle, nullptr, begin, todo, why) != 0)
          return VCAL_NO_MEMORY;
        return code;
      }
      item->line = begin;
      item->otherProgram = otherProgram;
      if (r->progress != nullptr) {
        r->value += static_cast<float>(item->lineCount) * r->step;
        code = Report(r);
      }
      Bump(event ? &handle->eventsRead : &handle->todosRead);
      if (code == 0)
        code = vCal_VerifyAllPropertyCounted(
            &item->present, &r->errors, &r->warnings, begin,
            event ? VCAL_ITEM_EVENT : VCAL_ITEM_TODO, &r->errorCount);
      if (code != 0 || r->errorCount != before) {
        if (code == 0) {
          // The log keeps the reader's own finding beside the list's words.
          char text[VCAL_MSG_SIZE + 80];
          snprintf(text, sizeof(text),
                   "vCal_ParseTreeFromStreamGet: item of line %u dropped:%s",
                   begin, r->itemError.c_str());
          WriteErrLog(2, 0, text);
          code = Dropped(handle, item, begin, todo, DropReason(*r));
        }
        vCal_DestroyPropertyList(&item->properties);
        vCal_FreeUnlessArena(item);
        if (code != 0) return code;
      } else {
        code = ListLeftOut(r, handle, item, begin, todo);
        if (code != 0) {
          vCal_DestroyPropertyList(&item->properties);
          vCal_FreeUnlessArena(item);
          return code;
        }
        if (event) {
          while (*events != nullptr) events = &(*events)->next;
          *events = item;
          Bump(&calendar->eventCount);
          Bump(&handle->eventsKept);
        } else {
          while (*todos != nullptr) todos = &(*todos)->next;
          *todos = item;
          Bump(&calendar->todoCount);
          Bump(&handle->todosKept);
        }
      }
    } else if (vCal_IsBlankLine(line)) {
      Drop(r, line);
    } else if (vCal_MatchKeyword(line, "BEGIN", nullptr)) {
      // Another component (VJOURNAL, VTIMEZONE, ...) stops nothing: it is
      // passed over, listed (a time-zone definition is no entry of anyone's
      // and goes unlisted), and the read goes on.
      bool zone = vCal_MatchKeyword(line, "BEGIN", "VTIMEZONE");
      Drop(r, line);
      line = nullptr;
      uint32_t begin = r->lineNumber;
      code = NoteNumber(r, VCAL_F_UNKNOWN_BEGIN, VCAL_M_UNKNOWN_BEGIN);
      if (code == 0)
        code = SkipComponent(r, zone ? nullptr : handle, begin, 0,
                             "not a vCalendar 1.0 item");
      if (code != 0) return code;
    } else {
      // A line between items that is no BEGIN (a stray property or END) is
      // dropped with its finding; the read goes on.
      Drop(r, line);
      code = NoteNumber(r, VCAL_F_UNKNOWN_BEGIN, VCAL_M_UNKNOWN_BEGIN);
      if (code != 0) return code;
    }
    line = nullptr;
    code = Read(r, &line);
    if (code != 0) return code;
  }
}

// The rest of a calendar whose VERSION is not "1.0", up to its
// END:VCALENDAR: nothing of it is kept, and each of its items is listed as
// not taken.
uint32_t SkipCalendar(Reader* r, ParseTreeHandle* handle) {
  int depth = 0;
  uint32_t begin = 0;
  bool todo = false;
  VEventNode item{};
  PropertyNode** link = &item.properties;
  for (;;) {
    char* line = nullptr;
    uint32_t code = Read(r, &line);
    if (code != 0) {
      vCal_DestroyPropertyList(&item.properties);
      return code;
    }
    if (vCal_MatchKeyword(line, "END", nullptr)) {
      bool calendar = depth == 0 && vCal_MatchKeyword(line, "END", "VCALENDAR");
      Drop(r, line);
      if (calendar) {
        Bump(&handle->calendarsEnded);
        return 0;
      }
      if (depth == 1 && begin != 0) {
        code = Dropped(handle, &item, begin, todo, "not a vCalendar 1.0 item");
        vCal_DestroyPropertyList(&item.properties);
        link = &item.properties;
        begin = 0;
        if (code != 0) return code;
      }
      if (depth > 0) --depth;
      continue;
    }
    if (vCal_MatchKeyword(line, "BEGIN", nullptr)) {
      if (depth == 0 && (vCal_MatchKeyword(line, "BEGIN", "VEVENT") ||
                         vCal_MatchKeyword(line, "BEGIN", "VTODO"))) {
        begin = r->lineNumber;
        todo = vCal_MatchKeyword(line, "BEGIN", "VTODO");
      }
      ++depth;
      Drop(r, line);
      continue;
    }
    PropertyNode* node = nullptr;
    if (depth == 1 && begin != 0 && item.properties == nullptr &&
        vCal_MatchKeyword(line, "SUMMARY", nullptr)) {
      code = vCal_PropertyFromLineIn(r->arena, &node, line, vCal_PropertyNames);
      if (code != 0) {
        Drop(r, line);
        return code;
      }
    }
    if (node != nullptr) {
      *link = node;  // the node took the line over
      link = &node->next;
    } else {
      Drop(r, line);
    }
  }
}

uint32_t ReadCalendars(Reader* r, ParseTreeHandle* handle,
                       uint32_t* versionFound, char* version) {
  VCalendarNode** link = &handle->firstCalendar;
  for (;;) {
    char* line = nullptr;
    uint32_t code = 0;
    for (;;) {
      code = Read(r, &line);
      if (code == VCAL_END_OF_STREAM) return 0;
      if (code != 0) return code;
      if (vCal_MatchKeyword(line, "BEGIN", "VCALENDAR")) break;
      Drop(r, line);
      line = nullptr;
      if (r->progress != nullptr) {
        code = Report(r);
        if (code != 0) return code;
        r->value += r->step;
      }
    }
    VCalendarNode* calendar = nullptr;
    code = vCal_CreateVCalendarNode(&calendar);
    if (code != 0) {
      Drop(r, line);
      return code;
    }
    *link = calendar;
    link = &calendar->next;
    Bump(&handle->calendarsBegun);
    code = CheckForm(r, line, VCAL_F_CALENDAR);
    Drop(r, line);
    line = nullptr;
    uint32_t foundBefore = *versionFound;
    char versionBefore[VCAL_VERSION_SIZE];
    memcpy(versionBefore, version, VCAL_VERSION_SIZE);
    if (code == 0)
      code = ReadCalendarProperties(r, calendar, versionFound, version, &line);
    if (code == VCAL_BAD_VERSION) {
      // The version of the calendars read stays what it was.
      memcpy(r->otherVersion, version, VCAL_VERSION_SIZE);
      memcpy(version, versionBefore, VCAL_VERSION_SIZE);
      *versionFound = foundBefore;
      // One calendar of another version does not end the read: it is
      // passed over and its items listed; the read goes on with the next.
      ++r->otherVersions;
      code = SkipCalendar(r, handle);
      if (code == VCAL_END_OF_STREAM) return VCAL_ENDED_INSIDE;
      if (code != 0) return code;
      continue;
    }
    if (code == 0)
      code = vCal_VerifyAllPropertyCounted(&calendar->present, &r->errors,
                                           &r->warnings, r->lineNumber,
                                           VCAL_ITEM_CALENDAR, &r->errorCount);
    if (code == 0 && vCal_MatchKeyword(line, "END", nullptr))
      code = NoteNumber(r, VCAL_F_CALENDAR, VCAL_M_NO_ITEM);
    if (code == 0) {
      code = ReadItems(r, handle, calendar, line);
      line = nullptr;
    }
    Drop(r, line);
    if (code == VCAL_END_OF_STREAM) return VCAL_ENDED_INSIDE;
    if (code != 0) return code;
  }
}

}  // namespace

static uint32_t ReadOneItem(void* stream, vCalStreamNextByteGet next,
                            VEventNode** item, uint32_t* lookahead,
                            uint32_t* lineNumber, char** errorText,
                            char** warningText, bool todo) {
  Reader r{};
  r.stream = stream;
  r.next = next;
  r.lookahead = *lookahead;
  r.lineNumber = *lineNumber;
  r.errors = *errorText;
  r.warnings = warningText != nullptr ? *warningText : nullptr;
  uint32_t code = ReadItem(&r, todo, item);
  *lookahead = r.lookahead;
  *lineNumber = r.lineNumber;
  *errorText = r.errors;
  if (warningText != nullptr) *warningText = r.warnings;
  return code;
}

uint32_t vCal_GetVEventFromStream(void* stream, vCalStreamNextByteGet next,
                                  VEventNode** item, uint32_t* lookahead,
                                  uint32_t* lineNumber, char** errorText,
                                  char** warningText) {
  return ReadOneItem(stream, next, item, lookahead, lineNumber, errorText,
                     warningText, false);
}

uint32_t vCal_GetVTodoFromStream(void* stream, vCalStreamNextByteGet next,
                                 VEventNode** item, uint32_t* lookahead,
                                 uint32_t* lineNumber, char** errorText,
                                 char** warningText) {
  return ReadOneItem(stream, next, item, lookahead, lineNumber, errorText,
                     warningText, true);
}

static uint32_t ParseTree(ParseTreeHandle** handle, void* stream,
                          vCalStreamNextByteGet next, vCalTextCursor* text,
                          char** errorText, char** warningText,
                          vCalProgressNotify progress, uint32_t* progressCount,
                          uint32_t* versionFound, char* version) {
  struct Arg {
    bool bad;
    uint32_t code;
    const char* text;
  };
  const Arg args[] = {
      {handle == nullptr, VCAL_NO_HANDLE, "vCal_ParseTreeFromStreamGet (phandle)"},
      {stream == nullptr, VCAL_NO_STREAM, "vCal_ParseTreeFromStreamGet (stream)"},
      {next == nullptr, VCAL_NO_GETFUNC, "vCal_ParseTreeFromStreamGet (getfunc)"},
      {errorText == nullptr, VCAL_NO_ERRTEXT, "vCal_ParseTreeFromStreamGet (errstr)"},
      {warningText == nullptr, VCAL_NO_WARNTEXT,
       "vCal_ParseTreeFromStreamGet (warnstr)"},
      {progress != nullptr && progressCount == nullptr, VCAL_NO_COUNT,
       "vCal_ParseTreeFromStreamGet (progress)"},
      {versionFound == nullptr || version == nullptr, VCAL_BAD_VERSION_ARG,
       "vCal_ParseTreeFromStreamGet (version)"}};
  for (const Arg& a : args) {
    if (a.bad) {
      WriteErrLog(2, a.code, a.text);
      return a.code;
    }
  }
  *handle = nullptr;
  *versionFound = 0;
  memset(version, 0, VCAL_VERSION_SIZE);
  ParseTreeHandle* tree = nullptr;
  uint32_t code = vCal_CreateParseTreeHandle(&tree);
  if (code != 0) return code;
  tree->blocks = vCal_ArenaCreate();
  if (tree->blocks == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, "vCal_ParseTreeFromStreamGet (malloc)");
    DestroyParseTree(&tree);
    return VCAL_NO_MEMORY;
  }
  tree->blocks->editsAtRead = vCal_TreeEdits();
  Reader r{};
  r.arena = tree->blocks;
  r.stream = stream;
  r.next = next;
  r.text = text;
  r.progress = progress;
  if (progress != nullptr) {
    if (*progressCount == 0) *progressCount = 1;
    r.step = 30.0f / static_cast<float>(*progressCount);
    r.value = r.step;
  }
  code = ReadCalendars(&r, tree, versionFound, version);
  // Only calendars of another version: the text is not vCalendar 1.0.
  if (code == 0 && r.otherVersions != 0 && r.otherVersions == tree->calendarsBegun) {
    code = VCAL_BAD_VERSION;
    memcpy(version, r.otherVersion, VCAL_VERSION_SIZE);
    *versionFound = 0;
  }
  if (code == 0) {
    if (tree->calendarsBegun == 0)
      code = VCAL_NOT_BEGUN;
    else if (tree->calendarsEnded == 0)
      code = VCAL_NOT_ENDED;
    else if (r.errorCount != 0)
      code = VCAL_HAS_ERRORS;
  }
  if (code != 0 && code != VCAL_HAS_ERRORS)
    WriteErrLog(2, code, "vCal_ParseTreeFromStreamGet: (read)");
  if (code == 0 || code == VCAL_HAS_ERRORS || code == VCAL_CANNOT_RECOVER ||
      code == VCAL_ENDED_INSIDE)
    *handle = tree;
  else
    DestroyParseTree(&tree);
  if (r.errors != nullptr) *errorText = r.errors;
  if (r.warnings != nullptr)
    *warningText = r.warnings;
  return code;
}

uint32_t vCal_ParseTreeFromStreamGet(ParseTreeHandle** handle, void* stream,
                                     vCalStreamNextByteGet next,
                                     char** errorText, char** warningText,
                                     vCalProgressNotify progress,
                                     uint32_t* progressCount,
                                     uint32_t* versionFound, char* version) {
  return ParseTree(handle, stream, next, nullptr, errorText, warningText, progress,
                   progressCount, versionFound, version);
}

uint32_t vCal_ParseTreeFromTextGet(ParseTreeHandle** handle, const char* text,
                                   size_t size, char** errorText,
                                   char** warningText,
                                   vCalProgressNotify progress,
                                   uint32_t* progressCount,
                                   uint32_t* versionFound, char* version) {
  if (text == nullptr && size != 0) {
    WriteErrLog(2, VCAL_NO_STREAM, "vCal_ParseTreeFromTextGet (text)");
    return VCAL_NO_STREAM;
  }
  static const unsigned char kNone = 0;
  const unsigned char* at =
      text != nullptr ? reinterpret_cast<const unsigned char*>(text) : &kNone;
  vCalTextCursor cursor{at, at + size};
  // The byte source is never called; the argument checks want one.
  static int unused = 0;
  auto never = [](void*, uint8_t*) -> uint32_t { return VCAL_END_OF_STREAM; };
  return ParseTree(handle, &unused, never, &cursor, errorText, warningText, progress,
                   progressCount, versionFound, version);
}

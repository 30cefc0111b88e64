// Flat item records to the finished property lines of VEVENT and VTODO
// nodes, and those nodes into a tree.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/base/bk_date.h"
#include "lib/base/errlog.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_text.h"
#include "lib/vobject/vcal_writer.h"

namespace {

// A control byte (other than TAB) would end or corrupt the line it is in.
bool IsControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

uint32_t Store(char** text, const std::string& s, const char* name) {
  char* out = static_cast<char*>(malloc(s.size() + 1));
  if (out == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, name);
    return VCAL_NO_MEMORY;
  }
  memcpy(out, s.c_str(), s.size() + 1);
  *text = out;
  return 0;
}

}  // namespace

uint32_t LocalTimeToUTCDateStr(uint32_t minutes, char* buffer) {
  BK_DATE date;
  uint32_t code = BK_DateSet(&date, 1, 0, 1991);
  if (code == 0)
    code = BK_DateOffsetLong(&date, static_cast<int32_t>(minutes / 1440));
  if (code != 0) {
    WriteErrLog(2, code, "LocalTimeToUTCDateStr (BK_DateOffset)");
    return code;
  }
  unsigned day_minute = minutes % 1440;
  snprintf(buffer, 17, "%04u%02u%02uT%02u%02u00Z",
           static_cast<unsigned>(date.year) % 10000u,
           static_cast<unsigned>(date.month + 1) % 100u,
           static_cast<unsigned>(date.day) % 100u, day_minute / 60,
           day_minute % 60);
  return 0;
}

uint32_t ConvertSingleDate(char** text, uint32_t minutes, const char* prefix) {
  char date[17];
  uint32_t code = LocalTimeToUTCDateStr(minutes, date);
  if (code != 0) {
    WriteErrLog(2, code, "ConvertSingleDate (LocalTimeToUTCDateStr)");
    return code;
  }
  return Store(text, std::string(prefix) + date, "ConvertSingleDate (malloc)");
}

uint32_t ConvertAlarm(char** text, const AlarmTime* alarm, const char* prefix) {
  char date[17];
  uint32_t code = LocalTimeToUTCDateStr(alarm->runTime, date);
  if (code != 0) {
    WriteErrLog(2, code, "ConvertAlarm (LocalTimeToUTCDateStr)");
    return code;
  }
  return Store(text, std::string(prefix) + date, "ConvertAlarm (malloc)");
}

uint32_t ConvertMultiDate(char** text, const TimeCell* head,
                          const char* prefix) {
  std::string s = prefix;
  bool first = true;
  for (const TimeCell* c = head != nullptr ? head->next : nullptr; c != nullptr;
       c = c->next) {
    char date[17];
    uint32_t code = LocalTimeToUTCDateStr(c->minutes, date);
    if (code != 0) {
      WriteErrLog(2, code, "ConvertMultiDate (LocalTimeToUTCDateStr)");
      return code;
    }
    if (!first) s += ';';
    s += date;
    first = false;
  }
  return Store(text, s, "ConvertMultiDate (malloc)");
}

uint32_t ConvertSingleNumber(char** text, uint32_t number, const char* prefix) {
  char digits[16];
  snprintf(digits, sizeof(digits), "%lu", static_cast<unsigned long>(number));
  return Store(text, std::string(prefix) + digits,
               "ConvertSingleNumber (malloc)");
}

uint32_t ConvertCategories(char** text, uint16_t category) {
  const char* word = "APPOINTMENT";
  if (category == 1 || category == 2) word = "HOLIDAY";
  if (category == 3) word = "MISCELLANEOUS";
  if (category == 4) word = "SPECIAL OCCASION";
  return Store(text, std::string("CATEGORIES:") + word,
               "ConvertCategories (malloc)");
}

uint32_t ConvertClass(char** text, uint32_t level, uint16_t kind) {
  const char* word = "PUBLIC";
  if (level == 1) word = kind == VCAL_ITEM_EVENT ? "CONFIDENTIAL" : "PUBLIC";
  if (level == 2 || level == 4) word = "PRIVATE";
  if (level == 3) word = kind == VCAL_ITEM_EVENT ? "PUBLIC" : "CONFIDENTIAL";
  return Store(text, std::string("CLASS:") + word, "ConvertClass (malloc)");
}

static void QuotedPrintable(std::string* out, const char* v) {
  size_t count = out->size();
  for (size_t i = 0; v[i] != '\0';) {
    char c = v[i];
    if (c == '\r' || c == '\n') {
      size_t skip = (c == '\r' && v[i + 1] == '\n') ? 2 : 1;
      if (v[i + skip] == '\0') break;  // a final line break is dropped
      *out += "=0D=0A=\r\n";
      count = 0;
      i += skip;
      continue;
    }
    // '=' is written encoded so that a reader cannot take it for the start
    // of an escape.
    const char* piece = c == '=' ? "=3D" : nullptr;
    size_t width = piece != nullptr ? 3 : 1;
    if (count + width > 67) {
      *out += "=\r\n";
      count = 0;
    }
    if (piece != nullptr)
      *out += piece;
    else
      *out += c;
    count += width;
    ++i;
  }
}

static void Folded(std::string* out, const char* v) {
  size_t count = out->size();
  size_t fold = 0;
  bool haveBlank = false;
  size_t blankValue = 0, blankText = 0;
  for (size_t i = 0; v[i] != '\0';) {
    char c = v[i];
    if (c == '\r' || c == '\n') {
      i += (c == '\r' && v[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (count >= 76) {
      count = 0;
      if (haveBlank && blankValue > fold) {
        out->resize(blankText);
        *out += "\r\n";
        *out += v[blankValue] == '\t' ? '\t' : ' ';
        i = blankValue + 1;
        fold = blankValue;
        continue;
      }
    }
    if (IsControl(static_cast<unsigned char>(c))) c = ' ';
    if (c == ' ' || c == '\t') {
      haveBlank = true;
      blankValue = i;
      blankText = out->size();
    }
    *out += c;
    ++count;
    ++i;
  }
}

uint32_t ConvertPutStrInExportForm(char** text, const char* value,
                                   const char* prefix, uint32_t form) {
  if (value == nullptr || prefix == nullptr) {
    WriteErrLog(2, VCAL_NO_STREAM, "ConvertPutStrInExportForm (string)");
    return VCAL_NO_STREAM;
  }
  std::string s = prefix;
  if (form == VCAL_FORM_QP) {
    s += ";ENCODING=QUOTED-PRINTABLE:";
    QuotedPrintable(&s, value);
  } else {
    Folded(&s, value);
  }
  return Store(text, s, "ConvertPutStrInExportForm (malloc)");
}

uint32_t CreateMultiInstanceProperty(PropertyNode** head, const char* list,
                                     const char* prefix) {
  if (list == nullptr || prefix == nullptr) {
    WriteErrLog(2, VCAL_NO_STREAM, "CreateMultiInstanceProperty (string)");
    return VCAL_NO_STREAM;
  }
  if (strlen(list) > VCAL_TEXT_MAX) {
    WriteErrLog(2, VCAL_TOO_LONG, "CreateMultiInstanceProperty (size)");
    return VCAL_TOO_LONG;
  }
  PropertyNode* first = nullptr;
  PropertyNode** link = &first;
  const char* s = list;
  while (*s != '\0') {
    std::string piece;
    while (*s != '\0') {
      if (!piece.empty() && strncmp(s, "*^?", 3) == 0) {
        s += 3;
        break;
      }
      // Names from the directory must not open a line of their own.
      char c = *s++;
      piece += IsControl(static_cast<unsigned char>(c)) ? ' ' : c;
    }
    PropertyNode* node = nullptr;
    uint32_t code = vCal_CreatePropertyNode(&node);
    if (code == 0) {
      code = Store(&node->text, std::string(prefix) + piece,
                   "CreateMultiInstanceProperty (malloc) 2");
      if (code != 0) free(node);
    } else {
      WriteErrLog(2, code, "CreateMultiInstanceProperty (malloc) 1");
    }
    if (code != 0) {
      vCal_DestroyPropertyList(&first);
      return code;
    }
    *link = node;
    link = &node->next;
  }
  *head = first;
  return 0;
}

namespace {

struct Chain {
  PropertyNode* first = nullptr;
  PropertyNode** link = &first;
};

uint32_t Append(Chain* chain, char* text) {
  PropertyNode* node = nullptr;
  uint32_t code = vCal_CreatePropertyNode(&node);
  if (code != 0) {
    free(text);
    return code;
  }
  node->text = text;
  *chain->link = node;
  chain->link = &node->next;
  return 0;
}

void Fail(uint32_t code, const char* step, int n) {
  char text[96];
  snprintf(text, sizeof(text), "vCal_ChangeFormatOmbrelToPTree (%s) %d", step,
           n);
  WriteErrLog(2, code, text);
}

}  // namespace

uint32_t vCal_ChangeFormatOmbrelToPTree(PropertyNode** head, uint16_t kind,
                                        const PropertyParam* param,
                                        uint32_t unused) {
  (void)unused;
  if (head == nullptr || param == nullptr) {
    WriteErrLog(2, VCAL_NULL_ARG, "vCal_ChangeFormatOmbrelToPTree (args)");
    return VCAL_NULL_ARG;
  }
  // The calendar itself gets no lines of its own: the records carry nothing
  // that belongs there, and a line without text could not be written.
  if (kind == VCAL_ITEM_CALENDAR) {
    *head = nullptr;
    return 0;
  }
  const uint8_t* slot = param->Present.slot;
  Chain chain;
  uint32_t code = 0;
  int n = 0;
  char* t = nullptr;
  // Appends the line just made into t.
  auto one = [&](uint32_t c, const char* step) {
    ++n;
    char* text = t;
    t = nullptr;
    if (c != 0) {
      Fail(c, step, n);
      return c;
    }
    c = Append(&chain, text);
    if (c != 0) Fail(c, "vCal_CreatePropertyNode", n);
    return c;
  };
  auto list = [&](const char* text, const char* prefix) {
    ++n;
    PropertyNode* nodes = nullptr;
    uint32_t c = CreateMultiInstanceProperty(&nodes, text, prefix);
    if (c != 0) {
      Fail(c, "CreateMultiInstanceProperty", n);
      return c;
    }
    *chain.link = nodes;
    while (*chain.link != nullptr) chain.link = &(*chain.link)->next;
    return 0u;
  };
  if (slot[VCAL_S_ATTACH]) code = list(param->Attach, "ATTACH:");
  if (code == 0 && slot[VCAL_S_ATTENDEE])
    code = list(param->Attendee, "ATTENDEE");
  if (code == 0 && slot[VCAL_S_AALARM])
    code = one(ConvertAlarm(&t, &param->AAlarm, "AALARM:"), "ConvertAlarm");
  if (code == 0 && slot[VCAL_S_CATEGORIES])
    code = one(ConvertCategories(&t, param->Category), "ConvertCategories");
  if (code == 0 && slot[VCAL_S_CLASS])
    code = one(ConvertClass(&t, param->Class, kind), "ConvertClass");
  if (code == 0 && slot[VCAL_S_DALARM])
    code = one(ConvertAlarm(&t, &param->DAlarm, "DALARM:"), "ConvertAlarm");
  struct DateLine {
    uint32_t slot;
    uint32_t value;
    const char* prefix;
  };
  const DateLine dates[] = {{VCAL_S_DCREATED, param->DCreated, "DCREATED:"},
                            {VCAL_S_DTSTART, param->DtStart, "DTSTART:"},
                            {VCAL_S_DTEND, param->DtEnd, "DTEND:"},
                            {VCAL_S_DUE, param->Due, "DUE:"},
                            {VCAL_S_COMPLETED, param->Completed, "COMPLETED:"}};
  for (const DateLine& d : dates)
    if (code == 0 && slot[d.slot])
      code = one(ConvertSingleDate(&t, d.value, d.prefix),
                 "ConvertSingleDate");
  struct TextLine {
    uint32_t slot;
    const char* value;
    const char* prefix;
    uint32_t form;
  };
  const TextLine texts[] = {
      {VCAL_S_SUMMARY, param->Summary, "SUMMARY:", VCAL_FORM_PLAIN},
      {VCAL_S_LOCATION, param->Location, "LOCATION:", VCAL_FORM_PLAIN},
      {VCAL_S_RESOURCES, param->Resources, "RESOURCES:", VCAL_FORM_PLAIN},
      {VCAL_S_DESCRIPTION, param->Description, "DESCRIPTION", VCAL_FORM_QP}};
  for (const TextLine& x : texts)
    if (code == 0 && slot[x.slot])
      code = one(ConvertPutStrInExportForm(&t, x.value, x.prefix, x.form),
                 "ConvertPutStrInExportForm");
  if (code == 0 && slot[VCAL_S_PRIORITY])
    code = one(ConvertSingleNumber(&t, param->Priority, "PRIORITY:"),
               "ConvertSingleNumber");
  if (code == 0 && slot[VCAL_S_STATUS]) {
    char status[VCAL_STATUS_SIZE];
    memcpy(status, param->Status, sizeof(status));
    status[sizeof(status) - 1] = '\0';
    code = one(ConvertPutStrInExportForm(&t, status, "STATUS:",
                                         VCAL_FORM_PLAIN),
               "ConvertPutStrInExportForm");
  }
  if (code == 0 && slot[VCAL_S_EXDATE])
    code = one(ConvertMultiDate(&t, &param->ExDate, "EXDATE:"),
               "ConvertMultiDate");
  if (code == 0 && slot[VCAL_S_UID])
    code = one(ConvertPutStrInExportForm(&t, param->Uid, "UID:",
                                         VCAL_FORM_PLAIN),
               "ConvertPutStrInExportForm");
  if (code != 0) {
    vCal_DestroyPropertyList(&chain.first);
    return code;
  }
  *head = chain.first;
  return 0;
}

uint32_t vCal_AddxItemInfoToPTree(ParseTreeHandle** handle,
                                  const PropertyParam* param, uint16_t kind,
                                  uint32_t passOn) {
  if (handle == nullptr) {
    WriteErrLog(2, VCAL_NO_HANDLE, "vCal_AddxItemInfoToPTree (phandle)");
    return VCAL_NO_HANDLE;
  }
  if (param == nullptr) {
    WriteErrLog(2, VCAL_NULL_ARG, "vCal_AddxItemInfoToPTree (baptr)");
    return VCAL_NULL_ARG;
  }
  if (kind != VCAL_ITEM_EVENT && kind != VCAL_ITEM_TODO) {
    WriteErrLog(2, VCAL_BAD_KIND, "vCal_AddxItemInfoToPTree (type)");
    return VCAL_BAD_KIND;
  }
  ParseTreeHandle* tree = *handle;
  ParseTreeHandle* made = nullptr;
  uint32_t code = 0;
  if (tree == nullptr) {
    code = vCal_CreateParseTreeHandle(&made);
    if (code == 0) {
      made->calendarsEnded = 1;
      code = vCal_CreateVCalendarNode(&made->firstCalendar);
      if (code != 0)
        WriteErrLog(2, code, "vCal_AddxItemInfoToPTree: (vCal_CreateVCalendarNode)");
    }
    if (code == 0) {
      code = vCal_ChangeFormatOmbrelToPTree(&made->firstCalendar->properties,
                                            VCAL_ITEM_CALENDAR, param, passOn);
      if (code != 0)
        WriteErrLog(2, code,
                    "vCal_AddxItemInfoToPTree: (vCal_ChangeFormatOmbrelToPTree) 1");
    }
    if (code != 0) {
      if (made != nullptr) DestroyParseTree(&made);
      return code;
    }
    tree = made;
  }
  VEventNode* item = nullptr;
  if (kind == VCAL_ITEM_EVENT) {
    code = vCal_CreateVEventNode(&item);
    if (code != 0)
      WriteErrLog(2, code, "vCal_AddxItemInfoToPTree: (vCal_CreateVEventNode)");
  } else {
    code = vCal_CreateVTodoNode(&item);
    if (code != 0)
      WriteErrLog(2, code, "vCal_AddxItemInfoToPTree: (vCal_CreateVTodoNode)");
  }
  if (code == 0) {
    code = vCal_ChangeFormatOmbrelToPTree(&item->properties, kind, param,
                                          passOn);
    if (code != 0) {
      WriteErrLog(2, code,
                  "vCal_AddxItemInfoToPTree: (vCal_ChangeFormatOmbrelToPTree) 2");
      free(item);
    }
  }
  if (code != 0) {
    if (made != nullptr) DestroyParseTree(&made);
    return code;
  }
  if (tree->firstCalendar == nullptr) {
    code = vCal_CreateVCalendarNode(&tree->firstCalendar);
    if (code != 0) {
      WriteErrLog(2, code, "vCal_AddxItemInfoToPTree: (vCal_CreateVCalendarNode)");
      vCal_DestroyPropertyList(&item->properties);
      free(item);
      return code;
    }
  }
  VCalendarNode* calendar = tree->firstCalendar;
  VEventNode** last = kind == VCAL_ITEM_EVENT ? &calendar->lastEvent : &calendar->lastTodo;
  VEventNode** link = *last != nullptr ? &(*last)->next
                      : kind == VCAL_ITEM_EVENT ? &calendar->firstEvent
                                                : &calendar->firstTodo;
  while (*link != nullptr) link = &(*link)->next;
  *link = item;
  *last = item;
  *handle = tree;
  return 0;
}

// The vObject parser.
#include "lib/vobject/vparse.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/vobject/vencoding.h"
#include "lib/vobject/vlib_internal.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsBreak(char c) { return c == '\r' || c == '\n'; }

std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Whether the parameters of a line's head (the text before its ':') make the
// value quoted-printable: a named ENCODING of QUOTED-PRINTABLE or Q (the last
// ENCODING of the line counts, as it is the one looked up), or a bare
// QUOTED-PRINTABLE.
bool HeadIsQuotedPrintable(const std::string& head) {
  bool qp = false;
  size_t pos = head.find(';');
  while (pos != std::string::npos) {
    size_t next = head.find(';', pos + 1);
    std::string piece = head.substr(
        pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
    size_t eq = piece.find('=');
    if (eq == std::string::npos) {
      if (VLIB_equalNoCase(Trimmed(piece).c_str(), "QUOTED-PRINTABLE")) {
        qp = true;
      }
    } else if (VLIB_equalNoCase(Trimmed(piece.substr(0, eq)).c_str(),
                                "ENCODING")) {
      std::string value = Trimmed(piece.substr(eq + 1));
      qp = VLIB_equalNoCase(value.c_str(), "QUOTED-PRINTABLE") ||
           VLIB_equalNoCase(value.c_str(), "Q");
    }
    pos = next;
  }
  return qp;
}

bool IsRuleName(const char* name) {
  return VLIB_equalNoCase(name, "rrule") || VLIB_equalNoCase(name, "exrule");
}

struct Parts;
vComponent* ParseBody(uint32_t* status, const char* name, const char** cursor,
                      uint32_t options, int32_t* remaining, int depth,
                      uint32_t* lines, Parts* parts);

// Ends the reading of an object that the parser refuses: every open
// component closes at once, as the budget is used up.
void Refuse(uint32_t* status, uint32_t code, int32_t* remaining) {
  *status = code;
  *remaining = 0;
}

// The parameters and values that the reading of an object may still make
// (VLIB_MAX_PARTS), each a record of its own. Once it is used up, or a
// line passes VLIB_MAX_PARAMETERS, the reading of the line stops before
// anything more is made and `exceeded` tells the caller to refuse the
// object.
struct Parts {
  uint32_t left = VLIB_MAX_PARTS;
  bool exceeded = false;

  bool Take(uint32_t* status) {
    if (exceeded || left == 0) return Exceed(status);
    --left;
    return true;
  }
  bool Exceed(uint32_t* status) {
    exceeded = true;
    *status = VLIB_TOO_MANY_PARAMETERS;
    return false;
  }
};

vValue* ParseValues(uint32_t* status, const char* text, size_t* consumed,
                    uint32_t flags, uint32_t options, Parts* parts);
vParameter* ParseParameters(uint32_t* status, const char* text,
                            size_t* consumed, uint32_t options, Parts* parts);
vProperty* ParsePropertyLine(uint32_t* status, const char* line,
                             uint32_t options, Parts* parts);

}  // namespace

const char* VLIB_skipBlanks(const char* text) {
  if (text == nullptr) return nullptr;
  while (IsBlank(*text)) ++text;
  return text;
}

void VLIB_trimTrailingBlanks(char* text) {
  if (text == nullptr) return;
  size_t n = strlen(text);
  while (n > 0 && IsBlank(text[n - 1])) text[--n] = '\0';
}

char* VLIB_readLogicalLine(const char** cursor, int32_t* remaining) {
  if (cursor == nullptr || *cursor == nullptr || remaining == nullptr) {
    return nullptr;
  }
  const char* p = *cursor;
  int32_t rem = *remaining;
  if (rem < 1 || *p == '\0') return nullptr;
  // Blanks and empty lines before the line belong to it.
  while (rem > 0 && (IsBlank(*p) || IsBreak(*p))) {
    ++p;
    --rem;
  }
  const char* start = p;
  std::string head;        // the text before the ':' (unfolded)
  bool inValue = false;    // past the ':' that ends name and parameters
  bool inQuote = false;
  bool escaped = false;
  bool qp = false;
  bool afterBreak = false;
  size_t valueStart = 0;   // offset of the value part in the consumed bytes
  while (rem > 0 && *p != '\0') {
    char c = *p;
    if (IsBreak(c)) {
      bool soft = qp && inValue && p > start && p[-1] == '=';
      int n = (c == '\r' && rem > 1 && p[1] == '\n') ? 2 : 1;
      p += n;
      rem -= n;
      afterBreak = true;
      if (rem <= 0 || *p == '\0') break;
      if (soft || IsBlank(*p) || IsBreak(*p)) continue;
      break;
    }
    if (!inValue) {
      if (afterBreak && IsBlank(c)) {
        // The blank that folded the line is not part of the head.
      } else if (escaped) {
        escaped = false;
        head += c;
      } else if (c == '\\') {
        escaped = true;
        head += c;
      } else if (c == '"') {
        inQuote = !inQuote;
        head += c;
      } else if (c == ':' && !inQuote) {
        inValue = true;
        qp = HeadIsQuotedPrintable(head);
        valueStart = static_cast<size_t>(p - start) + 1;
      } else {
        head += c;
      }
    }
    afterBreak = false;
    ++p;
    --rem;
  }
  size_t n = static_cast<size_t>(p - start);
  char* line = static_cast<char*>(malloc(n + 1));
  if (line == nullptr) {
    *cursor = p;
    *remaining = rem;
    return nullptr;
  }
  size_t o = 0;
  bool softBreak = false;
  for (size_t i = 0; i < n; ++i) {
    char c = start[i];
    if (c == '=' && qp && i >= valueStart && i + 1 < n &&
        IsBreak(start[i + 1])) {
      softBreak = true;  // quoted-printable soft break
      continue;
    }
    if (IsBreak(c)) {
      if (c == '\r' && i + 1 < n && start[i + 1] == '\n') ++i;
      // A soft break removes the "=" and the line break only: a blank after
      // it is content. After a plain break one blank is the fold.
      if (!softBreak && i + 1 < n && IsBlank(start[i + 1])) ++i;
      softBreak = false;
      continue;
    }
    softBreak = false;
    line[o++] = c;
  }
  line[o] = '\0';
  *cursor = p;
  *remaining = rem;
  return line;
}

vValue* VLIB_parseValues(uint32_t* status, const char* text, size_t* consumed,
                         uint32_t flags, uint32_t options) {
  Parts parts;
  return ParseValues(status, text, consumed, flags, options, &parts);
}

vParameter* VLIB_parseParameters(uint32_t* status, const char* text,
                                 size_t* consumed, uint32_t options) {
  Parts parts;
  return ParseParameters(status, text, consumed, options, &parts);
}

vProperty* VLIB_parsePropertyLine(uint32_t* status, const char* line,
                                  uint32_t options) {
  Parts parts;
  return ParsePropertyLine(status, line, options, &parts);
}

namespace {

vValue* ParseValues(uint32_t* status, const char* text, size_t* consumed,
                    uint32_t flags, uint32_t options, Parts* parts) {
  uint32_t dummy = 0;
  if (status == nullptr) status = &dummy;
  if (consumed != nullptr) *consumed = 0;
  if (text == nullptr) return nullptr;
  bool ofParameter = (flags & VLIB_VALUES_OF_PARAMETER) != 0;
  bool commaSplits = (options & VLIB_PARSE_NO_COMMA) == 0;
  bool decode = (options & VLIB_PARSE_KEEP_ENCODED) == 0;
  vValue* head = nullptr;
  vValue** tail = &head;
  bool quoted = false;
  bool inQuote = false;
  size_t i = 0;
  for (;;) {
    while (IsBlank(text[i])) ++i;
    size_t begin = i;
    while (text[i] != '\0') {
      char c = text[i];
      if (c == '\\') {
        ++i;
        if (text[i] != '\0') ++i;
        continue;
      }
      if (c == '"' && ofParameter) {
        // Only parameter values are quoted strings; in a property value a
        // double quote is text like any other byte.
        inQuote = !inQuote;
        quoted = true;
      } else if (!inQuote) {
        if (c == ',' && commaSplits) break;
        if (ofParameter && (c == ':' || c == ';')) break;
      }
      ++i;
    }
    if (!parts->Take(status)) break;
    std::string raw(text + begin, i - begin);
    if (ofParameter) {
      while (!raw.empty() && IsBlank(raw.back())) raw.pop_back();
    }
    vValue* v = nullptr;
    if (decode && (flags & VLIB_VALUES_QP)) {
      char* out = nullptr;
      if (VLIB_convertFromQuotedPrintable(raw.c_str(), &out) != 0) {
        *status = VLIB_QP_FAILED;
        VLIB_destroy_vValueList(&head);
        if (consumed != nullptr) *consumed = i;
        return nullptr;
      }
      v = VLIB_new_vValue(VLIB_CODE_VALUE, out, -1, nullptr);
      free(out);
      if (v != nullptr) v->marker = VLIB_ENC_QP;
    } else if (decode && (flags & VLIB_VALUES_BASE64)) {
      char* out = nullptr;
      uint32_t length = 0;
      uint32_t rc = VLIB_convertFromBase64(raw.c_str(), &length, &out);
      if (rc != 0 && rc != VLIB_BASE64_STRAY) {
        *status = VLIB_BASE64_FAILED;
        VLIB_destroy_vValueList(&head);
        if (consumed != nullptr) *consumed = i;
        return nullptr;
      }
      v = VLIB_new_vValue(VLIB_CODE_VALUE, out, static_cast<int32_t>(length),
                          nullptr);
      free(out);
      if (v != nullptr) v->marker = VLIB_ENC_BASE64;
    } else {
      v = VLIB_new_vValue(VLIB_CODE_VALUE, raw.c_str(), -1, nullptr);
    }
    if (v == nullptr) {
      *status = VLIB_NO_MEMORY;
      break;
    }
    if (quoted && v->marker == 0) {
      // Unquote in place; the recorded length stays as it was.
      v->marker = VLIB_MARK_QUOTED;
      char* r = v->text;
      char* w = v->text;
      while (*r != '\0') {
        if (*r == '"') {
          ++r;
        } else if (*r == '\\' && (r[1] == 'n' || r[1] == 'N')) {
          *w++ = '\r';
          *w++ = '\n';
          r += 2;
        } else if (*r == '\\' && r[1] != '\0') {
          *w++ = r[1];
          r += 2;
        } else {
          *w++ = *r++;
        }
      }
      *w = '\0';
    }
    *tail = v;
    tail = &v->next;
    if (text[i] == ',' && commaSplits && text[i + 1] != '\0') {
      ++i;
      continue;
    }
    break;
  }
  if (consumed != nullptr) *consumed = i;
  return head;
}

vParameter* ParseParameters(uint32_t* status, const char* text,
                            size_t* consumed, uint32_t options, Parts* parts) {
  uint32_t dummy = 0;
  if (status == nullptr) status = &dummy;
  if (consumed != nullptr) *consumed = 0;
  if (text == nullptr) return nullptr;
  vParameter* list = nullptr;
  uint32_t count = 0;
  size_t i = 0;
  for (;;) {
    if (++count > VLIB_MAX_PARAMETERS) {
      parts->Exceed(status);
      break;
    }
    if (!parts->Take(status)) break;
    size_t begin = i;
    while (text[i] != '\0' && text[i] != ':' && text[i] != ';' &&
           text[i] != '=') {
      if (text[i] == '\\' && text[i + 1] != '\0') ++i;
      ++i;
    }
    std::string token(text + begin, i - begin);
    vParameter* a = nullptr;
    if (text[i] == '=') {
      ++i;
      std::string name = Trimmed(token);
      vValue* values = nullptr;
      const char* after = VLIB_skipBlanks(text + i);
      if (*after == '\0' || *after == ':' || *after == ';') {
        *status = VLIB_PARAM_NO_VALUE;
        i = static_cast<size_t>(after - text);
      } else {
        size_t used = 0;
        values = ParseValues(status, text + i, &used,
                             VLIB_VALUES_OF_PARAMETER, options, parts);
        i += used;
      }
      a = VLIB_new_vParameter(VLIB_CODE_PARAMETER, name.c_str(), values,
                              nullptr);
      if (a == nullptr) VLIB_destroy_vValueList(&values);
    } else {
      std::string value = Trimmed(token);
      vValue* v = VLIB_new_vValue(VLIB_CODE_VALUE, value.c_str(), -1, nullptr);
      a = (v != nullptr) ? VLIB_new_vParameter(VLIB_CODE_BARE_PARAMETER, "", v,
                                               nullptr)
                         : nullptr;
      if (a == nullptr) VLIB_destroy_vValueList(&v);
    }
    if (a == nullptr) {
      *status = VLIB_NO_MEMORY;
    } else {
      a->next = list;  // last first
      list = a;
    }
    // A value list may stop at a ',' that it does not split at; skip to the
    // next separator.
    while (text[i] != '\0' && text[i] != ':' && text[i] != ';') ++i;
    if (text[i] == ';') {
      ++i;
      continue;
    }
    break;
  }
  if (consumed != nullptr) *consumed = i;
  return list;
}

vProperty* ParsePropertyLine(uint32_t* status, const char* line,
                             uint32_t options, Parts* parts) {
  uint32_t dummy = 0;
  if (status == nullptr) status = &dummy;
  if (line == nullptr) return nullptr;
  size_t i = 0;
  while (line[i] != '\0' && line[i] != ':' && line[i] != ';') {
    if (line[i] == '\\' && line[i + 1] != '\0') ++i;
    ++i;
  }
  std::string name(line, i);
  bool allBlank = true;
  for (char c : name) {
    if (!IsBlank(c)) allBlank = false;
  }
  if (!allBlank) {
    while (!name.empty() && IsBlank(name.back())) name.pop_back();
  }
  vProperty* p =
      VLIB_new_vProperty(VLIB_CODE_PROPERTY, name.c_str(), nullptr, nullptr,
                         nullptr);
  if (p == nullptr) {
    *status = VLIB_NO_MEMORY;
    return nullptr;
  }
  if (line[i] == ';') {
    size_t used = 0;
    vParameter* parameters =
        ParseParameters(status, line + i + 1, &used, options, parts);
    VLIB_setPropertyParameters(p, parameters);
    i += 1 + used;
    if (parts->exceeded) return p;  // the caller refuses the object
  }
  uint32_t encoding = VLIB_propertyEncoding(p);
  if (line[i] == ':') {
    uint32_t flags = 0;
    if (encoding == VLIB_ENC_QP) flags |= VLIB_VALUES_QP;
    if (encoding == VLIB_ENC_BASE64) flags |= VLIB_VALUES_BASE64;
    uint32_t valueOptions = options;
    if ((options & VLIB_PARSE_RRULE) && IsRuleName(p->name)) {
      valueOptions |= VLIB_PARSE_NO_COMMA;
    }
    p->values = ParseValues(status, line + i + 1, nullptr, flags,
                            valueOptions, parts);
  } else {
    *status = VLIB_NO_VALUE_PART;
  }
  return p;
}

}  // namespace

vComponent* VLIB_parseComponentBody(uint32_t* status, const char* name,
                                    const char** cursor, uint32_t options,
                                    int32_t* remaining) {
  uint32_t dummy = 0;
  if (status == nullptr) status = &dummy;
  if (cursor == nullptr || remaining == nullptr) return nullptr;
  uint32_t lines = 0;
  Parts parts;
  return ParseBody(status, name, cursor, options, remaining, 1, &lines,
                   &parts);
}

namespace {

// The body of a component that is `depth` levels deep (the object itself is
// level 1); *lines counts the property lines of the whole object and
// *parts its parameters and values. A BEGIN past VLIB_MAX_NESTING, a line
// past VLIB_MAX_LINES, or parameters past their bounds end the reading
// (VLIB_TOO_DEEP, VLIB_TOO_MANY_LINES, VLIB_TOO_MANY_PARAMETERS) and the
// caller refuses the object.
vComponent* ParseBody(uint32_t* status, const char* name, const char** cursor,
                      uint32_t options, int32_t* remaining, int depth,
                      uint32_t* lines, Parts* parts) {
  vComponent* c =
      VLIB_new_vComponent(VLIB_CODE_COMPONENT, name, nullptr, nullptr, nullptr);
  if (c == nullptr) {
    *status = VLIB_NO_MEMORY;
    return nullptr;
  }
  const char* local = *cursor;
  for (;;) {
    char* line = VLIB_readLogicalLine(&local, remaining);
    if (line == nullptr) break;  // end of input closes the component
    if (++*lines > VLIB_MAX_LINES) {
      free(line);
      Refuse(status, VLIB_TOO_MANY_LINES, remaining);
      break;
    }
    vProperty* p = ParsePropertyLine(status, line, options, parts);
    free(line);
    if (parts->exceeded) {
      VLIB_destroy_vPropertyList(&p);
      Refuse(status, VLIB_TOO_MANY_PARAMETERS, remaining);
      break;
    }
    if (p == nullptr) {
      *status = VLIB_BAD_LINE;
      continue;
    }
    if (VLIB_equalNoCase(p->name, "BEGIN")) {
      const char* childName = VLIB_getNthValueText(p->values, 0);
      if (childName == nullptr) {
        *status = VLIB_BEGIN_NO_NAME;
        childName = "";
      }
      if (depth >= VLIB_MAX_NESTING) {
        VLIB_destroy_vPropertyList(&p);
        Refuse(status, VLIB_TOO_DEEP, remaining);
        break;
      }
      vComponent* child = ParseBody(status, childName, &local, options,
                                    remaining, depth + 1, lines, parts);
      VLIB_destroy_vPropertyList(&p);
      if (child == nullptr) {
        *status = VLIB_NESTED_FAILED;
      } else {
        VLIB_addComponentChild(c, child);
      }
      continue;
    }
    if (VLIB_equalNoCase(p->name, "END")) {
      VLIB_destroy_vPropertyList(&p);
      *cursor = local;
      break;
    }
    bool split = (options & VLIB_PARSE_SPLIT) &&
                 !((options & VLIB_PARSE_RRULE) && IsRuleName(p->name));
    if (!split) {
      VLIB_addComponentProperty(c, p);
      continue;
    }
    for (vValue* v = p->values; v != nullptr; v = v->next) {
      vProperty* one = VLIB_new_vProperty(p->code, p->name, nullptr, nullptr,
                                          nullptr);
      vParameter* parameters = VLIB_copy_vParameterList(p->parameters);
      vValue* value = VLIB_new_vValue(v->code, v->text,
                                      static_cast<int32_t>(v->length), nullptr);
      if (one == nullptr || value == nullptr ||
          (p->parameters != nullptr && parameters == nullptr)) {
        *status = VLIB_NO_MEMORY;
        VLIB_destroy_vPropertyList(&one);
        VLIB_destroy_vParameterList(&parameters);
        VLIB_destroy_vValueList(&value);
        continue;
      }
      value->length = v->length;
      value->marker = v->marker;
      VLIB_setPropertyParameters(one, parameters);
      one->values = value;
      VLIB_addComponentProperty(c, one);
    }
    VLIB_destroy_vPropertyList(&p);
  }
  // Properties were added at the head; the component keeps them in the
  // order of the text.
  vProperty* ordered = nullptr;
  while (c->properties != nullptr) {
    vProperty* p = c->properties;
    c->properties = p->next;
    p->next = ordered;
    ordered = p;
  }
  c->properties = ordered;
  c->next = nullptr;
  return c;
}

}  // namespace

uint32_t VLIB_parseObject(vComponent** component, const char* text,
                          uint32_t options, int32_t* remaining,
                          const char** rest) {
  if (component != nullptr) *component = nullptr;
  if (rest != nullptr) *rest = nullptr;
  if (component == nullptr || remaining == nullptr) return VLIB_MISSING_ARG;
  if (text == nullptr || *remaining < 1) {
    *remaining = 0;
    return VLIB_NO_OBJECT;
  }
  const char* cursor = text;
  uint32_t status = 0;
  uint32_t answer = 0;
  char* line = VLIB_readLogicalLine(&cursor, remaining);
  vProperty* first =
      (line != nullptr) ? VLIB_parsePropertyLine(&status, line, options)
                        : nullptr;
  free(line);
  if (first == nullptr) {
    answer = VLIB_NO_OBJECT;
  } else if (first->name == nullptr) {
    answer = VLIB_NO_NAME;
  } else if (!VLIB_equalNoCase(first->name, "BEGIN")) {
    answer = VLIB_NO_OBJECT;
  } else {
    const char* name = VLIB_getNthValueText(first->values, 0);
    if (name == nullptr) {
      status = VLIB_BEGIN_NO_NAME;
      name = "";
    }
    *component =
        VLIB_parseComponentBody(&status, name, &cursor, options, remaining);
    answer = status;
    if (status == VLIB_TOO_DEEP || status == VLIB_TOO_MANY_LINES ||
        status == VLIB_TOO_MANY_PARAMETERS) {
      // Refused whole: no part of a tree that deep is handed on.
      VLIB_destroy_vComponentList(component);
      *remaining = 0;
    }
  }
  VLIB_destroy_vPropertyList(&first);
  // Nothing is left once the budget is used up, even when the cursor stayed
  // behind an unclosed BEGIN line.
  if (rest != nullptr && *remaining > 0 && *cursor != '\0') *rest = cursor;
  return answer;
}

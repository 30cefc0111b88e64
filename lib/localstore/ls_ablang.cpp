// The address-book search language: lexer, parser and evaluator.
//
// An expression such as LASTNAME >= 'A' && LASTNAME < 'B' is read into
// tokens, the tokens into a list of conditions, and an entry record is
// tested against the conditions. Text is compared ignoring case over its
// first 31 characters, as far as the field index keeps it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lib/base/bk_text.h"
#include "lib/base/errlog.h"
#include "lib/localstore/ls_abfield.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_oputil.h"

namespace {

// Single-character tokens carry their ASCII code and the others start at 257, above any byte
// value, so the two groups cannot collide. T_END is not stored in the token list; Syntax::Kind()
// returns it past the last token.
enum : uint16_t {
  T_END = 0,
  T_LPAREN = 40,
  T_RPAREN = 41,
  T_ASSIGN = 61,
  T_LBRACKET = 91,
  T_RBRACKET = 93,
  T_IDENT = 257,
  T_STRING = 258,
  T_QUAL = 259,
  T_BINARY = 260,
  T_INFIX = 261,
  T_NUMBER = 262,
  T_AND = 263,
};

constexpr uint32_t kTextCut = 31;  // characters a field key keeps

// A token owns no memory: text points into the strings or binaries of its LS_ABLEX, and conditions
// copy that pointer, so the context must outlive both. Rely on length for values, since a string
// may hold a zero byte and a binary has no terminator.
struct Token {
  uint16_t kind = T_END;
  const char* text = nullptr;  // or the bytes of a binary value
  uint32_t number = 0;
  uint32_t value_kind = 0;
  uint32_t length = 0;
  uint32_t offset = 0;
  uint32_t wildcard = 0;
};

struct Binary {
  uint32_t kind;
  std::vector<uint8_t> bytes;
};

// Sorts a byte into the class that decides which token it may start or continue. Zero has to be
// caught before strchr, which would find it as the terminator of the operator list, and newline
// before the other control characters. The rest is class 4, so _, comma and * count as name
// characters.
uint8_t ClassOf(uint8_t c) {
  if (c == 0) return 0;
  if (c == 10) return 3;
  if (c < 32) return 1;
  if (c == ' ') return 2;
  if (c == '"' || c == '\'') return 5;
  if (c == '#') return 6;
  if (c >= '0' && c <= '9') return 7;
  if (c == '[') return 8;
  if (c == ']') return 9;
  if (strchr("&<=>|~", c) != nullptr) return 10;
  if (c == '$' || c == '\\') return 11;
  if (c == '.') return 12;
  if (c == '(') return 13;
  if (c == ')') return 14;
  return 4;  // letters, punctuation left over, DEL and bytes 128-255
}

}  // namespace

// Serves one expression: binaries are added first, then the text is split into tokens, then the
// list builders read them. Each string has its own array, so pointers held by tokens stay valid
// while the vector grows.
struct LS_ABLEX {
  std::vector<Token> tokens;
  std::string expression;
  bool has_expression = false;
  std::vector<std::unique_ptr<char[]>> strings;
  std::vector<Binary> binaries;
  uint32_t trace = 0;
};

namespace {

// The read position of one token build. qualifier_mode makes names T_QUAL instead of T_IDENT;
// next_binary pairs each \b mark with a value, the first mark taking binaries[0], the second
// binaries[1].
struct Stream {
  LS_ABLEX* cx;
  const char* text;
  uint32_t pos, length;
  bool qualifier_mode = false;
  uint32_t next_binary = 0;
};

const char* Keep(LS_ABLEX* cx, const char* from, uint32_t n) {
  std::unique_ptr<char[]> s(new char[n + 1]);
  memcpy(s.get(), from, n);
  s[n] = '\0';
  cx->strings.push_back(std::move(s));
  return cx->strings.back().get();
}

// Makes two passes: the first finds the closing quote and counts the resulting characters, the
// second decodes into a buffer of that size plus a terminator. Both must step alike, an escape
// being two characters read and one written. On failure the position and the token are unchanged.
uint32_t ReadString(Stream& s, Token* t) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(s.text);
  uint32_t i = s.pos + 1, count = 0;
  for (;;) {
    if (i >= s.length || p[i] == 10) return LS_AB_SYNTAX;
    uint8_t c = ClassOf(p[i]);
    if (c == 5) break;
    // The escaped character is stepped over unseen, so an escaped quote does not end the string.
    // Class 11 covers $ as well as the backslash.
    if (c == 11) {
      if (i + 1 >= s.length) return LS_AB_SYNTAX;
      i += 2;
    } else {
      i++;
    }
    count++;
  }
  uint32_t close = i;
  std::unique_ptr<char[]> out(new char[count + 1]());
  uint32_t n = 0;
  bool mark = false;
  for (i = s.pos + 1; i < close;) {
    uint8_t c = p[i];
    if (ClassOf(c) == 11) {
      uint8_t e = p[i + 1];
      char g;
      switch (e) {
        case '"': g = '"'; break;
        case '\'': g = '\''; break;
        case '0': g = '\0'; break;
        case '?': g = '?'; break;
        case '\\': g = '\\'; break;
        case 'a': g = 7; break;
        case 'b': g = 8; break;
        case 'f': g = 12; break;
        case 'n': g = 10; break;
        case 'r': g = 13; break;
        case 't': g = 9; break;
        case 'v': g = 11; break;
        case '*': g = '*'; break;
        default: g = static_cast<char>(c); break;
      }
      // mark tells whether the latest * came unescaped. 'AB*' gives the text AB, length 2 and
      // wildcard 1, while 'AB\*' gives the three characters AB* and wildcard 0.
      if (e == '*') mark = false;
      out[n++] = g;
      i += 2;
    } else {
      if (c == '*') mark = true;
      out[n++] = static_cast<char>(c);
      i++;
    }
  }
  t->wildcard = 0;
  if (n > 0 && out[n - 1] == '*' && mark) {
    out[--n] = '\0';
    t->wildcard = 1;
  }
  t->kind = T_STRING;
  t->value_kind = 1;
  t->length = n;
  s.cx->strings.push_back(std::move(out));
  t->text = s.cx->strings.back().get();
  s.pos = close + 1;
  return 0;
}

// Skips blanks and reads one token, chosen by the class of its first byte. At the end of the text
// it returns 0 with the kind still T_END. On an error the position goes back to the token's first
// byte, where the message should point.
uint32_t NextToken(Stream& s, Token* t) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(s.text);
  while (s.pos < s.length) {
    uint8_t c = ClassOf(p[s.pos]);
    if (c != 1 && c != 2 && c != 3) break;
    s.pos++;
  }
  *t = Token();
  t->offset = s.pos;
  if (s.pos >= s.length) return 0;
  uint32_t start = s.pos;
  uint32_t rc = 0;
  switch (ClassOf(p[s.pos])) {
    case 0:
      return 0;
    case 4: {
      uint32_t e = s.pos;
      while (e < s.length && (ClassOf(p[e]) == 4 || ClassOf(p[e]) == 7)) e++;
      if (s.qualifier_mode) {
        uint8_t c = e < s.length ? ClassOf(p[e]) : 0;
        // The end of the text gives class 0 and fails here, so CITY[QUAL_ADDRESS_HOME without its
        // bracket is already refused by the lexer.
        if (!(c == 1 || c == 2 || c == 9 || c == 13 || c == 14)) {
          rc = LS_AB_SYNTAX;
          break;
        }
        t->kind = T_QUAL;
      } else {
        t->kind = T_IDENT;
      }
      t->text = Keep(s.cx, s.text + s.pos, e - s.pos);
      t->length = e - s.pos;
      s.pos = e;
      break;
    }
    case 5:
      rc = ReadString(s, t);
      break;
    case 6: {
      uint32_t e = s.pos + 1;
      if (e >= s.length || ClassOf(p[e]) != 7) {
        rc = LS_AB_SYNTAX;
        break;
      }
      // The test after each digit keeps the 64-bit sum from overflowing: v is at most 4294967295
      // before a step, and ten times that plus 9 still fits. #4294967296 is refused.
      uint64_t v = 0;
      while (e < s.length && ClassOf(p[e]) == 7) {
        v = v * 10 + (p[e] - '0');
        if (v > 0xFFFFFFFFull) break;
        e++;
      }
      if (v > 0xFFFFFFFFull) {
        rc = LS_AB_SYNTAX;
        break;
      }
      t->kind = T_NUMBER;
      t->number = static_cast<uint32_t>(v);
      s.pos = e;
      break;
    }
    case 8:
      s.pos++;
      s.qualifier_mode = true;
      t->kind = T_LBRACKET;
      break;
    case 9:
      s.pos++;
      s.qualifier_mode = false;
      t->kind = T_RBRACKET;
      break;
    case 13:
      s.pos++;
      s.qualifier_mode = true;
      t->kind = T_LPAREN;
      break;
    case 14:
      s.pos++;
      s.qualifier_mode = false;
      t->kind = T_RPAREN;
      break;
    case 10: {
      // The longest run of operator characters is taken before comparing, so neighbouring
      // operators need a blank: && ~ reads as two tokens, &&~ as one unknown run and a syntax
      // error.
      uint32_t e = s.pos;
      while (e < s.length && ClassOf(p[e]) == 10) e++;
      std::string run(s.text + s.pos, e - s.pos);
      if (run.size() > 9) {
        rc = LS_AB_SYNTAX;
      } else if (run == "=") {
        t->kind = T_ASSIGN;
      } else if (run == "&&") {
        t->kind = T_AND;
      } else if (run == "~" || run == "==" || run == "<>" || run == ">" || run == "<" ||
                 run == ">=" || run == "<=") {
        t->kind = T_INFIX;
      } else {
        rc = LS_AB_SYNTAX;
      }
      if (rc == 0) {
        t->text = Keep(s.cx, run.c_str(), static_cast<uint32_t>(run.size()));
        t->length = static_cast<uint32_t>(run.size());
        s.pos = e;
      }
      break;
    }
    case 11:
      if (s.pos + 1 < s.length && p[s.pos + 1] == 'b') {
        // An expression with more marks than added values fails; values left over go unnoticed.
        if (s.next_binary >= s.cx->binaries.size()) {
          rc = LS_AB_NO_BINARY;
          break;
        }
        const Binary& b = s.cx->binaries[s.next_binary++];
        t->kind = T_BINARY;
        t->text = reinterpret_cast<const char*>(b.bytes.data());
        t->value_kind = b.kind;
        t->length = static_cast<uint32_t>(b.bytes.size());
        s.pos += 2;
      } else {
        rc = LS_AB_SYNTAX;
      }
      break;
    default:  // digits and "." never start a token
      rc = LS_AB_SYNTAX;
      break;
  }
  if (rc != 0) s.pos = start;
  t->offset = start;
  return rc;
}

// Writes only if the context has trace set. A position at the last character or just past it
// counts as the end of the text, and the message then shows the start of the expression instead of
// the place.
void ReportSyntaxError(const LS_ABLEX* cx, uint32_t position) {
  if (!cx->trace) return;
  uint32_t length = static_cast<uint32_t>(cx->expression.size());
  if (position > length) return;
  if (length - position <= 1) {
    WriteErrLogF(314, "Syntax error: unexpected end of stream\n\n%s",
                 cx->expression.substr(0, 60).c_str());
  } else {
    WriteErrLogF(314, "Syntax error:\n\n%s", cx->expression.substr(position, 60).c_str());
  }
}

// slots is read in pairs: 0 and 1 without a qualifier, 2 and 3 for qual[0], 4 and 5 for qual[1].
// The second of a pair is for number 2. A zero slot means there is no such field, as for CITY
// without a qualifier.
struct IdentDef {
  const char* name;
  const char* qual[2];
  uint16_t slots[6];
};
// Sorted by name for the binary search.
const IdentDef kIdents[8] = {
    {"ALIASNAME", {nullptr, nullptr}, {9481, 0, 0, 0, 0, 0}},
    {"CITY", {"QUAL_ADDRESS_HOME", "QUAL_ADDRESS_BUSINESS"}, {0, 0, 9508, 0, 9513, 0}},
    {"COMPANY", {nullptr, nullptr}, {9519, 0, 0, 0, 0, 0}},
    {"COUNTRY", {"QUAL_ADDRESS_HOME", "QUAL_ADDRESS_BUSINESS"}, {0, 0, 9509, 0, 9514, 0}},
    {"FIRSTNAME", {nullptr, nullptr}, {9480, 0, 0, 0, 0, 0}},
    {"LASTNAME", {nullptr, nullptr}, {9479, 0, 0, 0, 0, 0}},
    {"STATE", {"QUAL_ADDRESS_HOME", "QUAL_ADDRESS_BUSINESS"}, {0, 0, 9510, 0, 9515, 0}},
    {"USER", {nullptr, nullptr}, {9503, 9504, 0, 0, 0, 0}},
};

// Returns 0 if name, qualifiers and number select no field. CITY[QUAL_ADDRESS_BUSINESS] has q = 2
// and number 1, so slots[4] gives 9513; USER #2 has q = 0, so slots[1] gives 9504. Unknown
// qualifiers are passed over, and of several known ones the last decides.
uint16_t AB_IdentifierConvertToClientFieldID(const char* name,
                                             const std::vector<const char*>& quals,
                                             uint32_t number) {
  // hi is the last index of kIdents and must grow with the table.
  int lo = 0, hi = 7, found = -1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = StrCmpNoCase(name, kIdents[mid].name);
    if (c == 0) {
      found = mid;
      break;
    }
    if (c < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  if (found < 0) return 0;
  const IdentDef& d = kIdents[found];
  uint32_t q = 0;
  for (const char* qual : quals)
    for (uint32_t i = 0; i < 2; i++)
      if (d.qual[i] != nullptr && StrCmpNoCase(qual, d.qual[i]) == 0) q = i + 1;
  if (number < 1 || number > 2) return 0;
  return d.slots[2 * q + number - 1];
}

// The code is the place in ops plus one, from 1 for ~ to 7 for <=. AB_ConditionListEvaluate and
// SelectByConditions test these numbers directly, so the order must not change.
uint16_t AB_InfixOperatorCode(const char* text) {
  static const char* const ops[] = {"~", "==", "<>", ">", "<", ">=", "<="};
  for (uint16_t i = 0; i < 7; i++)
    if (strcmp(text, ops[i]) == 0) return static_cast<uint16_t>(i + 1);
  return 0;
}

// A cursor over the finished token list. Cur() may be called only while AtEnd() is false; Kind()
// needs no such check. 16 bits suffice because the token build stops at 0xFFFF tokens.
struct Syntax {
  LS_ABLEX* cx;
  uint16_t pos = 0;
  uint16_t count = 0;
  bool AtEnd() const { return pos >= count; }
  const Token& Cur() const { return cx->tokens[pos]; }
  uint16_t Kind() const { return AtEnd() ? static_cast<uint16_t>(T_END) : Cur().kind; }
};

// IDENTIFIER [ "[" {QUALIFIER} "]" ] [ NUMBER ]; 0 with the position put
// back when it cannot be read.
uint16_t IdentifierGet(Syntax& sx) {
  uint16_t start = sx.pos;
  if (sx.Kind() != T_IDENT) return 0;
  const Token& name = sx.Cur();
  sx.pos++;
  std::vector<const char*> quals;
  if (sx.Kind() == T_LBRACKET) {
    sx.pos++;
    while (sx.Kind() == T_QUAL) {
      if (quals.size() == 100) {
        sx.pos = start;
        return 0;
      }
      quals.push_back(sx.Cur().text);
      sx.pos++;
    }
    if (sx.Kind() != T_RBRACKET) {
      sx.pos = start;
      return 0;
    }
    sx.pos++;
  }
  // Without a number the first slot is meant, so USER and USER #1 name the same field.
  uint32_t number = 1;
  bool has_number = false;
  if (sx.Kind() == T_NUMBER) {
    number = sx.Cur().number;
    has_number = true;
    sx.pos++;
  }
  uint16_t field = AB_IdentifierConvertToClientFieldID(name.text, quals, number);
  if (field == 0) {
    sx.pos = start;
    return 0;
  }
  if (sx.cx->trace) {
    char num[16] = "";
    if (has_number) snprintf(num, sizeof num, "%d", static_cast<int>(number));
    WriteErrLogF(2,
                 "Find Identifier:\n\t\tName      = %s\n\t\tQual      = %s %s %s %s\n\t\tEnum"
                 "      = %s",
                 name.text, quals.size() > 0 ? quals[0] : "", quals.size() > 1 ? quals[1] : "",
                 quals.size() > 2 ? quals[2] : "", quals.size() > 3 ? "..." : "", num);
  }
  return field;
}

// Reads one of four forms: FIELD, FIELD op value, FIELD op FIELD, or ~ FIELD. LASTNAME >= 'A'
// gives field 9479, op 6, value A and length 1. On failure the position returns to the condition's
// first token, which the syntax error will then point at.
bool ConditionGet(Syntax& sx, LS_ABCOND* c) {
  uint16_t start = sx.pos;
  memset(c, 0, sizeof *c);
  uint16_t field = IdentifierGet(sx);
  if (field != 0) {
    c->field = field;
    // A field standing alone asks only whether it has a value. The && is left for the caller to
    // consume.
    if (sx.AtEnd() || sx.Kind() == T_AND) {
      c->presence = 1;
      return true;
    }
    if (sx.Kind() != T_INFIX) {
      sx.pos = start;
      return false;
    }
    c->op = AB_InfixOperatorCode(sx.Cur().text);
    sx.pos++;
    if (sx.Kind() == T_STRING || sx.Kind() == T_BINARY) {
      const Token& v = sx.Cur();
      c->value_kind = v.value_kind;
      c->value = v.text;
      c->length = v.length;
      c->wildcard = v.wildcard;
      sx.pos++;
      return true;
    }
    uint16_t second = IdentifierGet(sx);
    if (second != 0) {
      c->field2 = second;
      return true;
    }
    sx.pos = start;
    return false;
  }
  // A leading ~ asks for a missing value: op 1 holds when the field has one, and negation turns
  // the result round.
  if (sx.Kind() == T_INFIX && strcmp(sx.Cur().text, "~") == 0) {
    sx.pos++;
    c->negation = 1;
    c->op = 1;
    c->field = IdentifierGet(sx);
    if (c->field != 0) return true;
  }
  sx.pos = start;
  return false;
}

// The end of a list build: after a failure a syntax error is reported where
// the walk stopped and the list destroyed.
uint32_t ListBuildDone(uint32_t rc, const Syntax& sx, BK_LIST* list) {
  if (rc != 0) {
    // Other errors come from the list and have no place in the text. Once all tokens are read
    // there is no offset to take, so the expression's length is used, which gives the
    // end-of-stream message.
    if (rc == LS_AB_SYNTAX)
      ReportSyntaxError(sx.cx, sx.AtEnd() ? static_cast<uint32_t>(sx.cx->expression.size())
                                          : sx.Cur().offset);
    BK_ListDestroy(list);
  }
  return rc;
}

}  // namespace

uint32_t LST_AB_LexicalContextCreate(LS_ABLEX** context, uint32_t trace) {
  if (context == nullptr) {
    WriteErrLog(2, 1, "LST_AB_LexicalContextCreate: aLexicalContextHd is NULL");
    return 1;
  }
  *context = new LS_ABLEX();
  (*context)->trace = trace;
  return 0;
}

// Copies the bytes, so the caller may release its own. Values have to be added in the order of
// their \b marks and before LST_AB_LexicalTokenListBuild; kind becomes the value_kind of the
// condition or assignment.
uint32_t LST_AB_LexicalContextBinaryAdd(LS_ABLEX* context, uint32_t kind, const void* bytes,
                                        uint32_t length) {
  if (bytes == nullptr) {
    WriteErrLog(2, 1, "LST_AB_LexicalContextBinaryAdd: aBinaryAddress is NULL");
    return 1;
  }
  if (context == nullptr) {
    WriteErrLog(2, 1, "LST_AB_LexicalTokenListBuild: aLexicalContextHdl is NULL");
    return 1;
  }
  if (length == 0) {
    WriteErrLog(2, 1, "LST_AB_LexicalTokenListBuild: Binary Length in 0");
    return 1;
  }
  const uint8_t* b = static_cast<const uint8_t*>(bytes);
  context->binaries.push_back(Binary{kind, std::vector<uint8_t>(b, b + length)});
  return 0;
}

// Splits a private copy of the expression into tokens. has_expression is set before reading
// starts, so a context cannot be used again even after a failure. The tokens are then empty, which
// a list builder would take for an empty expression, so check the result first.
uint32_t LST_AB_LexicalTokenListBuild(LS_ABLEX* context, const char* expression) {
  if (context == nullptr || expression == nullptr || context->has_expression) return 1;
  context->expression = expression;
  context->has_expression = true;
  Stream s{context, context->expression.c_str(), 0,
           static_cast<uint32_t>(context->expression.size())};
  for (;;) {
    Token t;
    uint32_t rc = NextToken(s, &t);
    if (rc != 0) {
      context->tokens.clear();
      ReportSyntaxError(context, s.pos);
      return rc;
    }
    if (t.kind == T_END) return 0;
    if (context->tokens.size() >= 0xFFFF) {
      // Positions in the token list are 16 bits wide.
      context->tokens.clear();
      ReportSyntaxError(context, s.pos);
      return LS_AB_SYNTAX;
    }
    context->tokens.push_back(t);
  }
}

// Frees the strings and binaries that condition and assignment lists point into, so those lists
// must be finished with first.
uint32_t LST_AB_LexicalContextDestroy(LS_ABLEX** context) {
  if (context == nullptr || *context == nullptr) {
    WriteErrLog(2, 1, "LST_AB_LexicalContextDestroy: aLexicalContextHdl is NULL");
    return 1;
  }
  delete *context;
  *context = nullptr;
  return 0;
}

// Reads conditions joined by && into a new list, with ids counting from 0 in the order of the
// text. An empty expression gives an empty list and no error.
uint32_t LST_AB_SyntaxConditionListBuild(BK_LIST* list, LS_ABLEX* context) {
  if (list == nullptr) {
    WriteErrLog(2, 0x20101, "LST_AB_SyntaxBuildSyntaxContext: SyntaxContextHdlPtr is NULL");
    return 0x20101;
  }
  if (context == nullptr || !context->has_expression) {
    WriteErrLog(2, 0x20102,
                "LST_AB_SyntaxBuildSyntaxContext: Lexical Context is not initialyzed");
    return 0x20102;
  }
  uint32_t rc = BK_ListCreate(list, sizeof(uint32_t), sizeof(LS_ABCOND), BK_LIST_PLAIN, nullptr,
                              nullptr);
  if (rc != 0) return rc;
  Syntax sx{context, 0, static_cast<uint16_t>(context->tokens.size())};
  uint32_t n = 0;
  while (!sx.AtEnd()) {
    LS_ABCOND c;
    if (!ConditionGet(sx, &c)) {
      rc = LS_AB_SYNTAX;
      break;
    }
    if ((rc = BK_ListAddLast(*list, &n, &c)) != 0) break;
    n++;
    if (sx.AtEnd()) break;
    if (sx.Kind() != T_AND) {
      rc = LS_AB_SYNTAX;
      break;
    }
    sx.pos++;
  }
  return ListBuildDone(rc, sx, list);
}

// Reads FIELD = value pairs that follow each other without a separator, as in LASTNAME = 'A'
// FIRSTNAME = 'B'. The sign must be a single =, since == is read as a comparison. The right side
// must be a value, not a field.
uint32_t LST_AB_SyntaxAssignListBuild(BK_LIST* list, LS_ABLEX* context) {
  if (list == nullptr || context == nullptr || !context->has_expression) return 0x20102;
  uint32_t rc = BK_ListCreate(list, sizeof(uint32_t), sizeof(LS_ABASSIGN), BK_LIST_PLAIN,
                              nullptr, nullptr);
  if (rc != 0) return rc;
  Syntax sx{context, 0, static_cast<uint16_t>(context->tokens.size())};
  for (uint32_t n = 0; rc == 0 && !sx.AtEnd(); n++) {
    LS_ABASSIGN a{};
    uint16_t start = sx.pos;
    a.field = IdentifierGet(sx);
    if (a.field == 0 || sx.Kind() != T_ASSIGN) {
      sx.pos = start;
      rc = LS_AB_SYNTAX;
      break;
    }
    sx.pos++;
    if (sx.Kind() != T_STRING && sx.Kind() != T_BINARY) {
      sx.pos = start;
      rc = LS_AB_SYNTAX;
      break;
    }
    const Token& v = sx.Cur();
    a.value_kind = v.value_kind;
    a.value = v.text;
    a.length = v.length;
    a.wildcard = v.wildcard;
    if (context->trace) {
      if (v.kind == T_STRING) {
        WriteErrLogF(2, "Find Value: %s", v.text);
      } else {
        WriteErrLogF(2, "Find Value: Binary");
      }
    }
    sx.pos++;
    rc = BK_ListAddLast(*list, &n, &a);
  }
  return ListBuildDone(rc, sx, list);
}

// Reads field names separated by blanks. A comma will not do: it is a name character, so
// "LASTNAME," would be looked up with the comma and not found.
uint32_t LST_AB_SyntaxIdentifierListBuild(BK_LIST* list, LS_ABLEX* context) {
  if (list == nullptr || context == nullptr || !context->has_expression) return 0x20102;
  uint32_t rc = BK_ListCreate(list, sizeof(uint32_t), sizeof(uint16_t), BK_LIST_PLAIN, nullptr,
                              nullptr);
  if (rc != 0) return rc;
  Syntax sx{context, 0, static_cast<uint16_t>(context->tokens.size())};
  for (uint32_t n = 0; rc == 0 && !sx.AtEnd(); n++) {
    uint16_t field = IdentifierGet(sx);
    if (field == 0) {
      rc = LS_AB_SYNTAX;
      // IdentifierGet has put the position back on the name it could not read, so there is a token
      // to take the offset from.
      ReportSyntaxError(context, sx.Cur().offset);
      break;
    }
    rc = BK_ListAddLast(*list, &n, &field);
  }
  if (rc != 0) BK_ListDestroy(list);
  return rc;
}

// Tests the conditions in list order and returns 0 at the first that fails, or 1 if none does, as
// with an empty list. go_on tells an index walk whether later keys may still match; it becomes 0
// only if the failing condition carries stop.
int AB_ConditionListEvaluate(BK_LIST conditions, const VELAPI_AddressBookEntry* entry,
                             uint32_t* go_on, uint32_t) {
  if (go_on != nullptr) *go_on = 1;
  uint32_t id;
  LS_ABCOND c;
  for (uint32_t r = BK_ListGetFirst(conditions, &id, &c); r == 0;
       r = BK_ListGetNext(conditions, &id, &c)) {
    uint8_t value[LS_AB_VALUE_SIZE + 1] = {0};
    uint32_t rc = LST_ABFieldId_GetValue(c.field, entry, value, LS_AB_VALUE_SIZE);
    bool has = rc != LS_AB_EMPTY;
    uint32_t type = 0;
    LST_ABFieldId_GetType(c.field, &type);
    bool holds;
    if (c.presence) {
      holds = has;
    } else {
      // The value compared with: the condition's, or a second field's.
      uint8_t other[LS_AB_VALUE_SIZE + 1] = {0};
      if (c.field2 != 0) {
        LST_ABFieldId_GetValue(c.field2, entry, other, LS_AB_VALUE_SIZE);
      } else if (c.value != nullptr) {
        uint32_t n = c.length < LS_AB_VALUE_SIZE ? c.length : LS_AB_VALUE_SIZE;
        memcpy(other, c.value, n);
      }
      if (type == 0) {
        other[kTextCut] = '\0';
        // For a wildcard the field's value is cut to the length of the searched text, so 'AB*'
        // compares AB with the first two characters of ABEL and finds them equal.
        size_t want = strlen(reinterpret_cast<char*>(other));
        if (c.wildcard && want < LS_AB_VALUE_SIZE) value[want] = '\0';
      }
      int cmp = LST_ABFieldId_ValueCompare(c.field, value, other);
      // The codes are those of AB_InfixOperatorCode. A field without a value fails ==, <>, > and
      // <, while >= and <= let it pass when the comparison alone gives 1 or -1.
      switch (c.op) {
        case 2: holds = has && cmp == 0; break;
        case 3: holds = has && cmp != 0; break;
        case 4: holds = has && cmp == 1; break;
        case 5: holds = has && cmp == -1; break;
        case 6: holds = (has && cmp == 0) || cmp == 1; break;
        case 7: holds = (has && cmp == 0) || cmp == -1; break;
        default: holds = has; break;  // ~: the field has a value
      }
    }
    if (c.negation) holds = !holds;
    if (!holds) {
      if (c.stop && go_on != nullptr) *go_on = 0;
      return 0;
    }
  }
  return 1;
}

// Tests a single entry in memory, without the index. * is answered before parsing, since the lexer
// would read it as an unknown field name. If parsing fails, *passes is not set.
uint32_t ABEntryPassesSearchString(const char* expression, BK_LIST binaries,
                                   const VELAPI_AddressBookEntry* entry, uint32_t* passes) {
  const char* op = "ABEntryPassesSearchString";
  if (entry == nullptr || passes == nullptr || expression == nullptr) {
    WriteErrLog(309, 1, "ABEntryPassesSearchString : NULL parameter");
    return 1;
  }
  if (strcmp(expression, "*") == 0) {
    *passes = 1;
    return 0;
  }
  LS_ABLEX* cx = nullptr;
  BK_LIST conditions = nullptr;
  const char* step = nullptr;
  uint32_t rc = LsABConditionsParse(expression, binaries, &cx, &conditions, &step);
  if (rc == 0) {
    uint32_t n = 0;
    BK_ListGetElemNum(conditions, &n);
    // An expression without conditions restricts nothing.
    *passes = n == 0 ? 1 : static_cast<uint32_t>(AB_ConditionListEvaluate(conditions, entry, nullptr));
  }
  return LsABConditionsDone(rc, op, step, &cx, &conditions);
}

// Runs the stages in the order they depend on each other and stops at the first failure. step
// names the stage for the log line of LsABConditionsDone, which the caller must run in either
// case, because a failure can leave the context behind.
uint32_t LsABConditionsParse(const char* expression, BK_LIST binaries, LS_ABLEX** cx,
                             BK_LIST* conditions, const char** step) {
  *step = "AB_LexicalContextCreate";
  uint32_t rc = LST_AB_LexicalContextCreate(cx, 1);
  if (rc == 0 && binaries != nullptr) {
    LS_ABBINARY b;
    for (uint32_t r = BK_ListGetFirst(binaries, nullptr, &b); r == 0 && rc == 0;
         r = BK_ListGetNext(binaries, nullptr, &b))
      rc = LST_AB_LexicalContextBinaryAdd(*cx, b.kind, b.bytes, b.length);
    *step = (rc & 0x15000) == 0x15000 ? "BK_List error" : "AB_LexicalContextBinaryAdd";
  }
  if (rc == 0) {
    *step = "AB_LexicalTokenListBuild";
    rc = LST_AB_LexicalTokenListBuild(*cx, expression);
  }
  if (rc == 0) {
    *step = "AB_SyntaxConditionListBuild";
    rc = LST_AB_SyntaxConditionListBuild(conditions, *cx);
  }
  return rc;
}

// Destroys the list before the context its values point into. Four result codes go back without a
// log line; other errors are logged with the step that failed.
uint32_t LsABConditionsDone(uint32_t rc, const char* op, const char* step, LS_ABLEX** cx,
                            BK_LIST* conditions) {
  BK_ListDestroy(conditions);
  if (*cx != nullptr) LST_AB_LexicalContextDestroy(cx);
  if (rc != 0 && rc != LS_NOT_OPEN && rc != LS_BAD_MODE && rc != LS_NO_ITEM &&
      rc != LS_NOT_LOCAL)
    LsLog(309, rc, op, step);
  return rc;
}

// Address-book search criteria and their expression clauses.
#include "data/KDR_ABSearchChoice.h"

#include <cstring>

#include "data/KDR_Database.h"

namespace {
struct KindRow {
  uint32_t kind;
  const char* keyword;
  uint32_t index;
};

// Each lookup scans this table from the top, so the order of the rows is free. No row uses kind 0
// or index 0; the lookups below answer those values for "not found", so a new row must not use
// them.
const KindRow kKinds[] = {
    {5, "LASTNAME", 1},
    {6, "FIRSTNAME", 2},
    {7, "ALIASNAME", 4},
    {8, "USER#1", 6},
    {9, "USER#2", 7},
    {10, "COMPANY", 5},
    {11, "INDUSTRYTYPE", 3},
    {12, "CITY[QUAL_ADDRESS_BUSINESS]", 8},
    {13, "COUNTRY[QUAL_ADDRESS_BUSINESS]", 9},
    {14, "STATE[QUAL_ADDRESS_BUSINESS]", 10},
    {15, "CITY[QUAL_ADDRESS_HOME]", 11},
    {16, "COUNTRY[QUAL_ADDRESS_HOME]", 12},
    {17, "STATE[QUAL_ADDRESS_HOME]", 13},
};
}  // namespace

const char* KDR_ABSearchChoice::KeywordOf(uint32_t kind) {
  for (const KindRow& row : kKinds) {
    if (row.kind == kind) return row.keyword;
  }
  return nullptr;
}

uint32_t KDR_ABSearchChoice::IndexNumberOf(uint32_t kind) {
  for (const KindRow& row : kKinds) {
    if (row.kind == kind) return row.index;
  }
  return 0;
}

uint32_t KDR_ABSearchChoice::KindFromKeyword(const KDR_String& keyword) {
  for (const KindRow& row : kKinds) {
    if (keyword.Compare(row.keyword) == 0) return row.kind;
  }
  return 0;
}

// Builds the result apart and assigns it at the end, so the loop reads only the unchanged text:
// O'Neil* becomes O\'Neil\*.
void KDR_ABSearchChoice::Escape(KDR_String& value) {
  KDR_String out;
  for (uint32_t i = 0; i < value.GetLength(); ++i) {
    char c = value.GetAt(i);
    if (c == '\\' || c == '*' || c == '"' || c == '\'') out += '\\';
    out += c;
  }
  value = out;
}

void KDR_ABSearchChoice::Unescape(KDR_String& value) {
  KDR_String out;
  for (uint32_t i = 0; i < value.GetLength(); ++i) {
    char c = value.GetAt(i);
    // A backslash that is the last character has nothing to take and is kept as it is.
    if (c == '\\' && i + 1 < value.GetLength()) c = value.GetAt(++i);
    out += c;
  }
  value = out;
}

// Reads the row anew through GetChoice before it builds the clause. Kind 5, "starts with" and the
// value Smi give LASTNAME == "smi*".
void KDR_ABSearchChoice::AppendQuery(KDR_String& expression) {
  GetChoice(m_kind, m_qualifier, m_value);
  const char* keyword = KeywordOf(m_kind);
  if (keyword == nullptr) return;
  // The kept value itself is lowered, not just the copy that goes into the clause.
  m_value.MakeLower();
  KDR_String escaped = m_value;
  Escape(escaped);
  if (!expression.IsEmpty()) expression += " && ";
  expression += keyword;
  expression += " == \"";
  expression += escaped;
  // Added after escaping, so this star is the one in the clause without a backslash;
  // ParseCriterion tells the two kinds apart by that.
  if (m_qualifier == KDR_AB_STARTS_WITH) expression += '*';
  expression += '"';
}

// Refreshes the stored fields as well. IsStartsWith and GetIndexNumber only read those fields, so
// they answer for the last time the row was read or parsed.
bool KDR_ABSearchChoice::IsEmpty() {
  GetChoice(m_kind, m_qualifier, m_value);
  return m_value.IsEmpty();
}

// Takes one clause, not a joined expression: the value runs from the first double quote to the
// last, which lets escaped quotes inside it pass. With fewer than two quotes the value is empty.
void KDR_ABSearchChoice::ParseCriterion(const KDR_String& clause) {
  KDR_String text = clause;
  text.Trim();
  uint32_t end = text.GetLength();
  uint32_t pos = 0;
  if (text.FindOneOf(" =", pos)) end = pos;
  KDR_String keyword = text.Left(end);
  KDR_String value;
  uint32_t first = 0, last = 0;
  if (text.Find('"', first) && text.ReverseFind('"', last) && last > first) {
    value = text.Mid(first + 1, last - first - 1);
  }
  uint32_t qualifier = KDR_AB_EQUALS;
  uint32_t length = value.GetLength();
  if (length > 0 && value.GetAt(length - 1) == '*') {
    // An even number of backslashes before the final star leaves the star unescaped. In a\* the
    // single backslash makes it a plain star; in a\\* the two form one backslash and the star
    // means "starts with".
    uint32_t slashes = 0;
    while (slashes < length - 1 && value.GetAt(length - 2 - slashes) == '\\') ++slashes;
    if (slashes % 2 == 0) {
      value = value.Left(length - 1);
      qualifier = KDR_AB_STARTS_WITH;
    }
  }
  // Must follow the star test, since an escaped star looks like any other once its backslash is
  // gone.
  Unescape(value);
  m_kind = KindFromKeyword(keyword);
  m_qualifier = qualifier;
  m_value = value;
  SetChoice(m_kind, m_qualifier, m_value);
}

KDR_ABSearchChoiceSet::KDR_ABSearchChoiceSet(KDR_Database* database)
    : ABRecSelectParams(), m_database(database) {
  std::memset(further, 0, sizeof further);
  ClearParams();
}

KDR_ABSearchChoiceSet::KDR_ABSearchChoiceSet(const KDR_ABSearchChoiceSet& other)
    : ABRecSelectParams(other), m_database(other.m_database) {}

KDR_ABSearchChoiceSet& KDR_ABSearchChoiceSet::operator=(const KDR_ABSearchChoiceSet& other) {
  ABRecSelectParams::operator=(other);
  m_database = other.m_database;
  return *this;
}

// The owner is the database's own item when there is a database, else 0/0.
void KDR_ABSearchChoiceSet::ClearParams() {
  select1 = 0;
  select2 = 0;
  byteValue = 0;
  shortValue = 0;
  last = 0;
  expression = "";
  indexNumber = 1;
  indexChosen = 0;
  owner = VELAPI_xItemId{0, 0};
  if (m_database != nullptr) owner = m_database->GetItemId();
}

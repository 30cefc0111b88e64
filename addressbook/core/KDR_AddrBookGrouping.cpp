// Letter groups of the address-book tree.
#include "addressbook/core/KDR_AddrBookGrouping.h"

#include "data/KDR_Database.h"

namespace {

// Turns a column and a number of letters into search ranges that together form the folders. A
// table maps the column to its attribute key and search key, then a cursor walks the alphabet
// while each group gets a lower bound from its first letter and an upper bound from the next
// group's first letter. A final group collects what lies outside the letters. The cursor is shared
// by all callers, so each walk must begin with a restart.
struct ColumnKey {
  uint32_t column;
  const char* key;
  uint32_t searchKey;
};

// These column ids match kGroupable in the settings dialog; an id offered there but absent here
// would produce no groups.
const ColumnKey kColumns[] = {
    {2, "LASTNAME", 1},
    {3, "FIRSTNAME", 2},
    {8, "COMPANY", 5},
    {15, "CITY[QUAL_ADDRESS_BUSINESS]", 8},
    {16, "STATE[QUAL_ADDRESS_BUSINESS]", 10},
    {17, "COUNTRY[QUAL_ADDRESS_BUSINESS]", 9},
    {20, "CITY[QUAL_ADDRESS_HOME]", 11},
    {21, "STATE[QUAL_ADDRESS_HOME]", 13},
    {22, "COUNTRY[QUAL_ADDRESS_HOME]", 12},
    {24, "USER#1", 6},
    {25, "USER#2", 7},
};

// Index 0 lies outside the cursor's walk, which covers 1 to 26.
const char* const kLabels[27] = {"Other", "A", "B", "C", "D", "E", "F", "G", "H",
                                 "I",     "J", "K", "L", "M", "N", "O", "P", "Q",
                                 "R",     "S", "T", "U", "V", "W", "X", "Y", "Z"};

uint32_t g_cursor = 1;

KDR_String Lower(const KDR_String& text) {
  KDR_String lower = text;
  lower.MakeLower();
  return lower;
}

// Appends one quoted comparison, joined with && to what is already there, as in LASTNAME >= "a" &&
// LASTNAME < "c".
void Criterion(KDR_String& query, const KDR_String& key, const char* op,
               const KDR_String& value) {
  if (!query.IsEmpty()) query += " && ";
  query += key;
  query += op;
  query += '"';
  query += value;
  query += '"';
}

}  // namespace

bool KDR_AddrBookGrouping::GetColumnKey(uint32_t column, KDR_String& key, uint32_t& searchKey) {
  for (const ColumnKey& row : kColumns) {
    if (row.column != column) continue;
    key = row.key;
    searchKey = row.searchKey;
    return true;
  }
  return false;
}

// After "Z" the cursor stays at 27, so further calls give empty text and false until a restart.
bool KDR_AddrBookGrouping::NextLabel(KDR_String& text, bool restart) {
  if (restart) g_cursor = 1;
  if (g_cursor <= 26) {
    text = kLabels[g_cursor];
    ++g_cursor;
  } else {
    text = "";
  }
  return !text.IsEmpty();
}

void KDR_AddrBookGrouping::SetLastLabel(KDR_String& text) { text = kLabels[26]; }

void KDR_AddrBookGrouping::SetOtherLabel(KDR_String& text) { text = kLabels[0]; }

KDR_AddrBookGrouping::KDR_AddrBookGrouping(uint32_t column, uint32_t letters) {
  // The choice must be stored before the groups are built, because BuildAlphaGroups reads it from
  // m_info.
  m_info.column = column;
  m_info.letters = letters;
  BuildAlphaGroups();
}

void KDR_AddrBookGrouping::AddGroup(const KDR_AddrBookFilter& filter, const KDR_String& label) {
  Add(KDR_ABGroupDef(filter, label));
}

void KDR_AddrBookGrouping::BuildAlphaGroups() {
  KDR_String key;
  uint32_t searchKey = 0;
  if (m_info.letters < 1 || !GetColumnKey(m_info.column, key, searchKey)) return;
  KDR_Database* db = KDR_Database::GetDatabase();
  KDR_String current;
  bool more = NextLabel(current, true);
  KDR_AddrBookFilter work;
  while (more) {
    KDR_ABSearchChoiceSet set(db);
    Criterion(set.expression, key, " >= ", Lower(current));
    KDR_String label = current;
    // Runs one letter past the group, to the start of the next. With two letters, "A" collects
    // "ABC", Left cuts it to "AB", and the leftover "C" is both the exclusive upper bound and the
    // next group's start. With three letters the walk ends early and the last group is "YZ".
    for (uint32_t i = 0; i < m_info.letters && more; ++i) {
      more = NextLabel(current, false);
      if (more) label += current;
    }
    label = label.Left(m_info.letters);
    if (more) {
      Criterion(set.expression, key, " < ", Lower(current));
    } else {
      SetLastLabel(current);
      Criterion(set.expression, key, " <= ", KDR_String("z*"));
    }
    set.indexNumber = searchKey;
    work.AddSet(set);
    AddGroup(work, label);
    // Without this the next group would also carry the range just added.
    work.Clear();
  }
  KDR_String first;
  NextLabel(first, true);
  // "Other" needs two sets: joined by && in one expression, below "a" and above "z*" could not
  // both hold.
  KDR_ABSearchChoiceSet below(db);
  Criterion(below.expression, key, " < ", Lower(first));
  below.indexNumber = searchKey;
  KDR_ABSearchChoiceSet above(db);
  Criterion(above.expression, key, " > ", KDR_String("z*"));
  work.AddSet(below);
  work.AddSet(above);
  KDR_String other;
  SetOtherLabel(other);
  AddGroup(work, other);
}

/*
 * Keeps the choice of address-book fields in the profile and supplies field labels and the list of
 * books to the transfer pages. Field ids are saved as numbered profile lines of decimal numbers,
 * with a separate line count; loading reads that count first and parses just that many lines back.
 * Both directions switch the profile to their own section and put the previous one back. User
 * fields take their labels from the address-book record, so these helpers read the book before
 * labelling.
 */
#include "exchange/KDR_ABFieldRows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/KDR_ABEntry.h"
#include "data/KDR_AutoSet.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Profile.h"

namespace KDR_ABFields {

// Catalog rows count from 1, so the last row is the field count itself. A row whose id is 0 names
// no field and is left out.
std::vector<uint32_t> Catalog() {
  std::vector<uint32_t> ids;
  for (uint32_t row = 1; row <= KDR_ABEntry::GetFieldCount(); ++row) {
    uint32_t id = KDR_ABEntry::GetFieldIdAt(row);
    if (id != 0) ids.push_back(id);
  }
  return ids;
}

// A line closes after each index that is a multiple of step, except 0, so the first line holds one
// id more than the others. With step 3 and 8 ids the lines hold 4, 3 and 1. No ids give no lines.
// step must not be 0 once there are two ids, and must keep a line within the 255 characters that
// ReadLines and ParseLine take.
std::vector<std::string> FormatLines(const uint32_t* ids, uint32_t count, uint32_t step) {
  std::vector<std::string> lines;
  std::string line;
  for (uint32_t i = 0; i < count; ++i) {
    line += std::to_string(ids[i]) + " ";
    if ((i != 0 && i % step == 0) || i + 1 == count) {
      lines.push_back(line);
      line.clear();
    }
  }
  return lines;
}

// Appends to ids, and maximum counts those already there, so one limit spans several lines. Runs
// of spaces count as one, and a piece that does not start with a number is skipped: "5  17 x 9 "
// adds 5, 17 and 9.
void ParseLine(const char* text, std::vector<uint32_t>& ids, uint32_t maximum) {
  std::string line(text, strnlen(text, 255));
  size_t pos = 0;
  while (ids.size() < maximum) {
    pos = line.find_first_not_of(' ', pos);
    if (pos == std::string::npos) break;
    size_t end = line.find(' ', pos);
    std::string piece = line.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    unsigned value = 0;
    if (std::sscanf(piece.c_str(), "%u", &value) == 1) ids.push_back(value);
    if (end == std::string::npos) break;
    pos = end;
  }
}

std::vector<uint32_t> ReadLines(KDR_Database* database, const char* prefix, uint16_t lines,
                                uint32_t maximum) {
  std::vector<uint32_t> ids;
  KDR_Profile* profile = database->GetProfile();
  // The keys are the prefix followed by 1, 2 and so on, as WriteLines numbers them. A missing key
  // reads as an empty string and adds nothing.
  for (uint16_t n = 1; n <= lines && ids.size() < maximum; ++n) {
    char key[64];
    std::snprintf(key, sizeof key, "%s%hu", prefix, n);
    char buffer[256] = {0};
    profile->ReadString(key, buffer, sizeof buffer, "");
    ParseLine(buffer, ids, maximum);
  }
  return ids;
}

// Returns the number of lines written, which the caller must store. Lines left from a longer
// earlier choice stay in the profile, and the stored count is what keeps ReadLines from reaching
// them.
uint16_t WriteLines(KDR_Database* database, const char* prefix, const uint32_t* ids,
                    uint32_t count, uint32_t step) {
  KDR_Profile* profile = database->GetProfile();
  std::vector<std::string> lines = FormatLines(ids, count, step);
  for (size_t n = 0; n < lines.size(); ++n) {
    char key[64];
    std::snprintf(key, sizeof key, "%s%hu", prefix, static_cast<unsigned short>(n + 1));
    profile->WriteString(key, lines[n].c_str());
  }
  return static_cast<uint16_t>(lines.size());
}

// False means that no field lines were saved, and ids is then empty. The book is set in either
// case, with 0 for a number or node that is not in the profile.
bool LoadOptions(KDR_Database* database, const OptionKeys& keys, VELAPI_xAddressBookId& book,
                 std::vector<uint32_t>& ids) {
  KDR_BusyScope busy;
  KDR_Profile* profile = database->GetProfile();
  const char* section = profile->GetSection();
  profile->SetSection(keys.section);
  book.number = profile->GetULong(keys.bookKey, 0);
  book.node = static_cast<uint16_t>(profile->GetULong(keys.nodeKey, 0));
  uint16_t lines = profile->GetUShort(keys.linesKey, 0);
  ids.clear();
  if (lines != 0) ids = ReadLines(database, keys.fieldsKey, lines, kMaxPositions);
  // The profile belongs to the database and is used by others, who expect their own section to be
  // current still.
  profile->SetSection(section);
  return lines != 0;
}

void SaveOptions(KDR_Database* database, const OptionKeys& keys,
                 const VELAPI_xAddressBookId& book, const uint32_t* ids, uint32_t count) {
  KDR_BusyScope busy;
  KDR_Profile* profile = database->GetProfile();
  const char* section = profile->GetSection();
  profile->SetSection(keys.section);
  profile->SetULong(keys.bookKey, book.number);
  profile->SetULong(keys.nodeKey, book.node);
  uint16_t lines = WriteLines(database, keys.fieldsKey, ids, count, keys.step);
  profile->SetUShort(keys.linesKey, lines);
  profile->SetSection(section);
}

// Answers false for a missing chooser, an empty one or one without a selection, and leaves the
// book as it was.
bool ChosenBook(KDR_ABChooser* chooser, VELAPI_xAddressBookId& book) {
  uint16_t index = 0;
  if (chooser == nullptr || chooser->GetItemCount() == 0 || !chooser->GetSelectedIndex(index))
    return false;
  return chooser->GetValue(index, book);
}

// Renames the user fields after the given book, both in the rows and in the menu. If the book
// cannot be read, all labels stay as they are. rows may be null, and then only the menu labels are
// set.
void RelabelUserFields(KDR_Database* database, const VELAPI_xAddressBookId& id,
                       KDR_FieldRows* rows, uint16_t column,
                       const std::function<void(uint32_t, const KDR_String&)>& setMenuLabel) {
  VELAPI_AddressBook book = {};
  try {
    database->AddressBookGetById(0, id, book);
  } catch (int) {
    return;
  }
  if (rows != nullptr) {
    rows->Freeze();
    int relabelled = 0;
    // Stops after four user-field rows, so the rest of a long list is not searched. Other fields
    // are passed over without counting.
    for (uint16_t i = 0; i < rows->GetRowCount() && relabelled < 4; ++i) {
      uint32_t fieldId = rows->GetRowValue(i);
      if (fieldId < kUserFirst || fieldId > kUserLast) continue;
      KDR_String label;
      KDR_ABEntry::GetFieldLabelForBook(fieldId, label, book, true);
      rows->SetRowText(i, column, label);
      ++relabelled;
    }
    rows->Thaw();
  }
  for (uint32_t fieldId = kUserFirst; fieldId <= kUserLast; ++fieldId) {
    KDR_String label;
    KDR_ABEntry::GetFieldLabelForBook(fieldId, label, book, true);
    setMenuLabel(fieldId, label);
  }
}

// Tries the book's own label for a user field first. If there is no database, the book cannot be
// read or its label is empty, the general label is used; an id that FindField does not know gives
// an empty text.
KDR_String Label(KDR_Database* database, const VELAPI_xAddressBookId& book, uint32_t fieldId) {
  KDR_String text;
  if (fieldId >= kUserFirst && fieldId <= kUserLast && database != nullptr) {
    try {
      VELAPI_AddressBook record = {};
      database->AddressBookGetById(0, book, record);
      KDR_ABEntry::GetFieldLabelForBook(fieldId, text, record, true);
      if (text.GetLength() != 0) return text;
    } catch (int) {
      // The book cannot be read: the field's own label.
    }
  }
  if (KDR_ABEntry::FindField(fieldId) != 0) KDR_ABEntry::GetFieldLabel(fieldId, text, true);
  return text;
}

// Empties the chooser before it looks for books, so a false answer leaves it without entries.
bool FillAddressBooks(KDR_Database* database, KDR_ABChooser& chooser,
                      const VELAPI_xAddressBookId& book) {
  chooser.DeleteAllItems();
  uint32_t maximum = database->GetMaxSearchResult();
  KDR_ABAutoSet set(database);
  uint32_t count = 0;
  uint8_t more = 0;
  database->AddressBookSelect(0, 0, KDR_String("*"), 0, 0, maximum, set,
                              count, more);
  if (count == 0) return false;
  KDR_AddressBookMap found;
  uint8_t end = 0;
  database->AddressBookEnum(set.Get(), true, found, end, maximum);
  VELAPI_xAddressBookId id;
  VELAPI_AddressBook record;
  uint16_t chosen = 0;
  uint16_t index = 0;
  for (bool next = found.IterStart(id, record); next; next = found.IterContinue(id, record)) {
    chooser.Insert(index, KDR_String(record.name), id);
    // Notes the position of the wanted book while inserting. If it is not among the books found,
    // chosen stays 0 and the first one is selected.
    if (id == book) chosen = index;
    ++index;
  }
  if (index == 0) return false;
  chooser.SelectIndex(chosen);
  return true;
}

}  // namespace KDR_ABFields

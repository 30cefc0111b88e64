// KDR_AdBookPrefs: the process-wide address-book preference block (columns,
// sort keys, filter, grouping, folders and the dialling location), the
// vocabulary of the 25 address-book columns, and the small text operations
// the folders, the view, the printing and the phone control share.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ADBOOKPREFS_H
#define QV_ADDRESSBOOK_CORE_KDR_ADBOOKPREFS_H

#include <cstdint>

#include "addressbook/core/KDR_AddrBookFilter.h"
#include "addressbook/core/KDR_AddrBookGrouping.h"
#include "foundation/KDR_String.h"
#include "lib/api/api_abentry.h"
#include "lib/api/velapi_addrbook.h"

class KDR_Database;

struct KDR_DIAL_LOCATION {
  uint8_t ID;
  char Name[33];
  uint8_t Country;
  char AreaCode[6];
  char OutLine[6];
  uint8_t DialMethod;
  uint32_t InCardCardId;
  uint32_t OutCardCardId;
  char InCountryPrefix[21];
  char OutCountryPrefix[21];
  uint32_t Prefs;
};

struct KDR_ADBOOK_PREFS {
  KDR_DIAL_LOCATION Location{};
  uint8_t CurLocation = 0;
  uint32_t Columns[6] = {1, 8, 10, 0, 0, 0};
  uint16_t NumColumns = 3;
  int16_t SortKeys[3] = {0, -1, -1};
  KDR_AddrBookFilter Filter;
  KDR_AddrBookGrouping Grouping;
  uint32_t UseFolders = 1;
};

// What a change of a view's block needs redone: 1 the row texts, 2 the
// order of the rows, 3 the filter, 4 the folder set-up (0 is carried).
struct KDR_ADBOOK_PREFSFLAGS {
  uint32_t Flags[5] = {0, 0, 0, 0, 0};
};
// What each flag asks of a view: the row texts, the rows' order, the
// filter (the open folders read again), the folder set-up (the tree made
// again). Flag 0 is carried along.
enum : uint32_t { kFlagTexts = 1, kFlagOrder = 2, kFlagFilter = 3, kFlagFolders = 4 };

enum : uint32_t {
  KDR_ABCOL_FULLNAME = 1,
  KDR_ABCOL_LASTNAME = 2,
  KDR_ABCOL_FIRSTNAME = 3,
  KDR_ABCOL_RELATIONSHIP = 4,
  KDR_ABCOL_BIRTHDAY = 5,
  KDR_ABCOL_COMPANY = 8,
  KDR_ABCOL_ACCOUNTNO = 9,
  KDR_ABCOL_BUSINESSPHONE = 10,
  KDR_ABCOL_USER1 = 24,
  KDR_ABCOL_USER2 = 25,
  KDR_ABCOL_LAST = 25,
};

class KDR_AdBookPrefs {
 public:
  virtual ~KDR_AdBookPrefs() = default;

  static void LoadPrefs(KDR_Database* database);
  static const KDR_ADBOOK_PREFS* GetPrefs();
  static void StorePrefs(KDR_Database* database, const KDR_ADBOOK_PREFS& prefs);
  static void StoreCurLocation(KDR_Database* database, uint8_t location);
  static void StoreLocation(KDR_Database* database, const KDR_DIAL_LOCATION& location);
  static void ReadLocation(KDR_Database* database, uint8_t number, KDR_DIAL_LOCATION& location);
  // A new array of the block's NumColumns ids; the caller frees it (delete[]).
  static void GetColumns(uint32_t** columns);
  static void GetColumnName(KDR_String& text, uint32_t column, const VELAPI_AddressBook& book);
  // The text a column shows for an entry ("" for ids outside 1-25).
  static void GetColumnText(KDR_String& text, uint32_t column, const VELAPI_ABEntryShort& entry);
  static void FormatFullName(const VELAPI_ABEntryShort& entry, KDR_String& text);
  static void FormatPhoneNumber(VELAPI_ABPhone phone, KDR_String& text);
  static void FormatPhoneNumber(VELAPI_ABPhone phone, const char* extension, KDR_String& text);
  static void GetRelationshipName(uint16_t type, KDR_String& text);
  static void FormatDate(const VELAPI_Date& date, KDR_String& text);
  static int CompareRelationships(uint16_t a, uint16_t b);
  static int CompareFullNames(const VELAPI_ABEntryShort& a, const VELAPI_ABEntryShort& b);

 private:
  static KDR_ADBOOK_PREFS& Block();
};

#endif

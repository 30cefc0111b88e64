// KDR_GenPrefs: the general preferences block: how names, dates and times
// are shown, which organisation parts follow a person's name, and which
// mail application the program starts. A plain value record, copied as a
// whole; one process-wide copy (KDR_GenPrefsDlog::GetGenPrefs).
#ifndef QV_PREFS_KDR_GENPREFS_H
#define QV_PREFS_KDR_GENPREFS_H

#include <cstdint>

enum : uint32_t {
  KDR_GENPREFS_FORMAT_SIZE = 50,
  KDR_GENPREFS_MAILAPP_SIZE = 1024,
};

// Bits of OrgUnits.
enum : uint16_t {
  KDR_ORG_OU1 = 1,
  KDR_ORG_OU2 = 2,
  KDR_ORG_OU3 = 4,
  KDR_ORG_OU4 = 8,
  KDR_ORG_GENERATION = 16,
  KDR_ORG_ORGANISATION = 32,
  KDR_ORG_COUNTRY = 64,
  KDR_ORG_ADMIN_DOMAIN = 128,
  KDR_ORG_PRIVATE_DOMAIN = 256,
};

struct KDR_GenPrefs {
  uint32_t NameFormat;             // row 0-4 of the person-name patterns
  uint32_t OrgFormat;              // 0 slash style, else "X=" style
  uint16_t OrgUnits;               // KDR_ORG_* bits
  uint32_t ResFormat;              // 0 name, 1 name then number, 2 number then name
  uint32_t ShowResourceLocation;   // every load sets it
  uint32_t ShortDateOrder;         // 0 m-d-y, 1 d-m-y, 2 y-m-d
  char DateSeperator[2];           // one character and its terminator
  uint32_t Century;                // four-digit year in the short date
  uint32_t LongDateOrder;          // 0 m-d-y, 1 d-m-y, 2 y-m-d
  uint32_t LongDateWeekDay;        // 0 none, 1 abbreviated, else full
  uint32_t LongDateDay;            // 1 two digits, else no leading zero
  uint32_t LongDateMonth;          // 0 abbreviated, else full
  uint32_t LongDateYear;           // 0 two digits, else four
  uint32_t Use24Hour;              // from the user's item record
  char ShortDateFormat[KDR_GENPREFS_FORMAT_SIZE];  // derived
  char LongDateFormat[KDR_GENPREFS_FORMAT_SIZE];   // derived
  char TimeFormat[KDR_GENPREFS_FORMAT_SIZE];       // derived
  char MailAppPath[KDR_GENPREFS_MAILAPP_SIZE];
  uint32_t StartMail;              // start the mail application iconified

  bool HasMailApp() const { return MailAppPath[0] != '\0'; }
};

#endif

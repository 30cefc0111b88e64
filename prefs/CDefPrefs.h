// CDefPrefs: the entry-defaults dialog. Its class-wide operations
// translate between an option menu's selected entry and a stored value, so
// that every window shows and reads reminder types, reminder units,
// importance and access levels alike. They work only through the menu's
// KDR_PopupMenu side and rely on the entries' order:
//   reminder type   "in a pop-up window", "as a daily note"
//   reminder unit   types 1 and 3: "minute(s)" ... "year(s)" (six);
//                   type 8: "day(s)" ... "year(s)" (four)
//   importance      "Highest", "High", "Normal", "Low", "Lowest"
//   access level    "Personal", "Confidential", "Normal", "Public"
// A getter writes -1 when no entry is selected. Setting selects quietly.
// The dialog's own members come with the preference dialogs' Motif
// library; this header names no toolkit type.
#ifndef QV_PREFS_CDEFPREFS_H
#define QV_PREFS_CDEFPREFS_H

#include <cstdint>

class KDR_PopupMenu;

class CDefPrefs {
 public:
  // Entry 1 gives 8, any other entry 1.
  static void GetReminderType(KDR_PopupMenu& menu, int32_t& type);
  // 8 or -1 select entry 1; 0, 1 and 3 entry 0; any other type clears the
  // selection.
  static void SetReminderType(KDR_PopupMenu& menu, int32_t type);
  // The entry, plus 2 for type 8; a result above 5 gives 2 (days).
  static void GetReminderUnit(KDR_PopupMenu& menu, int32_t type, int32_t& unit);
  // The unit's entry (2, days, for -1 or any value outside 0 to 5), less 2
  // for type 8; a type 8 menu has no entry for minutes or hours, so units 0
  // and 1 then clear the selection.
  static void SetReminderUnit(KDR_PopupMenu& menu, int32_t type, int32_t unit);
  // Entries 1 to 4 give 1 to 4, any other entry 0.
  static void GetImportance(KDR_PopupMenu& menu, int32_t& importance);
  // 1 to 4 select entries 1 to 4; any other value entry 0.
  static void SetImportance(KDR_PopupMenu& menu, int32_t importance);
  // Entries Personal, Confidential, Normal, Public give the stored levels
  // 2, 3, 0, 1; any other entry 2.
  static void GetAccessLevel(KDR_PopupMenu& menu, int32_t& level);
  // Stored 0, 1, 2, 3 select entries 2, 3, 0, 1; any other value entry 0.
  static void SetAccessLevel(KDR_PopupMenu& menu, int32_t level);
};

#endif

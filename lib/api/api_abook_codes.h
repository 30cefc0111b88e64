// Result codes of the address-book, entry, field-holder, directory and
// template calls (besides the frame's codes in api_codes.h).
#ifndef QV_LIB_API_API_ABOOK_CODES_H
#define QV_LIB_API_API_ABOOK_CODES_H

#include <cstdint>

enum : uint32_t {
  AB_NAME_PATTERN = 0x13208,      // null or empty address-book name pattern
  AB_ENTRY_CHECKS = 0x132D3,      // an entry failed the local update checks
  AB_LIST_UNREADABLE = 0x132E2,   // the caller's list sizes cannot be read
  AB_LIST_WRONG = 0x132E3,        // not a list of address books
  FH_BAD_REC_TYPE = 0x132E4,      // record type other than 1
  FH_COUNT_READ = 0x132E5,        // reading a count of an enumeration failed
  FH_NOT_FOUND = 0x132E7,         // the server has no such field holder
  DIR_NULL_SESSION = 0x1361F,     // null session (directory, stream, copy)
  FH_NULL_SET_OUT = 0x1365F,      // null set-id output of a selection
  ABE_NULL_NAMES = 0x1366B,       // null name list for a view
  FMT_NULL = 0x1367A,             // null template or output (converter)
  ABE_NO_MEMORY = 0x1367B,        // an allocation failed
  ABE_NULL_ENTRY = 0x1367E,       // null entry record
  DIR_CREDENTIALS = 0x1367F,      // null credentials with a length
  DIR_NULL_DIRID = 0x13680,       // null directory id with a length
  AB_NULL_RECORD = 0x13681,       // null address-book record
  FH_NULL_LIST_PTR = 0x13682,     // null list pointer (field-holder enum)
  ABE_BAD_FILTER = 0x13684,       // X.400 filter piece that cannot be read
  ABE_BAD_FIELD = 0x13685,        // name not in the entry field table
  ABE_DELETE_MISSING = 0x13686,   // entry delete: the server has no such entry
  FH_NULL_ARG = 0x13688,          // null pointer argument
  FH_NULL_LIST = 0x13689,         // null list
  AB_NULL_ID = 0x1368A,           // null id or null id output
  FH_NULL_PARENT = 0x1368B,       // null parent id
  FH_NULL_OUT = 0x1368C,          // null output or id
  FH_NULL_FIRST_PARENT = 0x1368D,
  FH_NULL_SECOND_PARENT = 0x1368E,
  // A text value that the field-holder text cannot carry: not terminated
  // inside its field, or holding a control character.
  FH_TEXT_UNWRITABLE = 0x1368F,
  // A received value whose structure or length does not fit the field of
  // its name.
  FH_VALUE_MISFIT = 0x13690,
  FH_NULL_VIEW_OUT = 0x13692,     // null view-id output
  FMT_BAD_CODE = 0x13645,         // template directive not known
  FMT_NO_SPACE = 0x13646,         // template output full
  FMT_NO_MEMORY = 0x13601,        // work buffer not allocated
  ABE_EMPTY_STREAM = 0x18101,     // stream replace with an empty text
  FH_BOTH_NULL = 0x13218,         // both outputs of a value-list read null
};

#endif

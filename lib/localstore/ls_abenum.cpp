// Entry enumeration of a result set.
#include "lib/api/velapi_abcompare.h"
#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_oputil.h"
#include "lib/localstore/ls_sets.h"

// Reads up to maximum address-book entries of a result set, one cell per pass: LsEnumNext steps to
// the next cell, LsEleReadByAddr fetches its record and BK_ListAddLast appends it under its entry
// id. A null *list is created here first. Entries added before a failure stay in the list.
uint32_t LST_ABEntryEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                         uint32_t maximum, BK_LIST* list, uint8_t* end) {
  const char* op = "LST_ABEntryEnum";
  if (end != nullptr) *end = 0;
  uint32_t rc = 0;
  if (list != nullptr && *list == nullptr && (rc = ABEntryListCreate(list)) != 0) return rc;
  if ((rc = LsEnumCheck(session, step, mode, maximum)) != 0) return rc;
  bool first = step == 1;
  for (uint32_t n = 0; n < maximum; n++) {
    LS_CELLHDR cell;
    static const uint32_t quiet[] = {LS_NO_SET, 0};
    rc = LsEnumNext(session, set_id, step, &first, &cell, end, quiet, op);
    // Running out of cells is a normal finish, so a short or empty batch returns 0.
    if (rc != 0) return rc == BK_LIST_EOL ? 0 : rc;
    VELAPI_AddressBookEntry e;
    if ((rc = LsEleReadByAddr(static_cast<LS_FILE*>(session->lst_data), &cell, 0, sizeof e,
                              &e)) != 0)
      return LsFail(rc, nullptr, op, "LseleReadByAddr");
    if (list != nullptr && (rc = BK_ListAddLast(*list, &e.xABEntryId, &e)) != 0)
      return LsFail(rc, nullptr, op, "BK_ListAddTo");
  }
  return 0;
}

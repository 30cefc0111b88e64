// The four name controls, each a CNameCtrl with a fixed button set and
// check behaviour:
//   CNameAllBtn  check mark, groups and search; Return checks
//   CNameSearch  check mark and search; Return checks
//   CNameSignIn  search only; its field ("nc_nocheck_edit_name") has no
//                check action
//   CEntryCtrl   check mark only; the check mark only tells the owner (35)
#ifndef QV_PEOPLE_CNAMEVARIANTS_H
#define QV_PEOPLE_CNAMEVARIANTS_H

#include "people/CNameCtrl.h"

class CNameAllBtn : public CNameCtrl {
 public:
  explicit CNameAllBtn(const char* name) : CNameCtrl(name, 1, 31) {}
  ~CNameAllBtn() override;
};

class CNameSearch : public CNameCtrl {
 public:
  explicit CNameSearch(const char* name) : CNameCtrl(name, 1, 27) {}
  ~CNameSearch() override;
};

class CNameSignIn : public CNameCtrl {
 public:
  explicit CNameSignIn(const char* name) : CNameCtrl(name, 1, 8) {}
  ~CNameSignIn() override;
};

class CEntryCtrl : public CNameCtrl {
 public:
  explicit CEntryCtrl(const char* name) : CNameCtrl(name, 0, 3) {}
  ~CEntryCtrl() override;
};

#endif

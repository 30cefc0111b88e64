#include "foundation/KDR_AutoList.h"

#include "lib/base/errlog.h"

KDR_AutoList::~KDR_AutoList() {
  if (m_list == nullptr) return;
  uint32_t code = BK_ListDestroy(&m_list);
  m_list = nullptr;
  // Throwing here would end the process during unwinding.
  if (code != 0) WriteErrLog(ERRLOG_MASTER, code, "KDR_AutoList: BK_ListDestroy");
}

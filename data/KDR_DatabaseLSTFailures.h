// The failure trail of the data-access object's local-store work (sessions
// on the store, download, upload and their reconciliation): every failure
// is reported under the one file name "KDR_DatabaseLST", whichever source
// file the step lives in. Internal to data/.
//
// Raise   throws the service exception for the location and code.
// Check   raises when the code is not 0.
// Reported reports a failing call with ReportError and answers false;
//         true when the code is 0.
#ifndef QV_DATA_KDR_DATABASELSTFAILURES_H
#define QV_DATA_KDR_DATABASELSTFAILURES_H

#include <cstdint>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"

namespace kdr_lst {

inline constexpr char kFile[] = "KDR_DatabaseLST";

inline void Raise(int location, uint32_t code) {
  KDR_Except::ServiceException(kFile, location, code);
}

inline void Check(int location, uint32_t code) {
  if (code != 0) Raise(location, code);
}

inline bool Reported(int location, uint32_t code) {
  if (code == 0) return true;
  ReportError(kFile, location, code);
  return false;
}

}  // namespace kdr_lst

#endif

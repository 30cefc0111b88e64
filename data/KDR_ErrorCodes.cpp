/*
 * Sorts numeric result codes into families and maps a caught failure kind to one report code. The
 * exception predicates all go through ExceptionReportCode, and the file, line and code getters
 * through IsServiceException, so a change to the mapping reaches them all. For service failures
 * the details come from the static fields of KDR_Except as they stand at the time of the call.
 */
#include "data/KDR_ErrorCodes.h"

#include "foundation/KDR_Except.h"
#include "lib/localstore/ls_codes.h"

bool IsRemoteNodeDownError(uint32_t code) {
  if (code >= 0x132A4 && code <= 0x132B0) return true;
  switch (code) {
    case 0x132B4: case 0x132B5: case 0x132B9: case 0x132BD: case 0x132BE:
    case 0x132C0:
      return true;
    default:
      return false;
  }
}

// Families may overlap: 0x132B4 also counts as a remote node being down, so the order in which a
// caller asks matters.
bool IsDataChangedError(uint32_t code) {
  switch (code) {
    case LS_NO_ITEM: case LS_NO_EVENT: case LS_NO_INSTANCE: case LS_NO_ATTEND: case LS_NO_GROUP:
    case 0x1324B: case 0x1325D: case 0x132B4:
      return true;
    default:
      return false;
  }
}

bool IsNetworkError(uint32_t code) {
  // Dropping the low byte leaves the family: 0x11403 gives 0x11400.
  uint32_t family = code & ~0xFFu;
  return family == 0x11400 || family == 0x11600 || family == 0x11900;
}

// Requires these bits to be set and ignores the others, so 0x15203 matches, and so does 0x15301.
bool IsLocalFileError(uint32_t code) { return (code & 0x15200) == 0x15200; }

bool IsFinalSignInError(uint32_t code) {
  return code != 0 && code != 0x11302 && code != 0x13228 && code != 0x1324A;
}

bool IsDirectoryError(uint32_t code) { return code >= 0x30001 && code <= 0x30008; }

bool IsConnectionLostError(uint32_t code) {
  switch (code) {
    case 0x11303: case 0x11304: case 0x1130B: case 0x13201: case 0x132D5:
    case 0x132FD: case 0x13622: case 0x13650:
      return true;
    default:
      break;
  }
  // Together the two masks accept 0x11400 to 0x11FFF, which includes the three families of
  // IsNetworkError.
  return (code & 0xFF400) == 0x11400 || (code & 0xFF800) == 0x11800;
}

uint32_t ExceptionReportCode(int kind) {
  switch (kind) {
    case KDR_EXCEPT_MEMORY: return KDR_REPORT_MEMORY;
    case KDR_EXCEPT_RESOURCE: return KDR_REPORT_RESOURCE;
    case KDR_EXCEPT_VALIDATION: return KDR_REPORT_VALIDATION;
    case KDR_EXCEPT_SERVICE: return KDR_Except::s_code;
    default: break;
  }
  uint32_t v = static_cast<uint32_t>(kind);
  if (v == KDR_REPORT_MEMORY || v == KDR_REPORT_RESOURCE || v == KDR_REPORT_VALIDATION)
    return v;
  return (v & 0xFFFFFFu) | 0x41000000u;
}

bool IsMemoryException(int kind) { return ExceptionReportCode(kind) == KDR_REPORT_MEMORY; }
bool IsResourceException(int kind) { return ExceptionReportCode(kind) == KDR_REPORT_RESOURCE; }
bool IsValidationException(int kind) {
  return ExceptionReportCode(kind) == KDR_REPORT_VALIDATION;
}

bool IsServiceException(int kind) {
  uint32_t code = ExceptionReportCode(kind);
  // Masking the low three bits rejects 0x19A00 to 0x19A07, the report codes among them; the cancel
  // code 0x19A04 is let through by the first test. Kind 1001 gives 0x19A02 and fails, while kind 7
  // gives 0x41000007 and passes.
  return code == KDR_CODE_CANCELLED || (code & ~7u) != 0x19A00;
}

const char* GetExceptionFile(int kind) {
  if (!IsServiceException(kind) || KDR_Except::s_file == nullptr) return "";
  return KDR_Except::s_file;
}

int32_t GetExceptionLine(int kind) {
  return IsServiceException(kind) ? KDR_Except::s_line : 0;
}

uint32_t GetExceptionCode(int kind) {
  return IsServiceException(kind) ? KDR_Except::s_code : 0;
}

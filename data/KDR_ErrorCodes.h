// Families of client-library result codes, and the report code of a caught
// failure kind. Pure functions: no toolkit, no state.
#ifndef QV_DATA_KDR_ERRORCODES_H
#define QV_DATA_KDR_ERRORCODES_H

#include <cstdint>

// The user cancelled a choice that already told what happened; nobody
// reports it.
enum : uint32_t { KDR_CODE_CANCELLED = 0x19A04 };

// Report codes of the failure kinds 1000, 1001 and 1002.
enum : uint32_t {
  KDR_REPORT_MEMORY = 0x19A01,
  KDR_REPORT_RESOURCE = 0x19A02,
  KDR_REPORT_VALIDATION = 0x19A03,
};

bool IsRemoteNodeDownError(uint32_t code);
bool IsDataChangedError(uint32_t code);
bool IsNetworkError(uint32_t code);
bool IsLocalFileError(uint32_t code);
// Every code but 0 and the three the user can correct at sign-in (server
// name 0x11302, node id 0x13228, several nodes 0x1324A).
bool IsFinalSignInError(uint32_t code);
bool IsDirectoryError(uint32_t code);
bool IsConnectionLostError(uint32_t code);

// 1000-1002 -> 0x19A01-0x19A03; 1003 -> the stored service code; the three
// report codes map to themselves; any other v -> (v & 0xFFFFFF) | 0x41000000.
uint32_t ExceptionReportCode(int kind);
bool IsMemoryException(int kind);
bool IsResourceException(int kind);
bool IsValidationException(int kind);
// 1003, and every kind outside 1000-1002.
bool IsServiceException(int kind);
// The stored service fields, or "" / 0 when the kind is no service failure.
const char* GetExceptionFile(int kind);
int32_t GetExceptionLine(int kind);
uint32_t GetExceptionCode(int kind);

#endif

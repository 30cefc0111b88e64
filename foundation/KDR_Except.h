// Failures of the class-based code are thrown as plain ints:
//   1000 memory, 1001 resource, 1002 validation, 1003 service.
// A service failure first records where it happened and the library code.
// QB_Except keeps its own record for the date classes.
#ifndef QV_FOUNDATION_KDR_EXCEPT_H
#define QV_FOUNDATION_KDR_EXCEPT_H

#include <cstdint>

enum : int {
  KDR_EXCEPT_MEMORY = 1000,
  KDR_EXCEPT_RESOURCE = 1001,
  KDR_EXCEPT_VALIDATION = 1002,
  KDR_EXCEPT_SERVICE = 1003,
};

class KDR_Except {
 public:
  KDR_Except() = delete;

  [[noreturn]] static void MemoryException() { throw int(KDR_EXCEPT_MEMORY); }
  [[noreturn]] static void ResourceException() {
    throw int(KDR_EXCEPT_RESOURCE);
  }
  [[noreturn]] static void ValidationException() {
    throw int(KDR_EXCEPT_VALIDATION);
  }
  // Throws even for code 0; callers call it only after a failure.
  [[noreturn]] static void ServiceException(const char* file, int32_t line,
                                            uint32_t code) {
    s_file = file;
    s_line = line;
    s_code = code;
    throw int(KDR_EXCEPT_SERVICE);
  }

  // The last service failure; the file is the thrower's literal, not a copy.
  static const char* s_file;
  static int32_t s_line;
  static uint32_t s_code;
};

class QB_Except {
 public:
  QB_Except() = delete;

  // Returns quietly for code 0; otherwise records the failure and throws.
  static void ThrowIfError(const char* file, int32_t line, uint32_t code) {
    if (code == 0) return;
    s_file = file;
    s_line = line;
    s_code = code;
    throw int(KDR_EXCEPT_SERVICE);
  }
  static const char* GetFile() { return s_file; }
  static int32_t GetLine() { return s_line; }
  static uint32_t GetCode() { return s_code; }

  static const char* s_file;  // "" before the first failure
  static int32_t s_line;
  static uint32_t s_code;
};

#endif

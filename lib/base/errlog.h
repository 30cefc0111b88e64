// Error codes and the error log.
//
// Every procedural function returns a u32 code: 0 for success, otherwise
// (module << 8) + n. A failing step is also written as one log record to the
// file of the log id it is written under. Nothing is written until
// EnableLogging has succeeded, so library code may log unconditionally.
//
// Log ids: 0 "/dev/console", 1 "/dev/tty", 2 the master log (named by
// SetLog), 3 and 4 spare; 256 and up are module logs, copied to the master
// log. A record that finds no file open goes to "console.log" in the working
// directory. Log files are opened and closed for every record.
//
// Codes of this module:
//   0x10101  logging system not enabled
//   0x10102  logging system already enabled
//   0x10103  bad or unknown log id
//   0x10104  duplicate log id
//   0x10105  out of memory
//   0x10106  missing file name
//   0x10107  enabled flag is not a boolean
// The module's own failures are logged under id 256.
#ifndef QV_LIB_BASE_ERRLOG_H
#define QV_LIB_BASE_ERRLOG_H

#include <cstdint>

constexpr uint32_t ERRLOG_CONSOLE = 0;
constexpr uint32_t ERRLOG_TTY = 1;
constexpr uint32_t ERRLOG_MASTER = 2;
constexpr uint32_t ERRLOG_SPARE3 = 3;
constexpr uint32_t ERRLOG_SPARE4 = 4;
constexpr uint32_t ERRLOG_SELF = 256;  // the logging system's own failures

constexpr uint32_t ERRLOG_NOT_ENABLED = 0x10101;
constexpr uint32_t ERRLOG_ALREADY_ENABLED = 0x10102;
constexpr uint32_t ERRLOG_BAD_ID = 0x10103;
constexpr uint32_t ERRLOG_DUPLICATE_ID = 0x10104;
constexpr uint32_t ERRLOG_NO_MEMORY = 0x10105;
constexpr uint32_t ERRLOG_NO_FILE_NAME = 0x10106;
constexpr uint32_t ERRLOG_NOT_BOOLEAN = 0x10107;

// Supplies the application logs: arrays of ids, enabled flags (0 or 1) and
// file names, and their number. The arrays stay owned by the callback's
// module and must live until EnableLogging returns.
typedef void (*ERRLOG_APPLOGS)(const uint32_t** ids, const uint32_t** enabled,
                               const char* const** names, uint32_t* count);

// Codes: 0x10102, 0x10103, 0x10105, 0x10106, 0x10107, 0x10104, list codes.
uint32_t EnableLogging(ERRLOG_APPLOGS callback);
// Codes: 0x10101, list codes.
uint32_t DisableLogging(void);
// enabled: 0 or 1 replaces the flag, any other value keeps it; a null name
// keeps the name. Codes: 0x10101, 0x10103, 0x10105, list codes.
uint32_t SetLog(uint32_t id, uint32_t enabled, const char* name);
// Codes: 0x10101.
uint32_t SetLogLevel(uint32_t level);

// Writes one record "BRASKEL ERRCODE Ox<code> -> <message>". Never fails.
// The message is cut when it would not fit the record.
void WriteErrLog(uint32_t id, uint32_t code, const char* message);

// Writes one record with a formatted message. The format must be a literal
// in the code; outside text goes in through "%s". Conversions: %d %u %o %x
// %p (upper-case hex) %ld %lu %lo %lx %s %c %b (byte, decimal),
// %f (function, value: inserts and frees the text the function returns),
// %m (pointer, length: a memory dump). No widths or flags; any other
// character after '%' is copied ("%%" gives "%").
typedef char* (*ERRLOG_TEXTFUNC)(void* value);
void WriteErrLogF(uint32_t id, const char* format, ...);

// The same records on the standard error stream, whether or not logging is
// enabled.
void WriteErrStderr(uint32_t code, const char* message);
void WriteErrStderrF(const char* format, ...);

// op 0 sets the quiet flag from *flag, op 1 copies it to *flag.
void ErrLogQuietFlag(uint32_t op, uint32_t* flag);
// Stores "A.01.02" and its NUL (8 bytes); nothing for a null pointer.
void ErrLogVersionGet(char* out8);

int ErrnoGet(void);
void ErrnoSet(int value);
// The system's message for an error number, cut to 128 characters, in one
// static buffer; "" for a number below 1 or beyond the system's table.
const char* SysErrText(int32_t errnum);

#endif

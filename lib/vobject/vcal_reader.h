// vCalendar reader: vCalendar 1.0 text from any byte source into a parse
// tree, with numbered error and warning texts.
//
// Logical lines: physical lines end in LF, CR LF or a lone CR (every break
// reads CR LF); a break followed by a blank or tab continues the line (the
// blank stays); with ENCODING=QUOTED-PRINTABLE among the parameters a '='
// before a break joins the next physical line whatever it begins with; an
// LF right after a completed break is taken into it. The line keeps its
// CR LF; blanks and tabs before it become CR characters. A byte 0 ends the
// line (and the source when it comes first on a line). Line numbers count
// the LF characters read.
//
// Findings: "Error, line N: <text>" or "Warning, line N: <text>", each
// followed by a line feed. Property faults never end the read: an error in
// a VEVENT or VTODO drops that item; only structural faults end it.
// Each text is kept below 65,535 bytes: findings past that are counted and
// acted on, but not written.
//
// Codes of vCal_ParseTreeFromStreamGet: 0; 0x1761C read completed with error
// text; 0x17603 unrecoverable structure fault; 0x17629 the stream ended
// inside a VCALENDAR (with these three and 0 the tree is handed out);
// 0x17616 no VCALENDAR began; 0x17615 none ended; 0x17632 VERSION not "1.0";
// 0x1761B, 0x17625, 0x17626, 0x17607, 0x17631, 0x1761E, 0x1762E argument
// faults; 0x17618; a code of the byte source or of the progress callback.
#ifndef QV_LIB_VOBJECT_VCAL_READER_H
#define QV_LIB_VOBJECT_VCAL_READER_H

#include <cstddef>
#include <cstdint>

#include "lib/vobject/vcal.h"

// Finding codes of the structure (beside the property ids 1-37).
enum : uint32_t {
  VCAL_F_TIMES = 0,          // start or end time missing in a VEVENT
  VCAL_F_CALENDAR = 50,      // malformed VCALENDAR line; no item (warning)
  VCAL_F_VEVENT = 51,        // malformed VEVENT line (warning)
  VCAL_F_VTODO = 52,         // malformed VTODO line (warning)
  VCAL_F_NO_RECOVERY = 53,   // END expected; cannot recover
  VCAL_F_UNKNOWN_BEGIN = 54,
  VCAL_F_UNKNOWN_PROP = 55,  // warning
  VCAL_F_MISPLACED = 56,     // calendar and item properties mixed
};

// Message numbers of vCal_FormatMessage.
enum : uint32_t {
  VCAL_M_NO_RECOVERY = 1, VCAL_M_BAD_DATE, VCAL_M_MISSING_DATE,
  VCAL_M_DUPLICATE, VCAL_M_NO_ITEM, VCAL_M_ILLEGAL_CHAR, VCAL_M_ILLEGAL_BLANK,
  VCAL_M_ORDER, VCAL_M_NO_END, VCAL_M_NO_START, VCAL_M_MISSING_VALUE,
  VCAL_M_NO_VERSION, VCAL_M_ITEM_IN_CAL, VCAL_M_CAL_IN_VEVENT,
  VCAL_M_CAL_IN_VTODO, VCAL_M_BAD_VALUE, VCAL_M_COLON, VCAL_M_BAD_RULE,
  VCAL_M_BAD_RUNTIME, VCAL_M_BAD_ZONE, VCAL_M_UNKNOWN_BEGIN,
  VCAL_M_UNKNOWN_PROP, VCAL_M_BAD_VERSION, VCAL_M_END_VEVENT,
  VCAL_M_END_VTODO, VCAL_M_BAD_YEAR,
};

enum : uint32_t { VCAL_MSG_SIZE = 256, VCAL_VERSION_SIZE = 8 };

// Look-ahead state shared by the line reads of one stream: 0 none, 0x100 +
// byte a byte held, VCAL_LOOKAHEAD_END the source has ended.
enum : uint32_t { VCAL_LOOKAHEAD_END = 0x1000 };

uint32_t vCal_ParseTreeFromStreamGet(ParseTreeHandle** handle, void* stream,
                                     vCalStreamNextByteGet next,
                                     char** errorText, char** warningText,
                                     vCalProgressNotify progress,
                                     uint32_t* progressCount,
                                     uint32_t* versionFound, char* version);

// The same read over a whole text in memory (size bytes, no NUL needed),
// with the same tree, texts and codes as a byte source handing out those
// bytes; 0x17625 for a null text of some size.
uint32_t vCal_ParseTreeFromTextGet(ParseTreeHandle** handle, const char* text,
                                   size_t size, char** errorText,
                                   char** warningText,
                                   vCalProgressNotify progress,
                                   uint32_t* progressCount,
                                   uint32_t* versionFound, char* version);

// One logical line (malloc'd) into *line. 0x1760B at the end of the source
// (a line read so far is still handed out); 0x17618; source codes.
uint32_t vCal_GetALineFromStream(void* stream, vCalStreamNextByteGet next,
                                 char** line, uint32_t* lookahead,
                                 uint32_t* lineNumber);

// One VEVENT (VTODO) after its BEGIN line, up to its END line; findings go
// to the texts (growing them). The item is handed out only on success.
// Codes: 0x17603 another BEGIN or END inside, 0x1760B end of the source,
// 0x17618, source codes.
uint32_t vCal_GetVEventFromStream(void* stream, vCalStreamNextByteGet next,
                                  VEventNode** item, uint32_t* lookahead,
                                  uint32_t* lineNumber, char** errorText,
                                  char** warningText);
uint32_t vCal_GetVTodoFromStream(void* stream, vCalStreamNextByteGet next,
                                 VEventNode** item, uint32_t* lookahead,
                                 uint32_t* lineNumber, char** errorText,
                                 char** warningText);

// Finding accumulation: the error or warning text (by the code and whether
// a warning text is given), each growing by a copy. Codes: 0x17618.
uint32_t vCal_AppendErrMesg(char** errorText, char** warningText,
                            uint32_t code, const char* message);
// True when a finding code is a warning.
bool vCal_IsWarningCode(uint32_t code);
// The finding text (numbers above) into a buffer of VCAL_MSG_SIZE bytes.
void vCal_FormatMessage(char* buffer, uint32_t number,
                        const uint32_t* lineNumber, const int32_t* position);

// True when the line is empty after leading blanks and tabs.
bool vCal_IsBlankLine(const char* line);
// True for a well-formed BEGIN/END line; else false with finding 16 or 17.
bool vCal_CheckBeginEndLine(const char* line, char* message,
                            uint32_t lineNumber);
// 0 none, 1 QUOTED-PRINTABLE, 2 BASE64, 3 8-bit.
uint32_t vCal_GetEncoding(uint32_t* encoding, const char* line);
// The first parameter of the line (before the first ':') whose name starts
// with the keyword (no regard to case): true, and *value the start of its
// value after '=' and blanks (null when it has no '=' before the ':'), or
// false when there is none. *end: the ':' or the end of the line.
bool vCal_FindParameter(const char* line, const char* keyword,
                        const char** value, const char** end);
// A node that takes over the line when its name is known; else null and the
// line stays with the caller. Codes: 0x17618.
uint32_t vCal_GetPropertyFromLine(PropertyNode** node, char* line,
                                  const char* const* table);

#endif

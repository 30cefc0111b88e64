// The vObject parser: the text of one object, from its "BEGIN:" line to its
// "END:" line, into a tree of components, properties, parameters and values.
//
// It reads from a memory buffer with a byte budget (remaining), so that
// several objects can be read from one buffer one after another. It unfolds
// continuation lines, joins quoted-printable soft line breaks, splits
// parameters and values, decodes Base64 and quoted-printable values and
// unquotes double-quoted parameter values (in a property value a double
// quote and a backslash are text). A component keeps its properties in the
// order of the text. Names are not checked against any
// vocabulary. Faults do not stop the reading: the status is the last fault
// met and the tree is returned with it. Nothing is logged.
//
// Codes (vobject.h): 0, 0x1850C, 0x18590, 0x18591, 0x18592, 0x18593,
// 0x18594, 0x18595, 0x18596, 0x18597, 0x18598, 0x18599, 0x1859A,
// 0x1859B.
#ifndef QV_LIB_VOBJECT_VPARSE_H
#define QV_LIB_VOBJECT_VPARSE_H

#include <cstddef>
#include <cstdint>

#include "lib/vobject/vobject.h"

// Options (bits).
constexpr uint32_t VLIB_PARSE_KEEP_ENCODED = 1;  // leave Base64 and QP values encoded
constexpr uint32_t VLIB_PARSE_SPLIT = 4;         // one property per value
constexpr uint32_t VLIB_PARSE_NO_COMMA = 8;      // a comma does not separate values
constexpr uint32_t VLIB_PARSE_RRULE = 16;        // rrule/exrule keep commas, never split

// Flags of VLIB_parseValues.
constexpr uint32_t VLIB_VALUES_OF_PARAMETER = 1;  // ':' and ';' end a value
constexpr uint32_t VLIB_VALUES_QP = 2;            // decode quoted-printable
constexpr uint32_t VLIB_VALUES_BASE64 = 4;        // decode Base64

// Reads the first object of the NUL-terminated text. *remaining: bytes that
// may be read, decreased by every byte consumed. *rest: the text after the
// object, or null when nothing is left. Codes: see above; 0x18594 when there
// is no object (empty input, remaining below 1, first line not BEGIN);
// 0x18599, a null component, remaining 0 and no rest when components nest
// deeper than VLIB_MAX_NESTING; 0x1859A the same for an object of more
// than VLIB_MAX_LINES lines; 0x1859B the same for a property of more than
// VLIB_MAX_PARAMETERS parameters or an object of more than VLIB_MAX_PARTS
// parameters and values.
uint32_t VLIB_parseObject(vComponent** component, const char* text,
                          uint32_t options, int32_t* remaining,
                          const char** rest);

// One logical line (unfolded, new text to free()), or null when there is
// none. A line break ends the line only when a byte other than blank, tab,
// CR or LF follows it; in a quoted-printable value a "=" before a line break
// is a soft break: the "=" and the break are removed and the line goes on
// (a blank after it is content, not a fold). Any other "=" is kept.
char* VLIB_readLogicalLine(const char** cursor, int32_t* remaining);

// One line into a property (code 0x200); null only when memory runs out.
// *status receives a fault (0x18590, 0x18591, 0x18592, 0x18593, 0x1850C,
// 0x1859B: the reading of the line stopped at VLIB_MAX_PARAMETERS
// parameters or VLIB_MAX_PARTS parameters and values).
vProperty* VLIB_parsePropertyLine(uint32_t* status, const char* line,
                                  uint32_t options);
// The parameters after a property name's ';', last first. *consumed: bytes
// up to the ':' that ends them or the end of the text.
vParameter* VLIB_parseParameters(uint32_t* status, const char* text,
                                 size_t* consumed, uint32_t options);
// A value list, in the order of the text.
vValue* VLIB_parseValues(uint32_t* status, const char* text, size_t* consumed,
                         uint32_t flags, uint32_t options);
// The body of a component after its BEGIN line, up to its END line.
vComponent* VLIB_parseComponentBody(uint32_t* status, const char* name,
                                    const char** cursor, uint32_t options,
                                    int32_t* remaining);

const char* VLIB_skipBlanks(const char* text);  // blanks and tabs
void VLIB_trimTrailingBlanks(char* text);       // blanks and tabs, in place

#endif

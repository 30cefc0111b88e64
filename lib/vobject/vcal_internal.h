// Helpers shared by the vCalendar units; not for callers.
#ifndef QV_LIB_VOBJECT_VCAL_INTERNAL_H
#define QV_LIB_VOBJECT_VCAL_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/vobject/vcal.h"

// vCal_AppendErrMesg that also counts the findings that went to the errors
// in *errors (also when the text is full and the finding is not written).
uint32_t vCal_AppendFinding(char** errorText, char** warningText,
                            uint32_t code, const char* message,
                            uint32_t* errors);
// vCal_VerifyAllProperty with the same count.
uint32_t vCal_VerifyAllPropertyCounted(PresenceBlock* present,
                                       char** errorText, char** warningText,
                                       uint32_t lineNumber, uint32_t kind,
                                       uint32_t* errors);
// vCal_SlotOfProperty's table, and the look-up inline for the reader.
extern const uint8_t vCal_PropertySlots[VCAL_P_COUNT + 1];
inline uint32_t vCal_SlotOf(uint16_t id) {
  return id <= VCAL_P_COUNT ? vCal_PropertySlots[id] : 0;
}

// Formats one finding into the message buffer.
void vCal_Finding(char* message, uint32_t number, uint32_t lineNumber);
void vCal_FindingAt(char* message, uint32_t number, uint32_t lineNumber,
                    int32_t position);

// A text in memory that the line reader walks: the next byte and the end.
struct vCalTextCursor {
  const unsigned char* at;
  const unsigned char* end;
};
// vCal_GetALineFromStream over the text when one is given (its cursor
// advances; the byte source is not called), else over the byte source. The
// line is built in *scratch when given, whose memory serves the next line,
// and handed out in the block memory when one is given (else malloc'd).
// *readable, when asked for: how many bytes may be read from the line's
// start (its NUL and what may follow it), or 0 when not worked out.
uint32_t vCal_GetALineFrom(void* stream, vCalStreamNextByteGet next,
                           vCalTextCursor* text, char** line,
                           uint32_t* lookahead, uint32_t* lineNumber,
                           std::string* scratch, vCalArena* arena = nullptr,
                           size_t* readable = nullptr);
// vCal_GetPropertyFromLine with the node cut from the block memory when one
// is given (the line then lies in it too). readable: how many bytes may be
// read from the line's start (its NUL and what may follow), when known
// (else 0).
// *valuePos, when asked for: the position of the line's value as
// vCal_FindValue gives it, or 0 when not worked out.
uint32_t vCal_PropertyFromLineIn(vCalArena* arena, PropertyNode** node,
                                 char* line, const char* const* table,
                                 size_t readable = 0, uint32_t* valuePos = nullptr);
// vCal_FindPropertyId over the reader's names, for a line from whose start
// readable bytes may be read; *valuePos as above.
uint16_t vCal_FindPropertyIdOfLine(const char* line, size_t readable, uint32_t* valuePos);

#endif

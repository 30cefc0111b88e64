// vCalendar property validation: presence bookkeeping, duplicates and the
// syntax of each property's value, and the checks of a node as a whole.
// The checks judge and describe only: a finding (the reader's message
// numbers) is formatted into the message buffer (VCAL_MSG_SIZE bytes) and
// the answer is 1 (accepted) or 0 (refused).
#ifndef QV_LIB_VOBJECT_VCAL_VALIDATE_H
#define QV_LIB_VOBJECT_VCAL_VALIDATE_H

#include <cstdint>

#include "lib/vobject/vcal.h"

// Empties the message first; on refusal sets slot 0.
uint32_t vCal_ValidateProperty(const PropertyNode* node, PresenceBlock* present,
                               char* message, uint32_t lineNumber);
// The same with the position of the line's value (after its ':') when
// known, as vCal_FindValue gives it; 0 when not known.
uint32_t vCal_ValidatePropertyAt(const PropertyNode* node, PresenceBlock* present,
                                 char* message, uint32_t lineNumber, uint32_t valuePos);
// Node kinds 1 VCALENDAR, 2 VEVENT, 3 VTODO; findings are recorded through
// vCal_AppendErrMesg. Codes: 0x17618.
uint32_t vCal_VerifyAllProperty(PresenceBlock* present, char** errorText,
                                char** warningText, uint32_t lineNumber,
                                uint32_t kind);

uint32_t vCal_CheckAlarm(const char* line, char* message, uint32_t lineNumber);
uint32_t vCal_CheckCategories(const char* line, char* message,
                              uint32_t lineNumber);
uint32_t vCal_CheckClass(const char* line, char* message, uint32_t lineNumber);
uint32_t vCal_CheckDateTime(const char* line, char* message,
                            uint32_t lineNumber);
uint32_t vCal_CheckDateList(const char* line, char* message,
                            uint32_t lineNumber);
uint32_t vCal_CheckDaylight(const char* line, char* message,
                            uint32_t lineNumber);
uint32_t vCal_CheckPriority(const char* line, char* message,
                            uint32_t lineNumber);
uint32_t vCal_CheckNumber(const char* line, char* message, uint32_t lineNumber);
uint32_t vCal_CheckStatus(const char* line, char* message, uint32_t lineNumber);
uint32_t vCal_CheckZone(const char* line, char* message, uint32_t lineNumber);
uint32_t vCal_CheckRule(const char* line, char* message, uint32_t lineNumber);
uint32_t vCal_CheckHasValue(const char* line, char* message,
                            uint32_t lineNumber);
// The VERSION value (at most 7 characters) into the version buffer.
// 0 when the ':' is missing (finding 17) or the value is "1.0"; else 0x17632.
uint32_t vCal_CheckVersion(const char* line, char* message,
                           uint32_t lineNumber, char* version);
uint32_t vCal_CheckDateValue(const char* token, char* message,
                             uint32_t lineNumber);
uint32_t vCal_CheckDuration(const char* word);
// The position of the value (after the ':'); 0 when there is none.
uint32_t vCal_FindValue(const char* line, uint32_t* position);
// True for a DUE, COMPLETED, STATUS, CATEGORIES or RRULE line whose value
// is empty (DUE: as phones write it): such a line counts as absent. The
// validation accepts it without a slot and the conversion passes it over.
bool vCal_EmptyMeansAbsent(const PropertyNode* node);

#endif

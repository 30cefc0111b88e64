// Parse-tree items to flat item records: texts copied (quoted-printable
// decoded), times to agenda minutes in UTC, CATEGORIES, CLASS, PRIORITY and
// STATUS to the agenda's codes, recurrence rules expanded into date lists;
// the calendar's TZ and DAYLIGHT; the item and list walkers.
//
// Time-zone offset: signed minutes east of UTC; a time without "Z" has it
// subtracted. Offsets whose magnitude passes 720 are not used.
//
// Codes: 0x17614 kind, 0x17620 malformed line, 0x17604 CLASS, 0x1762B
// calendar, 0x17621 record, 0x1760F list pointer, 0x1760C end of a walk,
// 0x17618, 0x17636, date and list codes.
#ifndef QV_LIB_VOBJECT_VCAL_CONVERT_H
#define QV_LIB_VOBJECT_VCAL_CONVERT_H

#include <cstdint>

#include "lib/vobject/vcal.h"

// The most items a list builder puts into one list.
enum : uint32_t { VCAL_LIST_MAX = 25, VCAL_OFFSET_MAX = 720 };

// The record must hold no owned parts on entry. An event whose start the
// reader found written as a date without a time (and its end too, or none)
// comes out as a day event (Category 4, unless CATEGORIES made it a holiday
// or a daily note) that lasts its days; one day when it has no end.
uint32_t ChangeFormatPTreeToOmbrel(const VEventNode* item, uint16_t kind,
                                   PropertyParam* param, const char* daylight,
                                   int32_t offset);
// TZ and DAYLIGHT of a calendar's properties: *offset (0 first) and, for a
// DAYLIGHT:TRUE line, a malloc'd daylight text such as "EST-4EDT" (at most
// 80 characters).
uint32_t GetDayLightTZ(const PropertyNode* first, char** daylight,
                       int32_t* offset);
// The offset a walk or import uses: the calendar's when usable, else the
// caller's default when usable, else 0.
int32_t vCal_ChooseOffset(int32_t calendarOffset, const int32_t* fallback);
// 0 when an event does not end after it starts (the counter, when given, is
// lowered); else 1. Clears alarm slots not before the start and, for a
// to-do, end, completion and due slots before the start.
uint32_t vCal_IsItemInRange(PropertyParam* param, uint16_t* counter,
                            uint16_t kind);

// Value converters.
uint32_t GetAlarmFromStr(AlarmTime* alarm, const char* line,
                         const char* daylight, int32_t offset);
uint32_t GetVelapiTimeFromStr(uint32_t* minutes, const char* line,
                              const char* daylight, int32_t offset);
uint32_t GetMultiVelapiTimeFromStr(TimeCell* head, const char* line,
                                   const char* daylight, int32_t offset);
uint32_t GetCategories(uint16_t* category, const char* line);
uint32_t GetClass(uint32_t* level, const char* line, uint16_t kind);
uint32_t GetPriorityFromStr(uint32_t* priority, const char* line,
                            uint16_t kind);
uint32_t GetStatus(char* status, const char* line);
uint32_t GetNumberFromStr(uint32_t* number, const char* line);
// The value appended (as vCal_mallocCopy2ndStrValueInFirst) and, for a
// QUOTED-PRINTABLE line, decoded: =0D=0A gives one line feed, bytes of
// 0x80 and above are kept, control codes other than TAB, CR and LF give '^'.
// UTF-8 text is then brought into the program's character set
// (vCal_TextInProgramCharset; otherProgram: the item's flag).
uint32_t vCal_mallocCopy2ndStrValueInFirst_QP(char** owned, const char* line,
                                              bool otherProgram);
// ';' to line feeds.
uint32_t FormatMultiValueProperty(char* owned);

// Walkers: the next usable item that passes vCal_IsItemInRange, converted
// into the record (release it between items). defaultOffset may be null.
// An item that cannot be converted is passed over (its conversion logs
// why). Codes: 0, 0x1760C no further item, 0x1762B, 0x17621, 0x17618.
uint32_t vCal_GetFirstEvent(VCalendarNode* calendar, PropertyParam* param,
                            const int32_t* defaultOffset, VEventNode** item);
uint32_t vCal_GetNextEvent(VCalendarNode* calendar, PropertyParam* param,
                           const int32_t* defaultOffset, VEventNode** item);
uint32_t vCal_GetFirstTodo(VCalendarNode* calendar, PropertyParam* param,
                           const int32_t* defaultOffset, VEventNode** item);
uint32_t vCal_GetNextTodo(VCalendarNode* calendar, PropertyParam* param,
                          const int32_t* defaultOffset, VEventNode** item);
// BK lists (2-byte ids 0, 1, ...; data one PropertyParam) of at most
// min(requested, 25) accepted items; each element's record owns its parts.
uint32_t vCal_CreateEventPropertyParamHList(VCalendarNode* calendar,
                                            BK_LIST* list,
                                            const int32_t* defaultOffset,
                                            uint32_t requested,
                                            uint32_t* count);
uint32_t vCal_CreateTodoPropertyParamHList(VCalendarNode* calendar,
                                           BK_LIST* list,
                                           const int32_t* defaultOffset,
                                           uint32_t requested,
                                           uint32_t* count);
// The occurrence times of a repeating item (duration DtEnd - DtStart, or 60
// when that passes a day); *flag 1 unless the list is empty; null list and
// flag 0 for an item with neither RDATE nor RRULE.
uint32_t vCal_GetRecurDateList(const PropertyParam* param, uint32_t* flag,
                               BK_LIST* list);
// The minute offset of the start from the beginning of the day written in
// DTSTART, for GetRecurTimeList.
int32_t vCal_RecurStartMinute(const PropertyParam* param);

#endif

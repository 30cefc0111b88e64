// vCalendar writer: a parse tree to vCalendar 1.0 text through a byte
// callback, and the conversion of a flat item record (PropertyParam) into
// the finished property lines of a VEVENT or VTODO node.
//
// Lines made from records carry no line end; the writer ends every line,
// the last one included, with CR LF. Times are written in UTC with "Z".
// Texts from outside never add lines: control bytes in a plain value are
// written as blanks, line breaks of a description travel quoted-printable.
//
// Codes: see vcal.h; each call lists its own.
#ifndef QV_LIB_VOBJECT_VCAL_WRITER_H
#define QV_LIB_VOBJECT_VCAL_WRITER_H

#include <cstdint>
#include <string>

#include "lib/vobject/vcal.h"

// The product name written when a caller wants the fixed PRODID.
#define VCAL_PRODUCT_NAME "Quorvane Calendar"

// Writes every calendar: BEGIN, PRODID (when a product name is given, at most
// 69 characters are written), the calendar's lines, VERSION (when a version
// is given, at most 31 characters), each usable VEVENT and VTODO, END.
// Progress stage 4 from 70 to 98, one step per usable item.
// Codes: 0x1761B, 0x17625, 0x17627, 0x17615 (no usable item, nothing
// written), 0x17609, 0x17622, callback codes.
uint32_t vCal_ParseTreeToStreamPutEx(ParseTreeHandle* handle, void* stream,
                                     vCalStreamNextBytePut put,
                                     const char* version, const char* product,
                                     vCalProgressNotify progress);
// The same text appended to *text, in one piece per line instead of a call
// per byte; the same codes (0x17625 for a null text, none for the sink),
// 0x17618 when the text cannot grow. On failure *text holds what was
// written before it.
uint32_t vCal_ParseTreeToTextPutEx(ParseTreeHandle* handle, std::string* text,
                                   const char* version, const char* product,
                                   vCalProgressNotify progress);
// The older form: fixed product name, a version required (0x1762E), every
// item written whatever its usable flag.
uint32_t vCal_ParseTreeToStreamPut(ParseTreeHandle* handle, void* stream,
                                   vCalStreamNextBytePut put,
                                   const char* version,
                                   vCalProgressNotify progress);
// The text's bytes, then CR and LF. Codes: 0x17622, callback codes.
uint32_t vCal_PutALineToStream(void* stream, vCalStreamNextBytePut put,
                               const char* line);

// Adds a VEVENT (kind 2) or VTODO (kind 3) made from the record to the first
// calendar of the tree, making the tree when *handle is null. On failure the
// tree and *handle are as they were. Codes: 0x1761B, 0x17617, 0x17614,
// 0x17618, 0x17625, 0x17636, date codes.
uint32_t vCal_AddxItemInfoToPTree(ParseTreeHandle** handle,
                                  const PropertyParam* param, uint16_t kind,
                                  uint32_t passOn);
// The property lines of the record (kind 1 the calendar, 2 event, 3 to-do)
// as a new chain stored in *head; on failure *head is untouched.
uint32_t vCal_ChangeFormatOmbrelToPTree(PropertyNode** head, uint16_t kind,
                                        const PropertyParam* param,
                                        uint32_t unused);
// One node per piece of a list whose pieces end in "*^?"; control bytes in
// a piece are written as blanks. Codes: 0x17625, 0x17636, 0x17618.
uint32_t CreateMultiInstanceProperty(PropertyNode** head, const char* list,
                                     const char* prefix);

// Value writers: the finished line into *text (malloc'd).
uint32_t ConvertAlarm(char** text, const AlarmTime* alarm, const char* prefix);
uint32_t ConvertCategories(char** text, uint16_t category);
uint32_t ConvertClass(char** text, uint32_t level, uint16_t kind);
uint32_t ConvertMultiDate(char** text, const TimeCell* head,
                          const char* prefix);
uint32_t ConvertSingleDate(char** text, uint32_t minutes, const char* prefix);
uint32_t ConvertSingleNumber(char** text, uint32_t number, const char* prefix);
// Form 1: quoted-printable (prefix, ";ENCODING=QUOTED-PRINTABLE:", lines of
// at most 67 characters and a soft break, line breaks as =0D=0A, '=' as
// =3D). Form 0: plain, line breaks removed, control bytes as blanks, folded
// at the last blank before column 76. Codes: 0x17625, 0x17618.
enum : uint32_t { VCAL_FORM_PLAIN = 0, VCAL_FORM_QP = 1 };
uint32_t ConvertPutStrInExportForm(char** text, const char* value,
                                   const char* prefix, uint32_t form);
// "yyyymmddThhmm00Z" of agenda minutes into a buffer of at least 17 bytes.
// Codes: date library codes.
uint32_t LocalTimeToUTCDateStr(uint32_t minutes, char* buffer);

#endif

// Record templates: names of people and resources, and texts of instances,
// events and attendances, formatted from templates such as "%gn %sn",
// "%sn, %gn", "%re, %rn" or "%id:%no".
//
// A template is text with directives: a percent sign, an optional sign
// ("-" left-aligns), an optional width (a number, or "*" and a code for
// that field's standard width) and a two-character code. A code is known
// by the product of its two character codes (d1 and 1d are the same
// directive). "\n" is a newline, "\t" a tab, a backslash before any other
// character writes that character. Some directives take parameters in
// braces after the code (at most 79 characters each; braces nest).
//
// Items on the session's node are local; on nodes 60000 to 60015 foreign,
// marked " (F)"; on any other node remote, marked " (R)". For a resource
// (class 1) NA, NO and X4 print the resource name with the marker.
//
// The output is bounded by its size: every character and every template
// step uses one unit of size - 1; when a step finds no unit left the
// result is 0x13646. On any failure the output is an empty text.
//
// Codes: 0x13645 a code not in the set, a template ending inside a
// directive or with a lone backslash; 0x13646 output size 0 or output full
// (or a converted template longer than its output); 0x13601 no memory for
// a work buffer; 0x1367A null template or output (converter); 0x13271 an
// event directive whose related records cannot be read (a table without
// that reader put in place); the codes of the reads of related records.
#ifndef QV_LIB_API_API_TEMPLATE_H
#define QV_LIB_API_API_TEMPLATE_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_list.h"

// Reads of the event records that the instance directives EV and co
// descend into: by default the event requests (EventGetById, and
// EvInstCommentGet with mode 0); a table put in place replaces them.
struct FMT_EventReaders {
  uint32_t (*eventGet)(BA_PTR session, const VELAPI_xEvendId* id, VELAPI_Event* event);
  // The comment text of an instance into buffer (at most size bytes);
  // *length the bytes written. No comment: 0x13236.
  uint32_t (*commentGet)(BA_PTR session, const VELAPI_xInstanceId* id, char* buffer,
                         uint32_t size, uint32_t* length);
};
// The table is copied; null puts the event requests back.
void FmtSetEventReaders(const FMT_EventReaders* readers);

// Adds every attendance of from (a list of attendances) to the end of to;
// the first add that fails ends it with its code.
uint32_t FmtAttendancesAppend(BK_LIST from, BK_LIST to);

uint32_t FmtItem(BA_PTR session, char* output, uint32_t size, const char* tmpl,
                 const VELAPI_Item* item);
uint32_t FmtItemAppend(BA_PTR session, char* output, uint32_t size, const char* tmpl,
                       const VELAPI_Item* item);
uint32_t FmtInstance(BA_PTR session, char* output, uint32_t size, const char* tmpl,
                     const VELAPI_EventInstance* instance);
uint32_t FmtInstanceAppend(BA_PTR session, char* output, uint32_t size, const char* tmpl,
                           const VELAPI_EventInstance* instance);
uint32_t FmtEvent(BA_PTR session, char* output, uint32_t size, const char* tmpl,
                  const VELAPI_Event* event);
uint32_t FmtEventAppend(BA_PTR session, char* output, uint32_t size, const char* tmpl,
                        const VELAPI_Event* event);
uint32_t FmtAttend(BA_PTR session, char* output, uint32_t size, const char* tmpl,
                   const VELAPI_EventAttendance* attendance);
uint32_t FmtAttendAppend(BA_PTR session, char* output, uint32_t size, const char* tmpl,
                         const VELAPI_EventAttendance* attendance);

// The attendances of an instance (the AT directive): selected, enumerated
// in batches of 50 (grown by 50 while the answer is 0x1323A, doubled past
// the set's count, given up with 0x1323A once it cannot grow:
// API_StepBatch), each formatted with the per-attendance template,
// separated by the separator.
uint32_t FmtInstanceAttendees(BA_PTR session, const VELAPI_EventInstance* instance,
                              const char* each, const char* separator, char* output,
                              uint32_t size);

// Composite names (the NA, OU, OR, NO and X4 directives). Each is built
// within its standard width (67, 131, 102, 203, 306 characters; every field
// cut at its own width, terminated or not) and copied into the caller's
// buffer of `size` bytes, cut to fit and always terminated. A null buffer or
// a size of 0 writes nothing.
void FmtItemName(const VELAPI_Item* item, char* buffer, uint32_t size);
void FmtItemOU(const VELAPI_Item* item, char* buffer, uint32_t size);
void FmtItemOR(const VELAPI_Item* item, char* buffer, uint32_t size);
void FmtItemNameOU(BA_PTR session, const VELAPI_Item* item, char* buffer, uint32_t size);
void FmtItemX400(BA_PTR session, const VELAPI_Item* item, char* buffer, uint32_t size);

// The long directive names of older templates ("%PHONE", "%OU1", "%S") in
// the two-letter form. *size: the converted length plus 2.
uint32_t FmtTemplateSize(BA_PTR session, const char* tmpl, uint32_t* size);
uint32_t FmtTemplateConvert(BA_PTR session, const char* tmpl, char* output, uint32_t size);

// The decimal digits of a value (0 for 0).
uint32_t FmtDigitCount(uint32_t value);

#endif

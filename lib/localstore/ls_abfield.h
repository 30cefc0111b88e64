// Address-book entry fields by id (9473 to 9588, one per field of the
// 3164-byte entry record in record order) and the 56-byte key of the field
// index NDX_AB_FIELD_KEY: field id (u16), 2 zero bytes, the entry's
// address-book id (8), the value (32: bytes as stored, text lower-cased),
// the entry id (12).
//
// Codes: 0x20001 missing record, value or output ("... : NULL parameters."
// logged), 0x20002 position past the table, 0x20003 field of unknown type,
// 0x20004 empty text field / no key for the field.
#ifndef QV_LIB_LOCALSTORE_LS_ABFIELD_H
#define QV_LIB_LOCALSTORE_LS_ABFIELD_H

#include <cstdint>

constexpr uint16_t LS_AB_FIRST_FIELD = 9473;
constexpr uint16_t LS_AB_LAST_FIELD = 9588;
constexpr uint32_t LS_AB_FIELD_COUNT = 116;
constexpr uint32_t LS_AB_ENTRY_SIZE = 3164;
constexpr uint32_t LS_AB_KEY_SIZE = 56;
constexpr uint32_t LS_AB_VALUE_SIZE = 32;

// 1 for bytes fields, 0 for text and unknown ids; always 0.
uint32_t LST_ABFieldId_GetType(uint16_t field, uint32_t* type);
// The field's size; an unknown id leaves *size unchanged.
uint32_t LST_ABFieldId_Sizeof(uint16_t field, uint32_t* size);
bool LST_ABFieldId_IsIndexed(uint16_t field);
bool LST_ABFieldId_IsEmpty(uint16_t field, const void* value);
// 9473 + position; 0x20002 past position 115.
uint32_t LST_ABFieldId_GetAt(uint32_t position, uint16_t* field);
// Copies a field's value into a cleared buffer (text cut to fit with its
// terminator). Codes: 0x20001, 0x20004 (empty text).
uint32_t LST_ABFieldId_GetValue(uint16_t field, const void* entry, void* buffer,
                                uint32_t size);
uint32_t LST_ABFieldId_SetValue(uint16_t field, const void* value, void* entry);
// -1, 0 or 1: text ignoring case, bytes as unsigned over min(size, 32).
int LST_ABFieldId_ValueCompare(uint16_t field, const void* a, const void* b);
// Clears and fills a 56-byte key; absent parts stay zero.
uint32_t LST_ABField_StuffFieldIdKey(uint16_t field, const void* book_id, const void* value,
                                     const void* entry_id, uint8_t* key);
// Adds one to a big-endian byte string; *overflow when it wrapped.
void ABKeyValueIncrement(uint8_t* bytes, uint32_t length, uint32_t* overflow);
// The value part of the NDX_AB_FIELD_KEY key of one field of one entry.
// internal is the index's internal number. Codes: 0x20001, 0x20004.
uint32_t LST_LoadABFieldValue(void* index, uint16_t field, const void* book_id,
                              const void* entry_id, uint32_t internal, uint8_t* value);

#endif

// The vObject writer: a tree of components, properties, parameters and
// values back into text, with value encodings, line folding and CR LF line
// ends. One walk serves four sinks: a stdio stream, a memory buffer, a
// callback, or counting only (measure, allocate the count plus one, write).
//
// Writing changes the tree: names are upper-cased in place.
//
// Folding: before any byte other than "=", a line that holds 74 bytes or
// more is broken with CR LF and one blank. Values are always folded; names
// and parameters unless VLIB_GEN_NO_FOLD_NAMES. Quoted-printable text breaks
// itself ("=" CR LF blank) and is never broken by the writer.
#ifndef QV_LIB_VOBJECT_VGEN_H
#define QV_LIB_VOBJECT_VGEN_H

#include <cstdint>
#include <cstdio>

#include "lib/vobject/vobject.h"

// Options (bits).
constexpr uint32_t VLIB_GEN_RAW = 1;            // write values as stored, unencoded
constexpr uint32_t VLIB_GEN_BASE64_BLANK = 4;   // empty line after a Base64 property
constexpr uint32_t VLIB_GEN_NO_FOLD_NAMES = 8;  // never fold names and parameters
constexpr uint32_t VLIB_GEN_FIRST_ONLY = 16;    // only the first top-level component

// Receives n bytes; its answer is kept and the callback entry points answer
// the last one.
typedef uint32_t (*VLIB_WRITEFUNC)(void* argument, const char* bytes,
                                   uint32_t n);

// Byte counts of the text (nothing written).
uint32_t VLIB_measureComponents(vComponent* list, uint32_t options);
uint32_t VLIB_measureProperties(vProperty* list, uint32_t options);
uint32_t VLIB_measureParameters(vParameter* list, uint32_t options);
uint32_t VLIB_measureValues(vValue* list, uint32_t options);

// Into a buffer that holds the measured count plus one byte (a NUL follows
// the text). Answer 0 (0x18581 for a null buffer).
uint32_t VLIB_writeComponentsToBuffer(char* buffer, vComponent* list,
                                      uint32_t options);
uint32_t VLIB_writePropertiesToBuffer(char* buffer, vProperty* list,
                                      uint32_t options);
uint32_t VLIB_writeParametersToBuffer(char* buffer, vParameter* list,
                                      uint32_t options);
uint32_t VLIB_writeValuesToBuffer(char* buffer, vValue* list, uint32_t options);

// Into a stdio stream, flushed after each piece. Answer 0 (0x18581 for a
// null stream).
uint32_t VLIB_writeComponentsToFile(FILE* stream, vComponent* list,
                                    uint32_t options);
uint32_t VLIB_writePropertiesToFile(FILE* stream, vProperty* list,
                                    uint32_t options);
uint32_t VLIB_writeParametersToFile(FILE* stream, vParameter* list,
                                    uint32_t options);
uint32_t VLIB_writeValuesToFile(FILE* stream, vValue* list, uint32_t options);

// Through a callback. Answer: the callback's last answer (0x18581 for a null
// function).
uint32_t VLIB_writeComponentsToCallback(VLIB_WRITEFUNC function, void* argument,
                                        vComponent* list, uint32_t options);
uint32_t VLIB_writePropertiesToCallback(VLIB_WRITEFUNC function, void* argument,
                                        vProperty* list, uint32_t options);
uint32_t VLIB_writeParametersToCallback(VLIB_WRITEFUNC function,
                                        void* argument, vParameter* list,
                                        uint32_t options);
uint32_t VLIB_writeValuesToCallback(VLIB_WRITEFUNC function, void* argument,
                                    vValue* list, uint32_t options);

#endif

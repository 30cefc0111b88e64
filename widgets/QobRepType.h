// Representation types of the Qob widget set: the enumerated resource
// types with their value names (see QobDefs.h for names and values), and
// the check of an enumerated resource byte.
#ifndef QV_WIDGETS_QOBREPTYPE_H
#define QV_WIDGETS_QOBREPTYPE_H

#include <Xm/Xm.h>

// Registers the seven types with Motif's representation-type registry, in
// the order LocationType, RulesType, AccentType, BoxType, BufferType,
// ButtonLayout, ButtonType. Safe to call more than once (later calls find
// the types registered). No result.
void QobRepTypeRegisterAll();

// One registration per type; each passes the type name, its value names,
// no explicit values and the count. No result.
void QobRepTypeRegisterBoxType();
void QobRepTypeRegisterButtonLayout();
void QobRepTypeRegisterBufferType();
void QobRepTypeRegisterButtonType();
void QobRepTypeRegisterAccentType();
void QobRepTypeRegisterRulesType();
void QobRepTypeRegisterLocationType();

// Validates the byte at `address` (not null) against the type named
// `type_name` (a set type or a Motif type such as XmRShadowType).
// Result: true when the value is valid; false when it is not (Motif's
// validator has then warned through `w`) and the byte now holds
// `fallback`; false too, with the byte replaced, when no type of that
// name is registered.
Boolean QobRepTypeCheck(Widget w, const char* type_name, unsigned char* address,
                        unsigned char fallback);

#endif

// The vObject model: components, properties, parameters and values of the
// line-oriented directory texts (blocks from "BEGIN:" to "END:" holding
// content lines NAME;PARAM=VALUE:VALUE), the token table of the library and
// the error reporting.
//
// Plain heap records, each a node of a singly linked list; every record owns
// its texts and the lists hung on it. Memory comes from malloc and goes back
// through the destroy calls.
//
// Status codes of the library (module 0x185; 0 success):
//   1        a value does not have the form of its type, or a formatter's
//            buffer is too small
//   0x1850C  out of memory ("Not enough core")
//   0x18580  Base64 text held characters outside the alphabet (skipped)
//   0x18581  a required argument was missing
//   0x18582  VLIB_parseValue: type not known
//   0x18583  type known but without parser or formatter ("TEXT")
//   0x18590  a content line had no ':'
//   0x18591  a named parameter had no value
//   0x18592  quoted-printable decoding failed
//   0x18593  Base64 decoding failed
//   0x18594  no object (empty input, no property, first line not BEGIN)
//   0x18595  the first line gave a property without any name text
//   0x18596  BEGIN without a component name
//   0x18597  a nested component could not be read
//   0x18598  a line inside a component gave no property
//   0x18599  components nested deeper than VLIB_MAX_NESTING levels: the
//            object is refused and the rest of the text is not read
//   0x1859A  an object of more than VLIB_MAX_LINES lines: refused in the
//            same way
//   0x1859B  a property of more than VLIB_MAX_PARAMETERS parameters, or an
//            object of more than VLIB_MAX_PARTS parameters and values in
//            all: refused in the same way
//   0x185B2  hash removal found no entry with that key
#ifndef QV_LIB_VOBJECT_VOBJECT_H
#define QV_LIB_VOBJECT_VOBJECT_H

#include <cstdint>

constexpr uint32_t VLIB_BAD_FORM = 1;
constexpr uint32_t VLIB_NO_MEMORY = 0x1850C;
constexpr uint32_t VLIB_BASE64_STRAY = 0x18580;
constexpr uint32_t VLIB_MISSING_ARG = 0x18581;
constexpr uint32_t VLIB_UNKNOWN_TYPE = 0x18582;
constexpr uint32_t VLIB_NO_TYPE_PARSER = 0x18583;
constexpr uint32_t VLIB_NO_VALUE_PART = 0x18590;
constexpr uint32_t VLIB_PARAM_NO_VALUE = 0x18591;
constexpr uint32_t VLIB_QP_FAILED = 0x18592;
constexpr uint32_t VLIB_BASE64_FAILED = 0x18593;
constexpr uint32_t VLIB_NO_OBJECT = 0x18594;
constexpr uint32_t VLIB_NO_NAME = 0x18595;
constexpr uint32_t VLIB_BEGIN_NO_NAME = 0x18596;
constexpr uint32_t VLIB_NESTED_FAILED = 0x18597;
constexpr uint32_t VLIB_BAD_LINE = 0x18598;
constexpr uint32_t VLIB_TOO_DEEP = 0x18599;

// The deepest nesting of components that the parser reads (the object
// itself counts as one level). Real cards and calendars nest three or four
// levels; the bound keeps every walk over a tree within the stack.
constexpr int VLIB_MAX_NESTING = 64;
constexpr uint32_t VLIB_TOO_MANY_LINES = 0x1859A;
// The most lines (BEGIN and END lines included) that one object may hold.
// Each line read costs a few hundred bytes of tree, many times a short
// line's own size; real cards hold tens of lines, a picture being one line
// however long.
constexpr uint32_t VLIB_MAX_LINES = 10000;
constexpr uint32_t VLIB_TOO_MANY_PARAMETERS = 0x1859B;
// The most parameters that one property line may hold. Each costs a record
// of its own (about 160 bytes for the two bytes of ";A"); real lines carry
// a handful, a vCard 3.0 TYPE list being one parameter.
constexpr uint32_t VLIB_MAX_PARAMETERS = 100;
// The most parameters and values (of parameters and of properties) that
// one object may hold, all its lines together: within VLIB_MAX_LINES
// lines, a few per line.
constexpr uint32_t VLIB_MAX_PARTS = 4 * VLIB_MAX_LINES;
constexpr uint32_t VLIB_HASH_NOT_FOUND = 0x185B2;

// Codes given to records made by the parser.
constexpr uint32_t VLIB_CODE_VALUE = 0x100;
constexpr uint32_t VLIB_CODE_PROPERTY = 0x200;
constexpr uint32_t VLIB_CODE_PARAMETER = 0x300;
constexpr uint32_t VLIB_CODE_BARE_PARAMETER = 0x301;
constexpr uint32_t VLIB_CODE_COMPONENT = 0x400;

// Token codes: value types (class 0x100).
constexpr uint32_t VLIB_TYPE_UNLOOKED = 0x100;  // value-type cache: not looked up
constexpr uint32_t VLIB_TYPE_NONE = 0x101;      // no VALUE parameter
constexpr uint32_t VLIB_TYPE_DATE = 0x103;
constexpr uint32_t VLIB_TYPE_DATE_TIME = 0x104;
constexpr uint32_t VLIB_TYPE_DURATION = 0x105;
constexpr uint32_t VLIB_TYPE_FLOAT = 0x106;
constexpr uint32_t VLIB_TYPE_INTEGER = 0x107;
constexpr uint32_t VLIB_TYPE_PERIOD = 0x108;
constexpr uint32_t VLIB_TYPE_TEXT = 0x109;
constexpr uint32_t VLIB_TYPE_TIME = 0x10A;
constexpr uint32_t VLIB_TYPE_URL = 0x10B;
constexpr uint32_t VLIB_TYPE_UTC_OFFSET = 0x10C;
constexpr uint32_t VLIB_TYPE_BOOLEAN = 0x10D;
constexpr uint32_t VLIB_TYPE_CAL_ADDRESS = 0x10E;
constexpr uint32_t VLIB_TYPE_BINARY = 0x10F;

// Encodings (class 0x500); also the value markers 0x503 and 0x506.
constexpr uint32_t VLIB_ENC_UNLOOKED = 0;  // encoding cache: not looked up
constexpr uint32_t VLIB_ENC_NONE = 1;      // no ENCODING parameter
constexpr uint32_t VLIB_ENC_BASE64 = 0x503;
constexpr uint32_t VLIB_ENC_7BIT = 0x504;
constexpr uint32_t VLIB_ENC_8BIT = 0x505;
constexpr uint32_t VLIB_ENC_QP = 0x506;
constexpr uint32_t VLIB_MARK_QUOTED = 0x507;  // value was between double quotes

struct vComponent;
struct vProperty;

struct vValue {
  char* text;        // owned bytes, always followed by a NUL
  uint32_t code;
  uint32_t marker;   // 0, VLIB_ENC_BASE64, VLIB_ENC_QP or VLIB_MARK_QUOTED
  uint32_t length;   // bytes held (a value made from a text counts its NUL)
  vValue* next;
};

struct vParameter {
  char* name;        // "" for a bare parameter
  uint32_t code;
  vValue* values;
  vParameter* next;
  vProperty* owner;
};

struct vProperty {
  char* name;
  uint32_t code;
  uint32_t encoding;   // cache of the ENCODING parameter (VLIB_ENC_*)
  uint32_t valueType;  // cache of the VALUE parameter (VLIB_TYPE_*)
  vValue* values;
  vParameter* parameters;
  vProperty* next;
  vComponent* owner;
};

struct vComponent {
  char* name;
  uint32_t code;
  char* spare;         // freed with the component; set by nothing here
  vProperty* properties;
  vComponent* children;
  vComponent* next;
  vComponent* parent;
};

// --- Life cycle -----------------------------------------------------------
// Constructors answer null when memory runs out (reported once, "Not enough
// core", 0x1850C) and leave nothing behind. Names and bytes are copied.
vComponent* VLIB_new_vComponent(uint32_t code, const char* name,
                                vProperty* properties, vComponent* children,
                                vComponent* next);
vProperty* VLIB_new_vProperty(uint32_t code, const char* name, vValue* values,
                              vParameter* parameters, vProperty* next);
vParameter* VLIB_new_vParameter(uint32_t code, const char* name,
                                vValue* values, vParameter* next);
// length -1: the bytes up to the NUL, recorded as their length plus one.
// Null bytes give "" of length 0.
vValue* VLIB_new_vValue(uint32_t code, const void* bytes, int32_t length,
                        vValue* next);

// Destroy a whole list with everything it owns; the head becomes null.
void VLIB_destroy_vComponentList(vComponent** list);
void VLIB_destroy_vPropertyList(vProperty** list);
void VLIB_destroy_vParameterList(vParameter** list);
void VLIB_destroy_vValueList(vValue** list);

// Deep copies in the same order (null when memory runs out or for a null
// list). A copied value's marker starts at 0.
vValue* VLIB_copy_vValueList(const vValue* list);
vParameter* VLIB_copy_vParameterList(const vParameter* list);
vProperty* VLIB_copy_vPropertyList(const vProperty* list);
vParameter* VLIB_copy_vParameter(const vParameter* parameter);
vProperty* VLIB_copy_vProperty(const vProperty* property);
// Copies the component with its properties and children, and its following
// siblings. The children's copies come out in reverse order, and the copies
// of the following siblings follow the component's copy in reverse order.
vComponent* VLIB_copy_vComponent(const vComponent* component);

// --- Accessors (null records give the empty answer; setters do nothing) -----
const char* VLIB_getComponentName(const vComponent* c);
uint32_t VLIB_getComponentCode(const vComponent* c);
vProperty* VLIB_getComponentProperties(const vComponent* c);
vComponent* VLIB_getComponentChildren(const vComponent* c);
vComponent* VLIB_getComponentNext(const vComponent* c);
uint32_t VLIB_setComponentName(vComponent* c, const char* name);  // 0 or 0x1850C
void VLIB_setComponentCode(vComponent* c, uint32_t code);
void VLIB_setComponentParent(vComponent* c, vComponent* parent);
void VLIB_setComponentProperties(vComponent* c, vProperty* list);
// Head inserts; they set the owner / parent.
void VLIB_addComponentProperty(vComponent* c, vProperty* p);
void VLIB_addComponentChild(vComponent* c, vComponent* child);
// Tail insert (sets the owner): the parser and the card builder keep the
// properties in the order of the text.
void VLIB_appendComponentProperty(vComponent* c, vProperty* p);

const char* VLIB_getPropertyName(const vProperty* p);
uint32_t VLIB_getPropertyCode(const vProperty* p);           // 0x200 for null
uint32_t VLIB_getPropertyEncodingCache(const vProperty* p);  // 0 for null
uint32_t VLIB_getPropertyValueTypeCache(const vProperty* p); // 0x100 for null
vValue* VLIB_getPropertyValues(const vProperty* p);
vParameter* VLIB_getPropertyParameters(const vProperty* p);
vProperty* VLIB_getPropertyNext(const vProperty* p);
void VLIB_setPropertyCode(vProperty* p, uint32_t code);
void VLIB_setPropertyValueType(vProperty* p, uint32_t type);
void VLIB_setPropertyNext(vProperty* p, vProperty* next);
void VLIB_setPropertyValues(vProperty* p, vValue* list);          // destroys the old
void VLIB_setPropertyParameters(vProperty* p, vParameter* list);  // destroys the old
// Head insert, sets the owner. 0x18581 for a null argument.
uint32_t VLIB_addPropertyParameter(vProperty* p, vParameter* parameter);
// Case-insensitive; bare parameters never match.
vParameter* VLIB_findPropertyParameter(const vProperty* p, const char* name);
// First value text of the named parameter, or null.
const char* VLIB_getPropertyParameterValue(const vProperty* p, const char* name);

const char* VLIB_getParameterName(const vParameter* a);
uint32_t VLIB_getParameterCode(const vParameter* a);  // 0x300 for null
vValue* VLIB_getParameterValues(const vParameter* a);
vParameter* VLIB_getParameterNext(const vParameter* a);
uint32_t VLIB_setParameterName(vParameter* a, const char* name);  // 0 or 0x1850C
void VLIB_setParameterCode(vParameter* a, uint32_t code);
void VLIB_setParameterValues(vParameter* a, vValue* list);  // destroys the old

const char* VLIB_getValueText(const vValue* v);
int32_t VLIB_getValueLength(const vValue* v);  // -1 for null
uint32_t VLIB_getValueMarker(const vValue* v);
const char* VLIB_getNthValueText(const vValue* list, uint32_t n);  // 0-based
uint32_t VLIB_setValueText(vValue* v, const char* text);  // 0 or 0x1850C
void VLIB_setValueCode(vValue* v, uint32_t code);
void VLIB_setValueMarker(vValue* v, uint32_t marker);

// Cached attributes: the ENCODING parameter's code (VLIB_ENC_NONE when there
// is none or it has no value, 0 when its value is not an encoding) and the
// VALUE parameter's type (VLIB_TYPE_NONE when there is none).
uint32_t VLIB_propertyEncoding(vProperty* p);
uint32_t VLIB_propertyValueType(vProperty* p);

// --- Tokens ---------------------------------------------------------------
// Class 0x100, 0x300, 0x400 or 0x500 searches that class, any other value all
// rows; case-insensitive; 0 when not found.
uint32_t VLIB_lookupToken(const char* name, uint32_t tokenClass);

// --- Error reporting --------------------------------------------------------
// One record "<function>:  <message>" (message default "VLIB error") with the
// status to the error log 2. Always 0.
uint32_t VLIB_reportError(const char* function, uint32_t status,
                          const char* message);
// The function's name as one record of the error log 2.
void VLIB_trace(const char* function);

#endif

// Small helpers shared by the vObject and vCard tests.
#ifndef QV_TESTS_LIB_VOBJECT_VOBJECT_TEST_UTIL_H
#define QV_TESTS_LIB_VOBJECT_VOBJECT_TEST_UTIL_H

#include <cstdlib>
#include <string>
#include <vector>

#include "lib/vobject/vgen.h"
#include "lib/vobject/vobject.h"
#include "lib/vobject/vparse.h"

namespace vtest {

// Parses the first object of the text with the given options.
struct Parsed {
  vComponent* component = nullptr;
  uint32_t status = 0;
  int32_t remaining = 0;
  const char* rest = nullptr;
  Parsed(const std::string& text, uint32_t options, int32_t budget = -1) {
    remaining = budget < 0 ? static_cast<int32_t>(text.size()) : budget;
    status = VLIB_parseObject(&component, text.c_str(), options, &remaining,
                              &rest);
  }
  ~Parsed() { VLIB_destroy_vComponentList(&component); }
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;
};

// The properties of a component in list order.
inline std::vector<vProperty*> Properties(const vComponent* c) {
  std::vector<vProperty*> out;
  for (vProperty* p = c ? c->properties : nullptr; p != nullptr; p = p->next) {
    out.push_back(p);
  }
  return out;
}

inline std::vector<std::string> ValueTexts(const vValue* list) {
  std::vector<std::string> out;
  for (const vValue* v = list; v != nullptr; v = v->next) out.push_back(v->text);
  return out;
}

// The bytes of a value, by its recorded length.
inline std::string ValueBytes(const vValue* v) {
  return std::string(v->text, v->length);
}

inline std::string Write(vComponent* list, uint32_t options) {
  uint32_t size = VLIB_measureComponents(list, options);
  std::string buffer(size + 1, '\x7f');
  VLIB_writeComponentsToBuffer(&buffer[0], list, options);
  if (buffer[size] != '\0') return "<no NUL at the measured end>";
  buffer.resize(size);
  return buffer;
}

}  // namespace vtest

#endif

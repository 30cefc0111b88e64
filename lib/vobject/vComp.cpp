// vComponent records: life cycle, copies and accessors.
#include <cstdlib>

#include "lib/vobject/vlib_internal.h"
#include "lib/vobject/vobject.h"

// Builds, copies, edits and frees trees of components, each holding a property list, a child list
// and a link to its next sibling. A component owns its name, properties and children, and
// destroying a list frees all of these along with the later siblings. Copying goes through the
// same constructor and child insertion that callers use, which sets the owner and parent links of
// the copy. On failure the constructor returns null and leaves the lists it was given to the
// caller.
vComponent* VLIB_new_vComponent(uint32_t code, const char* name,
                                vProperty* properties, vComponent* children,
                                vComponent* next) {
  vComponent* c = static_cast<vComponent*>(calloc(1, sizeof(vComponent)));
  char* copy = (c != nullptr) ? VLIB_dupText(name) : nullptr;
  if (c == nullptr || copy == nullptr) {
    free(c);
    VLIB_reportError("VLIB_new_vProperty()", VLIB_NO_MEMORY,
                     "Not enough core");
    return nullptr;
  }
  c->name = copy;
  c->code = code;
  c->spare = nullptr;
  c->properties = properties;
  c->children = children;
  c->next = next;
  c->parent = nullptr;
  for (vProperty* p = properties; p != nullptr; p = p->next) p->owner = c;
  return c;
}

void VLIB_destroy_vComponentList(vComponent** list) {
  if (list == nullptr) return;
  vComponent* c = *list;
  while (c != nullptr) {
    vComponent* next = c->next;
    free(c->name);
    free(c->spare);
    VLIB_destroy_vPropertyList(&c->properties);
    // Children are freed by recursion and siblings by the loop, so stack depth follows the
    // nesting, not the length of a list.
    VLIB_destroy_vComponentList(&c->children);
    free(c);
    c = next;
  }
  *list = nullptr;
}

// Copies one component with its properties and children, not its siblings.
static vComponent* CopyOne(const vComponent* source) {
  vProperty* properties = nullptr;
  if (source->properties != nullptr) {
    properties = VLIB_copy_vPropertyList(source->properties);
    if (properties == nullptr) return nullptr;
  }
  vComponent* copy = VLIB_new_vComponent(source->code, source->name,
                                         properties, nullptr, nullptr);
  if (copy == nullptr) {
    // The constructor did not take the list over, so it must be freed here.
    VLIB_destroy_vPropertyList(&properties);
    return nullptr;
  }
  for (const vComponent* child = source->children; child != nullptr;
       child = child->next) {
    vComponent* childCopy = CopyOne(child);
    if (childCopy == nullptr) {
      // The children linked so far hang from the copy and go with it.
      VLIB_destroy_vComponentList(&copy);
      return nullptr;
    }
    // Inserting at the head reverses the order: children A, B, C are copied as C, B, A.
    VLIB_addComponentChild(copy, childCopy);  // head insert
  }
  return copy;
}

vComponent* VLIB_copy_vComponent(const vComponent* component) {
  if (component == nullptr) return nullptr;
  vComponent* copy = CopyOne(component);
  if (copy == nullptr) return nullptr;
  for (const vComponent* sibling = component->next; sibling != nullptr;
       sibling = sibling->next) {
    vComponent* siblingCopy = CopyOne(sibling);
    if (siblingCopy == nullptr) {
      VLIB_destroy_vComponentList(&copy);
      return nullptr;
    }
    // The first copy stays the head, and the later ones end up reversed behind it: A, B, C becomes
    // A, C, B.
    siblingCopy->next = copy->next;  // right after the first copy
    copy->next = siblingCopy;
  }
  return copy;
}

const char* VLIB_getComponentName(const vComponent* c) {
  return c ? c->name : nullptr;
}
uint32_t VLIB_getComponentCode(const vComponent* c) { return c ? c->code : 0; }
vProperty* VLIB_getComponentProperties(const vComponent* c) {
  return c ? c->properties : nullptr;
}
vComponent* VLIB_getComponentChildren(const vComponent* c) {
  return c ? c->children : nullptr;
}
vComponent* VLIB_getComponentNext(const vComponent* c) {
  return c ? c->next : nullptr;
}

uint32_t VLIB_setComponentName(vComponent* c, const char* name) {
  if (c == nullptr) return 0;
  // Copying before freeing keeps the old name when memory runs out, and lets the new name point
  // into the old one.
  char* copy = VLIB_dupText(name);
  if (copy == nullptr) return VLIB_NO_MEMORY;
  free(c->name);
  c->name = copy;
  return 0;
}
void VLIB_setComponentCode(vComponent* c, uint32_t code) {
  if (c) c->code = code;
}
void VLIB_setComponentParent(vComponent* c, vComponent* parent) {
  if (c) c->parent = parent;
}
// Swaps the list pointer only: the previous list is not freed, and the owner links of the new
// properties stay as they are.
void VLIB_setComponentProperties(vComponent* c, vProperty* list) {
  if (c) c->properties = list;
}

// Takes a single property, since its own next link is overwritten. The newest comes first in the
// list.
void VLIB_addComponentProperty(vComponent* c, vProperty* p) {
  if (c == nullptr || p == nullptr) return;
  p->next = c->properties;
  p->owner = c;
  c->properties = p;
}

void VLIB_appendComponentProperty(vComponent* c, vProperty* p) {
  if (c == nullptr || p == nullptr) return;
  // Following the address of each link lets an empty list be handled like any other: the first
  // link is then c->properties itself.
  vProperty** tail = &c->properties;
  while (*tail != nullptr) tail = &(*tail)->next;
  p->next = nullptr;
  p->owner = c;
  *tail = p;
}

// The child must not still be linked into another list, because its next and parent links are
// replaced here.
void VLIB_addComponentChild(vComponent* c, vComponent* child) {
  if (c == nullptr || child == nullptr) return;
  child->next = c->children;
  child->parent = c;
  c->children = child;
}

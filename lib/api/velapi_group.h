// Group and group member records.
//
// A group is a named list of items (people and resources) kept on the
// server; a member record ties one item to one group. Memory layouts keep
// the natural alignment of the members of the wire structures (group 290,
// member 291).
#ifndef QV_LIB_API_VELAPI_GROUP_H
#define QV_LIB_API_VELAPI_GROUP_H

#include <cstddef>
#include <cstdint>

#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_types.h"

// Group kinds (member 2).
enum : uint32_t { GROUP_PUBLIC = 0, GROUP_PRIVATE = 1, GROUP_MEMBER = 2 };

enum : uint32_t { GROUP_NAME_SIZE = 33, GROUP_TEXT_SIZE = 128 };

// The group (structure 290: 183 bytes on the wire, 188 in memory).
struct VELAPI_Group {
  uint32_t word;              // 0 in a new group
  uint32_t kind;              // GROUP_*
  VELAPI_xGroupId xGroupId;   // key of group lists
  VELAPI_xItemId item1;       // a new group carries the signed-on item
  VELAPI_xItemId item2;       // likewise; the administrator of a public group
  char name[GROUP_NAME_SIZE]; // at most 32 characters
  char text[GROUP_TEXT_SIZE]; // carried; empty in a new group
};

// A group member (structure 291: 18 bytes on the wire, 20 in memory).
struct VELAPI_GroupMember {
  uint32_t word1;             // the client sends 0
  uint32_t word2;             // the client sends 0
  VELAPI_xItemId xItemId;     // key of member lists
  VELAPI_xGroupId xGroupId;
};

static_assert(sizeof(VELAPI_Group) == 188, "group is 188 bytes");
static_assert(offsetof(VELAPI_Group, xGroupId) == 8, "group id");
static_assert(offsetof(VELAPI_Group, item1) == 16, "group item 1");
static_assert(offsetof(VELAPI_Group, item2) == 20, "group item 2");
static_assert(offsetof(VELAPI_Group, name) == 24, "group name");
static_assert(offsetof(VELAPI_Group, text) == 57, "group text");
static_assert(sizeof(VELAPI_GroupMember) == 20, "member is 20 bytes");
static_assert(offsetof(VELAPI_GroupMember, xItemId) == 8, "member item");
static_assert(offsetof(VELAPI_GroupMember, xGroupId) == 12, "member group");

#endif

// Helpers shared by the handlers of groups, tasks, projects, time stamps,
// server requests and nodes.
#ifndef QV_SERVER_SRV_H_GT_H
#define QV_SERVER_SRV_H_GT_H

#include <cstdint>
#include <vector>

#include "server/srv_handlers.h"

namespace calserver {

enum : uint32_t {
  R_NO_SUCH_TASK = 0x13226,
  R_NO_SUCH_GROUP = 0x1323C,
  R_NO_SUCH_REQUEST = 0x13256,
  R_NO_SUCH_NODE = 0x13252,
  R_NO_SUCH_STAMP = 0x13258,
  R_NO_SUCH_PROJECT = 0x1325A,
  R_NO_ATTACHMENT = 0x13259,
  R_NO_REQUEST_WAITING = 0x13265,
};

// Group kinds and the longest group name.
enum : uint32_t { GROUP_KIND_PUBLIC = 0, GROUP_KIND_PRIVATE = 1, GROUP_KIND_MEMBER = 2 };
constexpr size_t GROUP_NAME_MAX = 32;

// An enumeration request: step (262), mode (259), set id (264), maximum
// (130). Answers count, the records and the end flag (or, with
// flag_first, count, end flag, records). The set must have been made by
// one of the given select requests.
void EnumRecords(Ctx& c, Reader& in, Writer& out, std::vector<uint32_t> kinds,
                 size_t record_size, bool flag_first = false);

// Rights: may the signed-on item read (any right granted to it, or acting
// for the owner) or change (acting for the owner) what the owner holds?
bool MayRead(const Ctx& c, ItemId owner);
bool MayChange(const Ctx& c, ItemId owner);
// The node's system item (item number 1) only.
bool IsSystem(const Ctx& c);

ItemId WireItem(const std::vector<uint8_t>& b, size_t at);

void RegisterGroupHandlersGt(HandlerTable* t);
void RegisterTaskHandlersGt(HandlerTable* t);
void RegisterNodeHandlersGt(HandlerTable* t);

}  // namespace calserver

#endif

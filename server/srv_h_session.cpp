// Base open and close, sign-on, session id, result-set release.
#include <cstdlib>

#include "server/srv_handlers.h"
#include "server/srv_password.h"  // Unscramble

namespace calserver {
namespace {

// A base open without a node on a server of several nodes that has no
// default login node: the client must choose one.
constexpr uint32_t kSeveralNodes = 0x1324A;

// The node a base open without a node opens: the configured default login
// node, else the only node; 0 when the server has several and no default.
uint16_t DefaultNode(const Data& data) {
  auto pf = data.profiles.find("/users/velden/misc/velden.ini");
  if (pf != data.profiles.end()) {
    if (const ProfileSection* s = pf->second.Find("TOPOLOGY")) {
      for (const auto& kv : s->keys) {
        if (kv.first == "DefaultLoginNodeId") {
          uint16_t n = static_cast<uint16_t>(strtoul(kv.second.c_str(), nullptr, 10));
          if (data.FindNode(n) != nullptr) return n;
        }
      }
    }
  }
  return data.nodes.size() == 1 ? data.nodes.front().id : 0;
}

// 256: mode, node (263) -> node (263).
void BaseOpen(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint16_t node = in.U16();
  if (c.Go(in)) {
    uint16_t wanted = node == 0 ? DefaultNode(c.data) : node;
    if (node == 0 && wanted == 0 && c.data.nodes.size() > 1) {
      c.result = kSeveralNodes;
    } else if (c.data.FindNode(wanted) == nullptr) {
      c.result = R_OTHER_NODE;
    } else {
      c.session.base_open = true;
      c.session.node = wanted;
      c.session.signed_on = false;
      c.session.item = ItemId();
      node = wanted;
    }
  }
  out.U16(node);
}

// 257: nothing -> nothing.
void BaseClose(Ctx& c, Reader& in, Writer&) {
  if (!c.Go(in)) return;
  c.session.base_open = false;
  c.session.signed_on = false;
  c.session.item = ItemId();
  c.session.sets.clear();
}

bool AtLeast(const std::string& version, const char* minimum) {
  // Letter, major, minor of two "A.02.53" texts.
  if (version.size() < 7) return false;
  auto value = [](const char* v) {
    return (toupper(static_cast<unsigned char>(v[0])) - 'A') * 10000 +
           ((v[2] - '0') * 10 + (v[3] - '0')) * 100 + (v[5] - '0') * 10 + (v[6] - '0');
  };
  return value(version.c_str()) >= value(minimum);
}

// 258: item id (258), password (string), flags (259) -> nothing. An id
// the node does not hold is answered as a wrong password is, after as long
// a check (against a hash of no one's password). A password that could not
// be checked for want of memory is answered as by a busy server.
void SignOn(Ctx& c, Reader& in, Writer&) {
  ItemId id = in.Id();
  std::string password = in.Str(512);
  uint32_t flags = in.U32();
  if (!c.Go(in)) return;
  c.session.signed_on = false;
  if (!c.session.base_open || !c.SameNode(id)) {
    c.result = R_OTHER_NODE;
    return;
  }
  std::string clear;
  if (flags & 1) {
    // Only a client that asked for the session id can have scrambled with
    // it; only a server that announces the newer version takes it.
    if (!c.session.id_given || !AtLeast(c.Version(10), "A.02.53") ||
        !Unscramble(password, c.session.id, &clear)) {
      c.result = R_BAD_PASSWORD;
      return;
    }
  } else {
    clear = password;
  }
  const Item* item = c.data.FindItem(id);
  if (item == nullptr) {
    c.result = c.CheckNoOnesPassword(clear);
    return;
  }
  if (!item->password_hash.empty() && (c.result = c.CheckItemPassword(id, clear)) != R_OK)
    return;
  c.session.signed_on = true;
  c.session.item = id;
  c.session.designate = false;  // a new sign-on works as itself
}

// 483: mode -> session id (130).
void SessionId(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  if (c.Go(in)) c.session.id_given = true;
  out.U32(c.result == R_OK ? c.session.id : 0);
}

// 328: mode -> flag (128).
void VirginOnOpen(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  c.Go(in);
  out.U8(0);
}

// 272: mode, set id (264) -> nothing.
void SetDelete(Ctx& c, Reader& in, Writer&) {
  in.U32();
  uint32_t set = in.U32();
  if (!c.Go(in)) return;
  if (c.session.sets.erase(set) == 0) c.result = R_NO_SUCH_SET;
}

}  // namespace

void RegisterSessionHandlers(HandlerTable* t) {
  (*t)[256] = {BaseOpen, true};
  (*t)[257] = {BaseClose, true};
  (*t)[258] = {SignOn, true};
  (*t)[483] = {SessionId, true};
  (*t)[328] = {VirginOnOpen, true};
  (*t)[272] = {SetDelete, true, true};
}

}  // namespace calserver

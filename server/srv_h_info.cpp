// Host name, echo, versions and client identification.
#include "server/srv_handlers.h"

namespace calserver {
namespace {

// 324: nothing -> host name (string).
void HostName(Ctx& c, Reader& in, Writer& out) {
  c.Go(in);
  out.Str(c.result == R_OK ? c.knobs.host_name : std::string());
}

// 325: raw bytes -> the same bytes, no result code.
void Echo(Ctx& c, Reader& in, Writer& out) {
  c.raw = true;
  std::vector<uint8_t> bytes = in.Rest();
  out.Bytes(bytes.data(), bytes.size());
}

// 326: mode, product (130) -> version text (string).
void Version(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint32_t product = in.U32();
  c.Go(in);
  out.Str(c.result == R_OK ? c.Version(product) : std::string());
}

// 472: mode, three texts and the client library's version -> nothing.
void Identify(Ctx& c, Reader& in, Writer&) {
  in.U32();
  std::string texts[4];
  for (std::string& t : texts) t = in.Str(1024);
  if (!c.Go(in)) return;
  for (int i = 0; i < 4; ++i) c.session.client_texts[i] = texts[i];
}

}  // namespace

void RegisterInfoHandlers(HandlerTable* t) {
  (*t)[324] = {HostName, true};
  (*t)[325] = {Echo, true};
  (*t)[326] = {Version, true};
  (*t)[472] = {Identify, true};
}

}  // namespace calserver

// Raw requests for calserver tests: a request with hand-built data on a
// signed-on session's transaction, and the big-endian pieces to build it.
#ifndef QV_TESTS_SERVER_RAW_REQUEST_H
#define QV_TESTS_SERVER_RAW_REQUEST_H

#include <cstdint>
#include <string>

#include "lib/api/api_session.h"
#include "lib/transport/transaction.h"

// Sends one request and reads the whole response: returns the result code
// (or the transport's code) and leaves the bytes after it in *rest.
inline uint32_t RawRequest(BA_PTR s, uint32_t code, const std::string& data,
                           std::string* rest) {
  TR_HEADER header = {code, 0, static_cast<uint32_t>(data.size())};
  uint32_t rc = PutTrRequest(s->trh, &header);
  uint32_t n = static_cast<uint32_t>(data.size());
  if (rc == 0 && n > 0) rc = PutTrData(s->trh, data.data(), &n);
  if (rc == 0) rc = GetTrResponse(s->trh, &header);
  if (rc != 0) return rc;
  std::string bytes(header.size, '\0');
  n = header.size;
  if (n > 0 && (rc = GetTrData(s->trh, &bytes[0], &n)) != 0) return rc;
  if (bytes.size() < 4) return 0xFFFFFFFFu;
  *rest = bytes.substr(4);
  return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(bytes[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(bytes[2])) << 8) |
         static_cast<uint8_t>(bytes[3]);
}

inline std::string U32(uint32_t v) {
  char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16),
               static_cast<char>(v >> 8), static_cast<char>(v)};
  return std::string(b, 4);
}

inline std::string U16(uint16_t v) {
  char b[2] = {static_cast<char>(v >> 8), static_cast<char>(v)};
  return std::string(b, 2);
}

// A string run: u16 length counting the NUL, the text, the NUL.
inline std::string Str(const std::string& s) {
  return U16(static_cast<uint16_t>(s.size() + 1)) + s + '\0';
}

#endif

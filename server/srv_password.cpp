// Password hashes by the system's crypt library.
#include "server/srv_password.h"

#include <crypt.h>

#include <cstring>
#include <memory>

namespace calserver {

std::string HashPassword(const std::string& password) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  if (crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt) == nullptr &&
      crypt_gensalt_rn("$6$", 0, nullptr, 0, salt, sizeof salt) == nullptr)
    return std::string();
  auto data = std::make_unique<crypt_data>();
  memset(data.get(), 0, sizeof(crypt_data));
  const char* hash = crypt_r(password.c_str(), salt, data.get());
  if (hash == nullptr || hash[0] == '*') return std::string();
  std::string out(hash);
  memset(data.get(), 0, sizeof(crypt_data));
  return out;
}

bool CheckPassword(const std::string& password, const std::string& hash) {
  if (hash.empty() || hash[0] != '$') return false;
  auto data = std::make_unique<crypt_data>();
  memset(data.get(), 0, sizeof(crypt_data));
  const char* got = crypt_r(password.c_str(), hash.c_str(), data.get());
  bool same = false;
  if (got != nullptr && got[0] != '*' && strlen(got) == hash.size()) {
    // Compare every byte so the time taken does not depend on where they
    // differ.
    unsigned char diff = 0;
    for (size_t i = 0; i < hash.size(); ++i)
      diff |= static_cast<unsigned char>(got[i] ^ hash[i]);
    same = diff == 0;
  }
  memset(data.get(), 0, sizeof(crypt_data));
  return same;
}

const std::string& NoOnesPasswordHash() {
  static const std::string hash = [] {
    char random[CRYPT_GENSALT_OUTPUT_SIZE] = "";
    crypt_gensalt_rn("$6$", 0, nullptr, 0, random, sizeof random);
    return HashPassword(std::string("no one ") + random);
  }();
  return hash;
}

bool Unscramble(const std::string& scrambled, uint32_t session_id, std::string* clear) {
  // The client masks each byte with a stream keyed by the session id and
  // escapes the bytes 0 and 0x1B as 0x1B 0x01 and 0x1B 0x02.
  const unsigned char kEscape = 0x1B;
  uint32_t state = session_id ^ 0x5A17C3E9u;
  clear->clear();
  for (size_t i = 0; i < scrambled.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(scrambled[i]);
    if (b == kEscape) {
      if (i + 1 >= scrambled.size()) return false;
      unsigned char e = static_cast<unsigned char>(scrambled[++i]);
      if (e == 0x01)
        b = 0;
      else if (e == 0x02)
        b = kEscape;
      else
        return false;
    }
    state = state * 1103515245u + 12345u;
    unsigned char c = b ^ static_cast<unsigned char>(state >> 16);
    if (c == 0) return false;
    clear->push_back(static_cast<char>(c));
  }
  return true;
}

}  // namespace calserver

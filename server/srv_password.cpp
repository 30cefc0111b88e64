// Password hashes by the system's crypt library, a few at once.
#include "server/srv_password.h"

#include <crypt.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace calserver {
namespace {

// Lets a few hashes run at once; the others wait for a turn.
class HashTurns {
 public:
  HashTurns()
      : most_(std::max<size_t>(2, std::min<size_t>(std::thread::hardware_concurrency(),
                                                   kHashesAtOnce))) {}
  void Take() {
    std::unique_lock<std::mutex> lock(lock_);
    free_.wait(lock, [this] { return running_ < most_; });
    ++running_;
  }
  void Give() {
    {
      std::lock_guard<std::mutex> lock(lock_);
      --running_;
    }
    free_.notify_one();
  }

 private:
  const size_t most_;
  std::mutex lock_;
  std::condition_variable free_;
  size_t running_ = 0;
};

HashTurns& Turns() {
  static HashTurns turns;
  return turns;
}

// crypt_r in a turn of its own; its scratch data is wiped after. False
// when the hash could not be made (crypt's failure token, or no memory
// for the scratch data); else the hash is in *out.
bool Crypt(const std::string& password, const char* setting, std::string* out) {
  struct Turn {
    Turn() { Turns().Take(); }
    ~Turn() { Turns().Give(); }
  } turn;
  std::unique_ptr<crypt_data> data(new (std::nothrow) crypt_data);
  if (data == nullptr) return false;
  memset(data.get(), 0, sizeof(crypt_data));
  // A hash that cannot get its memory answers the failure token ("*0")
  // like one whose setting is bad: neither is a hash to compare.
  const char* hash = crypt_r(password.c_str(), setting, data.get());
  bool made = hash != nullptr && hash[0] != '*';
  if (made) {
    try {
      out->assign(hash);
    } catch (const std::bad_alloc&) {
      made = false;
    }
  }
  memset(data.get(), 0, sizeof(crypt_data));
  return made;
}

}  // namespace

std::string HashPassword(const std::string& password) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  if (crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt) == nullptr &&
      crypt_gensalt_rn("$6$", 0, nullptr, 0, salt, sizeof salt) == nullptr)
    return std::string();
  std::string hash;
  if (!Crypt(password, salt, &hash)) return std::string();
  return hash;
}

PasswordCheck CheckPassword(const std::string& password, const std::string& hash) {
  if (hash.empty() || hash[0] != '$') return PasswordCheck::kNoMatch;
  std::string got;
  if (!Crypt(password, hash.c_str(), &got)) return PasswordCheck::kNotChecked;
  if (got.size() != hash.size()) return PasswordCheck::kNoMatch;
  // Compare every byte so the time taken does not depend on where they
  // differ.
  unsigned char diff = 0;
  for (size_t i = 0; i < hash.size(); ++i) diff |= static_cast<unsigned char>(got[i] ^ hash[i]);
  std::fill(got.begin(), got.end(), '\0');
  return diff == 0 ? PasswordCheck::kMatch : PasswordCheck::kNoMatch;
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

// Password hashing and checking for the sign-on, and the undoing of the
// client's password scrambling.
//
// Each hash takes some 16 MB while it runs: a few run at once (about one a
// processor, at most kHashesAtOnce), and the others wait their turn, so
// that a flood of sign-ons cannot take the memory the right password's
// check needs. The turns are not shared out: nothing slows or counts
// wrong passwords, and a sign-on waits behind a flood of them. A hash
// that cannot be made (no memory) is told apart from a password that does
// not match.
#ifndef QV_SERVER_SRV_PASSWORD_H
#define QV_SERVER_SRV_PASSWORD_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace calserver {

constexpr size_t kHashesAtOnce = 8;

enum class PasswordCheck {
  kMatch,
  kNoMatch,
  kNotChecked,  // the hash could not be made now (no memory): neither
};

// A salted, slow hash of the password (yescrypt, or sha512crypt where
// yescrypt is not available). Empty on failure.
std::string HashPassword(const std::string& password);
// Whether the password matches the stored hash. An empty hash, or one not
// in crypt's form, matches nothing.
PasswordCheck CheckPassword(const std::string& password, const std::string& hash);
// A hash made as HashPassword makes them, of a password no one is given:
// checked in place of a missing item's, so that both take as long. Made at
// the first call.
const std::string& NoOnesPasswordHash();
// The clear text of a scrambled password for the given session id; false
// when the text is not a valid scrambled form.
bool Unscramble(const std::string& scrambled, uint32_t session_id, std::string* clear);

}  // namespace calserver

#endif

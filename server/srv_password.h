// Password hashing and checking for the sign-on, and the undoing of the
// client's password scrambling.
#ifndef QV_SERVER_SRV_PASSWORD_H
#define QV_SERVER_SRV_PASSWORD_H

#include <cstdint>
#include <string>

namespace calserver {

// A salted, slow hash of the password (yescrypt, or sha512crypt where
// yescrypt is not available). Empty on failure.
std::string HashPassword(const std::string& password);
// True when the password matches the stored hash. An empty hash matches
// nothing.
bool CheckPassword(const std::string& password, const std::string& hash);
// A hash made as HashPassword makes them, of a password no one is given:
// checked in place of a missing item's, so that both take as long. Made at
// the first call.
const std::string& NoOnesPasswordHash();
// The clear text of a scrambled password for the given session id; false
// when the text is not a valid scrambled form.
bool Unscramble(const std::string& scrambled, uint32_t session_id, std::string* clear);

}  // namespace calserver

#endif

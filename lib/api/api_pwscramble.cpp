// Scrambling of the sign-on password for servers that take it scrambled.
//
// This keeps the password from appearing as plain text in the request; it
// is a reversible mask keyed by the connection's session id, which the
// server also knows, so it is no protection against an observer of the
// whole conversation.
#include <cstdlib>
#include <cstring>

#include "lib/api/api_signon.h"
#include "lib/base/errlog.h"

uint32_t PassWordEnCrypt(char** scrambled, const char* password, uint32_t session_id) {
  *scrambled = nullptr;
  if (password == nullptr) return 0;
  size_t len = strlen(password);
  char* out = static_cast<char*>(malloc(2 * len + 1));
  if (out == nullptr) {
    WriteErrLog(2, API_PW_NO_MEMORY, "PassWordEnCrypt: malloc");
    return API_PW_NO_MEMORY;
  }
  uint32_t state = session_id ^ PW_SCRAMBLE_SEED;
  size_t n = 0;
  for (size_t i = 0; i < len; ++i) {
    state = state * 1103515245u + 12345u;
    unsigned char b = static_cast<unsigned char>(password[i]) ^
                      static_cast<unsigned char>(state >> 16);
    if (b == 0) {
      out[n++] = static_cast<char>(PW_SCRAMBLE_ESCAPE);
      out[n++] = static_cast<char>(PW_ESCAPED_ZERO);
    } else if (b == PW_SCRAMBLE_ESCAPE) {
      out[n++] = static_cast<char>(PW_SCRAMBLE_ESCAPE);
      out[n++] = static_cast<char>(PW_ESCAPED_ESCAPE);
    } else {
      out[n++] = static_cast<char>(b);
    }
  }
  out[n] = '\0';
  *scrambled = out;
  return 0;
}

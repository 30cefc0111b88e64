// Result codes of the client API (module 0x132: answers of the server or of
// the local store; module 0x136: the library's own checks).
#ifndef QV_LIB_API_API_CODES_H
#define QV_LIB_API_API_CODES_H

#include <cstdint>

enum : uint32_t {
  // Answers of the server or of the local store.
  API_NULL_SESSION = 0x13203,      // null session given to a public call
  API_BAD_MODE = 0x13204,          // a mode word the request does not take
  API_NO_SUCH_ITEM = 0x13205,      // no item with that id
  API_NOT_ALLOWED = 0x13209,       // no right to read or change it
  API_BAD_PASSWORD = 0x1320A,      // the password does not match
  API_RESERVED_ITEM = 0x13214,     // item number 0 to 255 where not allowed
  API_NOT_SIGNED_ON = 0x1321E,     // the connection has no signed-on item
  API_WRONG_NODE = 0x13228,        // not the node of this base
  API_BATCH_TOO_SMALL = 0x1323A,   // the enumeration batch is too small
  API_OPEN_RESULT = 0x13270,       // base-open result that is not logged
  API_UNSUPPORTED = 0x13271,       // request not supported here
  API_REMOTE_BUSY = 0x132A5,       // a remote node is busy

  // The library's own checks.
  API_LIST_ADD = 0x13602,          // a record could not be added to a list
  API_LIST_CREATE = 0x13606,       // a list could not be created
  API_FILE_TOO_LONG = 0x13607,     // profile file name too long
  API_SECTION_TOO_LONG = 0x13608,  // profile section name too long
  API_NO_MEMORY = 0x13609,         // no memory for the session record
  API_BAD_BLOCK = 0x1360B,         // freeing a null or damaged session
  API_HOST_TOO_LONG = 0x1360C,     // host name too long
  API_SESSION_NOT_NULL = 0x1360D,  // connect on a pointer that is not null
  API_LOCAL_FILE = 0x13625,        // a local file cannot be opened
  API_WRITE_FD = 0x13626,          // writing to a file descriptor failed
  API_OPEN_MODE = 0x1362F,         // open mode other than 1 or 2
  API_NO_HOST = 0x13639,           // no host given and none in the profile
  API_ECHO_SIZE = 0x13640,         // the echo's size differs
  API_NULL_TRANSACTION = 0x13660,  // null transaction handle
  API_NOT_LOCAL_FORM = 0x13663,    // no local form / no session to close
  API_NODE_NOT_DIGIT = 0x13664,    // node id text with a non-digit
  API_NODE_TOO_BIG = 0x13665,      // node id of 65536 or more
  API_NODE_EMPTY = 0x13666,        // empty node id text
  API_NOT_LOCAL = 0x13667,         // session is not local
  API_VERSION_OLDER = 0x13678,     // the product's version is older
  API_PW_NO_MEMORY = 0x1367B,      // no memory for the scrambled password
  API_PW_NOT_REMOVED = 0x1362B,    // the password to remove does not match
};

#endif

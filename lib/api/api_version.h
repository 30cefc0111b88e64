// Versions of the server's components and of the client library.
//
// A version text is "A.02.53" followed, after a blank, by an optional
// comment. Products: 1 the client library ("A.02.00"), 3 the utility
// library, 7 "A.01.02 System V R.3/HP-UX", 2, 4, 10 and 18 to 21 asked of
// the server (request 326), any other "X.00.00 Unavailable". Product 10 is
// the one the session compares with "A.02.53" before using newer requests.
//
// Codes:
//   0x13660  null transaction handle
//   0x13663  a version comparison on a local session
//   0x13678  the product's version is older than the minimum
//   0x154xx  a version text that cannot be split (lib/base/bk_version.h)
// and transport codes.
#ifndef QV_LIB_API_API_VERSION_H
#define QV_LIB_API_API_VERSION_H

#include <cstdint>

#include "lib/api/api_session.h"

enum : uint32_t {
  VERSION_TEXT_SIZE = 138,     // whole version text
  VERSION_COMMENT_SIZE = 128,  // its comment
  PRODUCT_CLIENT_LIB = 1,
  PRODUCT_UTILITY_LIB = 3,
  PRODUCT_SYSTEM = 7,
  PRODUCT_SERVER = 10,
};
#define CLIENT_LIB_VERSION "A.02.00"
#define MIN_EXTENDED_VERSION "A.02.53"

// Request 326: mode word and product; the server's text into text (up to
// size bytes). On a transport failure text is emptied and the transaction
// aborted.
uint32_t ServerVersionGet(TRH trh, uint32_t mode, uint32_t product, char* text,
                          uint32_t size);

// The version of a product, split; text (VERSION_TEXT_SIZE bytes) receives
// the whole text when given; comment (VERSION_COMMENT_SIZE) may be null.
// Local sessions ask the local store (LST_VelVersionGet).
uint32_t VelVersionGet(BA_PTR session, uint32_t mode, uint32_t product,
                       uint32_t* letter, uint32_t* first, uint32_t* second,
                       char* comment, char* text);
uint32_t do_VelVersionGet(TRH trh, uint32_t mode, uint32_t product, uint32_t* letter,
                          uint32_t* first, uint32_t* second, char* comment, char* text);

// 0 when the product's version is at least minimum, 0x13678 when older. The
// extended form also compares the comments' qualifier ranks when the
// numbers are equal ("A.02.53 beta" is older than "A.02.53").
uint32_t CurrentVersionAtLeast(BA_PTR session, uint32_t mode, uint32_t product,
                               const char* minimum);
uint32_t CurrentVersionAtLeastExt(BA_PTR session, uint32_t mode, uint32_t product,
                                  const char* minimum);
uint32_t do_CurrentVersionAtLeast(TRH trh, uint32_t mode, uint32_t product,
                                  const char* minimum);
uint32_t do_CurrentVersionAtLeastExt(TRH trh, uint32_t mode, uint32_t product,
                                     const char* minimum);

// Rank of a version comment: alpha 0, beta 1000, xlr 2000, none 3000, patch
// 4000, plus a level from the first numeral found (9 / IX ... 1 / I). A null
// or empty comment ranks 3000. Always 0.
uint32_t VersionQualifierRank(uint32_t* rank, const char* comment);

// Asks for product 10; when that succeeds the answer is 0x1365D and the
// flag is left unwritten, a failing query returns its code.
uint32_t VelEngSysEnabled(BA_PTR session, uint32_t mode, uint8_t* flag);

#endif

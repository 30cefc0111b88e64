// lsConfig: what the sign-in dialogs gather for a user who works only
// off-line. Its first 68 bytes are the name block that the new store's
// owner record takes over unchanged (CreateOfflineStore).
#ifndef QV_DATA_KDR_LOCALCONFIG_H
#define QV_DATA_KDR_LOCALCONFIG_H

#include "foundation/KDR_String.h"

struct lsConfig {
  char surname[41];    // the last word of the typed name, NUL-terminated
  char givenName[17];  // the first word
  char initials[5];    // what lies between the first and the last word
  char rest[5];        // zero
  KDR_String firstText;  // stays empty
  KDR_String directory;  // the off-line directory when the record was filled

  // An all-zero name block and two empty texts.
  lsConfig();
  // Fills the name block from the name the user typed: the first word is
  // the given name, the last word the surname, the words between them the
  // initials; each part is cut to its field. A single word is the given name.
  void SetTypedName(const char* typed);
  // The 68-byte name block.
  const char* NameBlock() const { return surname; }
};

static_assert(sizeof(lsConfig::surname) + sizeof(lsConfig::givenName) +
                      sizeof(lsConfig::initials) + sizeof(lsConfig::rest) ==
                  68,
              "the name block is 68 bytes");

#endif

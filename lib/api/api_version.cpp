// Version requests and comparisons.
#include "lib/api/api_version.h"

#include <cstring>

#include "lib/api/api_frame.h"
#include "lib/api/lst_twins.h"
#include "lib/base/bk_list.h"
#include "lib/base/bk_text.h"
#include "lib/base/bk_version.h"
#include "lib/base/errlog.h"

// Fetches a component's version text, splits it into a letter, two numbers and a comment, and
// compares that with a minimum. Queries run from VelVersionGet through do_VelVersionGet, which
// goes on to ServerVersionGet only for products the server must answer. The comparison wrappers
// all end in CompareVersions, which uses the same query path and adds VersionQualifierRank for the
// extended form. Functions taking a session check it and choose the local or server route; those
// taking a transaction handle assume that choice is made. A non-zero server result is returned
// without aborting the transaction, unlike a failed send or receive.
uint32_t ServerVersionGet(TRH trh, uint32_t mode, uint32_t product, char* text,
                          uint32_t size) {
  if (text != nullptr && size > 0) text[0] = '\0';
  if (trh == nullptr) {
    WriteErrLog(2, API_NULL_TRANSACTION, "ServerVersionGet: transaction handle NULL");
    return API_NULL_TRANSACTION;
  }
  TR_HEADER header = {RQ_VERSION, 0, 0};
  uint32_t rc = PutTrRequestVarg(trh, &header, S_MODE, &mode, TR_S_BINLEN, &product, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "ServerVersionGet: PutTrRequestVarg");
    AbortTr(trh);
    return rc;
  }
  uint32_t result = 0;
  rc = GetTrResponseVarg(trh, &header, TR_S_APICODE, &result, 1, text, size, 0);
  if (rc != 0) {
    WriteErrLog(2, rc, "ServerVersionGet: GetTrResponseVarg");
    if (text != nullptr && size > 0) text[0] = '\0';
    AbortTr(trh);
    return rc;
  }
  return result;
}

uint32_t do_VelVersionGet(TRH trh, uint32_t mode, uint32_t product, uint32_t* letter,
                          uint32_t* first, uint32_t* second, char* comment, char* text) {
  // Zeroed so that the split below reads a terminated text even if a source writes nothing.
  char version[VERSION_TEXT_SIZE] = {0};
  switch (product) {
    case PRODUCT_CLIENT_LIB:
      BK_StrNCopy(version, CLIENT_LIB_VERSION, sizeof version);
      break;
    case PRODUCT_UTILITY_LIB: {
      // These three numbers are thrown away: only the text is kept, so that every product passes
      // through the same split below.
      uint32_t l, a, b;
      BK_ListGetVersion(&l, &a, &b, nullptr, version);
      break;
    }
    case PRODUCT_SYSTEM:
      BK_StrNCopy(version, "A.01.02 System V R.3/HP-UX", sizeof version);
      break;
    // Only these products need the transaction, so the null check sits inside the case; products
    // 1, 3 and 7 are answered with a null handle too.
    case 2: case 4: case 10: case 18: case 19: case 20: case 21: {
      if (trh == nullptr) {
        WriteErrLog(2, API_NULL_TRANSACTION, "do_VelVersionGet: transaction handle NULL");
        return API_NULL_TRANSACTION;
      }
      uint32_t rc = ServerVersionGet(trh, mode, product, version, sizeof version);
      if (rc != 0) {
        WriteErrLog(2, rc, "do_VelVersionGet: ServerVersionGet");
        return rc;
      }
      break;
    }
    // An unknown product is not refused here: its placeholder text goes through the split like a
    // real version, so a result of 0 does not prove that the product exists.
    default:
      BK_StrNCopy(version, "X.00.00 Unavailable", sizeof version);
      break;
  }
  uint32_t rc = BK_VersionSplit(nullptr, version, letter, first, second, comment);
  if (rc != 0) {
    WriteErrLog(2, rc, "do_VelVersionGet: BK_VersionSplit");
    return rc;
  }
  // Copied only after a successful split, so on any failure the caller's text keeps its old
  // content.
  if (text != nullptr) BK_StrNCopy(text, version, VERSION_TEXT_SIZE);
  return 0;
}

// A server session without a transaction is refused before the product is looked at, even for
// products that do_VelVersionGet could answer without one.
uint32_t VelVersionGet(BA_PTR session, uint32_t mode, uint32_t product, uint32_t* letter,
                       uint32_t* first, uint32_t* second, char* comment, char* text) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session))
    return ApiLocked(session, false, [&] {
      return LST_VelVersionGet(session, mode, product, letter, first, second, comment, text);
    });
  if (session->trh == nullptr) return API_NULL_TRANSACTION;
  return do_VelVersionGet(session->trh, mode, product, letter, first, second, comment,
                          text);
}

// Adds a base for the kind of release to a level from its numeral. "beta 2" gives 1000 + 2 = 1002
// and "PATCH III" gives 4000 + 3 = 4003, so the levels, at most 9, never carry one kind into the
// next.
uint32_t VersionQualifierRank(uint32_t* rank, const char* comment) {
  if (comment == nullptr) comment = "";
  struct Base {
    const char* word;
    uint32_t value;
  };
  static const Base kBases[] = {{"ALPHA", 0},   {"Alpha", 0},   {"alpha", 0},
                                {"BETA", 1000}, {"Beta", 1000}, {"beta", 1000},
                                {"XLR", 2000},  {"xlr", 2000},  {"PATCH", 4000},
                                {"Patch", 4000}, {"patch", 4000}};
  uint32_t value = 3000;
  // The first table entry found anywhere in the comment wins, so a text with both "alpha" and
  // "patch" ranks as alpha. Only the listed spellings match.
  for (const Base& b : kBases) {
    if (strstr(comment, b.word) != nullptr) {
      value = b.value;
      break;
    }
  }
  // Longer numerals are tried before their prefixes, digits beside them.
  static const Base kLevels[] = {{"9", 9}, {"IX", 9},  {"8", 8},   {"VIII", 8},
                                 {"7", 7}, {"VII", 7}, {"6", 6},   {"VI", 6},
                                 {"4", 4}, {"IV", 4},  {"5", 5},   {"V", 5},
                                 {"3", 3}, {"III", 3}, {"2", 2},   {"II", 2},
                                 {"1", 1}, {"I", 1}};
  // Order matters beyond prefixes: "IV" has to be tried before "V", which it contains, or a level
  // of 4 would count as 5.
  for (const Base& l : kLevels) {
    if (strstr(comment, l.word) != nullptr) {
      value += l.value;
      break;
    }
  }
  *rank = value;
  return 0;
}

namespace {
// Returns 0, API_VERSION_OLDER or the code of a failed step, so a caller must not take every
// non-zero value for "older". The name parameter puts the calling function into the log text.
uint32_t CompareVersions(TRH trh, uint32_t mode, uint32_t product, const char* minimum,
                         bool extended, const char* name) {
  if (trh == nullptr) {
    char message[96];
    BK_StrNCopy(message, name, sizeof message);
    BK_StrNCat(message, ": transaction handle NULL", sizeof message);
    WriteErrLog(2, API_NULL_TRANSACTION, message);
    return API_NULL_TRANSACTION;
  }
  uint32_t min_letter, min_first, min_second;
  char min_comment[VERSION_COMMENT_SIZE] = {0};
  // The minimum is split first, so a malformed one fails without a request to the server.
  uint32_t rc = BK_VersionSplit(nullptr, minimum, &min_letter, &min_first, &min_second,
                                min_comment);
  if (rc != 0) return rc;
  uint32_t letter, first, second;
  char comment[VERSION_COMMENT_SIZE] = {0};
  rc = do_VelVersionGet(trh, mode, product, &letter, &first, &second, comment, nullptr);
  if (rc != 0) return rc;
  const uint32_t older = API_VERSION_OLDER;
  // The first part that differs decides. With minimum A.02.53, a product at A.03.01 passes on 3
  // against 2, and 01 is never compared with 53.
  if (letter != min_letter) return letter < min_letter ? older : 0;
  if (first != min_first) return first < min_first ? older : 0;
  if (second != min_second) return second < min_second ? older : 0;
  // Reached only when all three parts are equal. "A.02.53 beta 2" against "A.02.53 beta 3"
  // compares 1002 with 1003 and is older.
  if (extended) {
    uint32_t have, want;
    VersionQualifierRank(&have, comment);
    VersionQualifierRank(&want, min_comment);
    if (have < want) return API_VERSION_OLDER;
  }
  return 0;
}
}  // namespace

uint32_t do_CurrentVersionAtLeast(TRH trh, uint32_t mode, uint32_t product,
                                  const char* minimum) {
  return CompareVersions(trh, mode, product, minimum, false, "do_CurrentVersionAtLeast");
}

uint32_t do_CurrentVersionAtLeastExt(TRH trh, uint32_t mode, uint32_t product,
                                     const char* minimum) {
  return CompareVersions(trh, mode, product, minimum, true, "do_CurrentVersionAtLeastExt");
}

// Unlike VelVersionGet, a local session is refused rather than sent to the local store.
uint32_t CurrentVersionAtLeast(BA_PTR session, uint32_t mode, uint32_t product,
                               const char* minimum) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) return API_NOT_LOCAL_FORM;
  if (session->trh == nullptr) return API_NULL_TRANSACTION;
  return do_CurrentVersionAtLeast(session->trh, mode, product, minimum);
}

uint32_t CurrentVersionAtLeastExt(BA_PTR session, uint32_t mode, uint32_t product,
                                  const char* minimum) {
  if (session == nullptr) return API_NULL_SESSION;
  if (ApiIsLocal(session)) return API_NOT_LOCAL_FORM;
  if (session->trh == nullptr) return API_NULL_TRANSACTION;
  return do_CurrentVersionAtLeastExt(session->trh, mode, product, minimum);
}

uint32_t VelEngSysEnabled(BA_PTR session, uint32_t mode, uint8_t* flag) {
  if (session == nullptr) return API_NULL_SESSION;
  (void)flag;
  uint32_t letter, first, second;
  uint32_t rc = VelVersionGet(session, mode, PRODUCT_SERVER, &letter, &first, &second,
                              nullptr, nullptr);
  if (rc == 0) return 0x1365D;
  // These two codes are passed on without a log entry; other failures are logged first.
  if (rc != 0x1365D && rc != 0x1365E) WriteErrLog(2, rc, "VelEngSysEnabled: VelVersionGet");
  return rc;
}

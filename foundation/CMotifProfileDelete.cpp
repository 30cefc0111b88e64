// Removal of one section from the user's profile file, in place.
#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/CMotifProfile.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lib/base/bk_profile.h"

namespace {

// The profile format reads lines in pieces of at most 214 characters.
const int kPiece = 215;

enum : uint32_t { kReadError = 100, kCloseError = 101, kCutError = 102 };

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// "[", blanks, the name, blanks, "]".
bool IsHeaderOf(const char* line, const char* section) {
  if (line[0] != '[') return false;
  const char* p = line + 1;
  while (IsBlank(*p)) ++p;
  size_t n = strlen(section);
  if (strncmp(p, section, n) != 0) return false;
  p += n;
  while (IsBlank(*p)) ++p;
  return *p == ']';
}

uint32_t Delete(FILE* f, const char* section) {
  char line[kPiece];
  long header = -1;
  for (;;) {
    long at = ftell(f);
    if (at < 0) return BK_PROF_SEEK;
    if (fgets(line, sizeof line, f) == nullptr) {
      if (ferror(f)) return kReadError;
      return 0;  // no such section: nothing changes
    }
    if (IsHeaderOf(line, section)) {
      header = at;
      break;
    }
  }
  long next = -1;
  for (;;) {
    long at = ftell(f);
    if (at < 0) return BK_PROF_SEEK;
    if (fgets(line, sizeof line, f) == nullptr) {
      if (ferror(f)) return kReadError;
      break;
    }
    if (line[0] == '[') {
      next = at;
      break;
    }
  }

  long cut = 0;
  if (next >= 0) {
    // Move everything from the next header up to where the deleted header
    // began.
    if (fseek(f, next, SEEK_SET) != 0) return BK_PROF_SEEK;
    std::vector<char> rest;
    char block[kPiece - 1];
    size_t n = 0;
    while ((n = fread(block, 1, sizeof block, f)) > 0)
      rest.insert(rest.end(), block, block + n);
    if (ferror(f)) return kReadError;
    if (fseek(f, header, SEEK_SET) != 0) return BK_PROF_SEEK;
    if (!rest.empty() && fwrite(rest.data(), 1, rest.size(), f) != rest.size())
      return BK_PROF_WRITE;
    if (fflush(f) != 0) return BK_PROF_WRITE;
    cut = header + static_cast<long>(rest.size());
  } else {
    // The last section: the line end before its header goes too (only a
    // line end: a header can also follow a piece of an over-long line).
    cut = header;
    if (header > 0) {
      if (fseek(f, header - 1, SEEK_SET) != 0) return BK_PROF_SEEK;
      int before = fgetc(f);
      if (before == EOF && ferror(f)) return kReadError;
      if (before == '\n') cut = header - 1;
    }
    if (fflush(f) != 0) return BK_PROF_WRITE;
  }
  if (ftruncate(fileno(f), cut) != 0) return kCutError;
  return 0;
}

}  // namespace

void CMotifProfile::DeleteSection(const char* section) {
  uint32_t code = 0;
  if (m_readOnly || section == nullptr || section[0] == '\0') return;
  FILE* f = fopen(GetFileName(), "r+");
  if (f == nullptr) {
    code = BK_PROF_OPEN;
  } else {
    code = Delete(f, section);
    if (fclose(f) != 0 && code == 0) code = kCloseError;
  }
  if (code != 0) {
    ReportError("CMotifProfile", 100, code);
    KDR_Except::ServiceException("CMotifProfile", 100, code);
  }
}

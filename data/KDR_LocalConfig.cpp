// The name block of the local configuration record.
#include "data/KDR_LocalConfig.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Copies at most size - 1 characters and a terminator.
void Put(char* field, size_t size, const std::string& text) {
  // Clearing the whole field first supplies the terminator and zeroes the tail, so nothing of an
  // earlier, longer name stays in the record's fixed bytes.
  std::memset(field, 0, size);
  // A 20-character word for the 17-byte givenName copies 16 characters and leaves byte 16 zero.
  std::memcpy(field, text.data(), text.size() < size - 1 ? text.size() : size - 1);
}

}  // namespace

lsConfig::lsConfig() {
  std::memset(surname, 0, sizeof surname);
  std::memset(givenName, 0, sizeof givenName);
  std::memset(initials, 0, sizeof initials);
  std::memset(rest, 0, sizeof rest);
}

void lsConfig::SetTypedName(const char* typed) {
  // A null pointer is taken as an empty name, which leaves all three parts empty and so clears the
  // name block.
  std::string text = typed != nullptr ? typed : "";
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  std::string first, middle, last;
  if (begin < end) {
    size_t firstEnd = begin;
    while (firstEnd < end && !IsBlank(text[firstEnd])) ++firstEnd;
    size_t lastBegin = end;
    while (lastBegin > begin && !IsBlank(text[lastBegin - 1])) --lastBegin;
    if (firstEnd >= end) {
      // A single word is the first word; the last word stays empty.
      first = text.substr(begin, end - begin);
    } else {
      first = text.substr(begin, firstEnd - begin);
      last = text.substr(lastBegin, end - lastBegin);
      // The middle keeps its inner blanks: "Ann J. R. Lee" gives "J. R.", which Put cuts to "J. R"
      // for initials. For "Ann Lee" m meets n at 4 and the middle is empty.
      size_t m = firstEnd, n = lastBegin;
      while (m < n && IsBlank(text[m])) ++m;
      while (n > m && IsBlank(text[n - 1])) --n;
      middle = text.substr(m, n - m);
    }
  }
  Put(surname, sizeof surname, last);
  Put(givenName, sizeof givenName, first);
  Put(initials, sizeof initials, middle);
  std::memset(rest, 0, sizeof rest);
}

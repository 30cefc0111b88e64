// Case-blind text comparison.
#include "lib/localstore/ls_text.h"

#include <cctype>

// Walks both texts in step, using unsigned bytes because toupper must not get negative values; a
// shorter text differs at its NUL.
int TextCompareNoCase(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (;; x++, y++) {
    int fx = toupper(*x), fy = toupper(*y);
    if (fx != fy) return fx - fy;
    if (*x == 0) return 0;
  }
}

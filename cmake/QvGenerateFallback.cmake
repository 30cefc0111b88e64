# Script mode (cmake -DIN=<file> -DOUT=<file> -DARRAY=<name> -P ...): writes
# the fallback array of an X resource file; see QvFallbackResources.cmake.
file(READ ${IN} text)
string(REPLACE "\r" "" text "${text}")
# A backslash at the end of a line continues the resource on the next line.
string(REPLACE "\\\n" "" text "${text}")
include(${CMAKE_CURRENT_LIST_DIR}/QvCStringLines.cmake)
qv_c_string_lines("${text}" lines)
set(body "")
set(count 0)
foreach(line IN LISTS lines)
  string(STRIP "${line}" stripped)
  if(stripped STREQUAL "" OR stripped MATCHES "^!")
    continue()
  endif()
  string(APPEND body "    \"${line}\",\n")
  math(EXPR count "${count} + 1")
endforeach()
file(WRITE ${OUT}.tmp
"/* Made from ${IN} at build time; do not edit. */
#include <X11/Intrinsic.h>

String ${ARRAY}[] = {
${body}    NULL,
};
const int ${ARRAY}Count = ${count};
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)

# Script mode (cmake -DIN=<file> -DOUT=<file> -P ...): turns the built-in
# zone file into the table g_defaultTimeZoneTable: entry 0 the default
# region, then every line of the file verbatim (blank lines included).
file(READ ${IN} text)
string(REPLACE "\r" "" text "${text}")
string(REGEX REPLACE "\n$" "" text "${text}")
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/QvCStringLines.cmake)
qv_c_string_lines("${text}" lines)
set(body "")
set(count 0)
foreach(line IN LISTS lines)
  string(APPEND body "    \"${line}\",\n")
  math(EXPR count "${count} + 1")
endforeach()
file(WRITE ${OUT}.tmp
"// Made from ${IN} at build time; do not edit.
#include \"offline/core/KDR_DefaultTimeZones.h\"

const char* const g_defaultTimeZoneTable[] = {
    \"U.S.A. (Eastern)\",
${body}};
static_assert(sizeof g_defaultTimeZoneTable / sizeof g_defaultTimeZoneTable[0] ==
                  1 + ${count},
              \"one entry per line\");
const int g_defaultTimeZoneLines = ${count};
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)

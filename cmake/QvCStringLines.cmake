# qv_c_string_lines(<text> <out list>): the text's lines as C string
# contents (backslashes and double quotes escaped), one list element per
# line; the characters CMake's lists treat specially are written as octal
# escapes so that the split keeps them.
function(qv_c_string_lines text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE ";" "\\073" text "${text}")
  string(REPLACE "[" "\\133" text "${text}")
  string(REPLACE "]" "\\135" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

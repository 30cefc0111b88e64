# qv_fallback_resources(<target> <resource file> <array name>)
# Turns a plain X resource file into a C source that defines
#   String <array name>[] = { "<line>", ..., NULL };
#   const int <array name>Count;  (the number of lines)
# (one string per resource line, continuation lines joined, comment lines
# and blank lines left out) and compiles it into <target>. The source is
# made again whenever the resource file changes.
function(qv_fallback_resources target adfile array)
  get_filename_component(name ${adfile} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}_fallback.c)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${adfile} -DOUT=${out} -DARRAY=${array}
            -P ${PROJECT_SOURCE_DIR}/cmake/QvGenerateFallback.cmake
    DEPENDS ${adfile} ${PROJECT_SOURCE_DIR}/cmake/QvGenerateFallback.cmake
            ${PROJECT_SOURCE_DIR}/cmake/QvCStringLines.cmake
    COMMENT "Fallback resources from ${name}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

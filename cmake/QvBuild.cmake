# Project-wide compile settings and helpers for the library and test targets.

# GoogleTest is needed only by the test programs.
if(QV_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# qv_add_folders(<folder>...)
# add_subdirectory() for each folder named, in order. Every folder named must
# be there with its CMakeLists.txt: a missing one is a configure error, not a
# library or test program silently left out.
function(qv_add_folders)
  foreach(dir IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt is missing")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

add_compile_options(-Wall -Wextra)

# ccache, when it is installed and no launcher was chosen on the command line.
find_program(QV_CCACHE ccache)
if(QV_CCACHE)
  foreach(lang C CXX)
    if(NOT CMAKE_${lang}_COMPILER_LAUNCHER)
      # The test programs' precompiled headers are cached only with these.
      set(CMAKE_${lang}_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros
          ${QV_CCACHE})
    endif()
  endforeach()
endif()

# lld (scripts/install-deps installs it) links the many large test programs
# in a third of the time the default linker takes. QV_LINKER names another
# linker for -fuse-ld= (bfd, gold), or none for the compiler's default.
include(CheckLinkerFlag)
set(QV_LINKER lld CACHE STRING "The linker, for -fuse-ld= (none: the compiler's default)")
# (A project without C++, as the layer script's own tests make, links nothing.)
get_property(_qv_languages GLOBAL PROPERTY ENABLED_LANGUAGES)
if(QV_LINKER AND NOT QV_LINKER STREQUAL "none" AND "CXX" IN_LIST _qv_languages)
  check_linker_flag(CXX -fuse-ld=${QV_LINKER} QV_HAVE_LINKER_${QV_LINKER})
  if(QV_HAVE_LINKER_${QV_LINKER})
    add_link_options(-fuse-ld=${QV_LINKER})
  else()
    message(STATUS "No ${QV_LINKER} linker: linking with the compiler's default")
  endif()
endif()

if(QV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# The test builds link their programs at a fixed address. A test case is a
# process of its own, and a position-independent program of this size spends
# most of its start in the dynamic loader's relocations (1.6 million in the
# window tests' program), more than many cases take to run. The optimised
# build without tests, which `make run` uses, stays position-independent.
if(QV_BUILD_TESTS)
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# qv_library(<target> [DEPS <targets>...] [SYSTEM_LIBS <libs>...])
# One library per folder: every .cpp and .c file of the folder (not of its
# sub-folders) is compiled in. Headers are included relative to the source
# root, e.g. #include "lib/base/bk_list.h".
function(qv_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM_LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT srcs)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} has no source file for ${target}")
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_LIBS})
  _qv_header_check(${target})
endfunction()

set(QV_TEST_PRECOMPILED <gtest/gtest.h> <gmock/gmock.h> <algorithm> <chrono>
    <cstdio> <cstdlib> <cstring> <fstream> <functional> <map> <memory> <set>
    <sstream> <string> <thread> <vector>)

# GoogleTest and the standard headers the test files share, precompiled once
# for the whole tree by qv_test_pch and used by every test program: each
# precompiled header takes about ten seconds to make under the sanitizers and
# 100 MB of disk. Every test program is compiled with the same options, and
# the definitions a program adds (QV_SOURCE_DIR and the like) are not used by
# those headers, so one header serves them all. -Winvalid-pch reports any
# file for which the compiler would not use it.
function(_qv_test_pch)
  if(TARGET qv_test_pch)
    return()
  endif()
  set(src ${PROJECT_BINARY_DIR}/qv_test_pch.cpp)
  file(CONFIGURE OUTPUT ${src}
       CONTENT "// The owner of the test programs' precompiled header.\n" @ONLY)
  add_library(qv_test_pch OBJECT ${src})
  target_link_libraries(qv_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_precompile_headers(qv_test_pch PRIVATE ${QV_TEST_PRECOMPILED})
endfunction()

# The support files of one test folder that many other test programs add to
# their sources (target_sources) are compiled once, each as the object
# library qv_shared_<path>, instead of once for every program that adds
# them: about ninety compiles less. The folder's own program keeps
# compiling its file with its sources. These files and what they include
# use only the definitions every test program gets the same (CALSERVER_PATH
# is calserver's path wherever it is given); a file that uses one a program
# gives for itself (PROGRAM_PATH and the like) stays out of the list.
set(QV_SHARED_TEST_SUPPORT
  tests/data/report_recorder_support.cpp
  tests/data/store_fixture_support.cpp
  tests/foundation/stringsfile_support.cpp
  tests/ui/uidata_fixture_support.cpp
  tests/ui/ui_fixture_support.cpp
  tests/app/session/session_fixture_support.cpp
  tests/print/engine/gs_support.cpp)
function(_qv_share_support target dir)
  get_target_property(srcs ${target} SOURCES)
  set(kept "")
  set(shared "")
  foreach(src IN LISTS srcs)
    set(rel "")
    if(IS_ABSOLUTE "${src}")
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} "${src}")
    endif()
    get_filename_component(sdir "${src}" DIRECTORY)
    if(rel IN_LIST QV_SHARED_TEST_SUPPORT AND NOT sdir STREQUAL dir)
      list(APPEND shared ${src})
    else()
      list(APPEND kept ${src})
    endif()
  endforeach()
  if(NOT shared)
    return()
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept})
  foreach(src IN LISTS shared)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    string(MAKE_C_IDENTIFIER "${rel}" id)
    set(lib qv_shared_${id})
    if(NOT TARGET ${lib})
      get_filename_component(sdir "${src}" DIRECTORY)
      add_library(${lib} OBJECT ${src})
      target_include_directories(${lib} PRIVATE ${PROJECT_SOURCE_DIR})
      target_link_libraries(${lib} PRIVATE GTest::gtest GTest::gmock)
      target_precompile_headers(${lib} REUSE_FROM qv_test_pch)
      target_compile_definitions(${lib} PRIVATE
        QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        QV_BINARY_DIR="${PROJECT_BINARY_DIR}"
        QV_TEST_DATA_DIR="${sdir}/data"
        FAKES_DIR="${PROJECT_BINARY_DIR}/tests/fakes"
        CALSERVER_PATH="$<TARGET_FILE:calserver>")
    endif()
    target_link_libraries(${target} PRIVATE ${lib})
  endforeach()
endfunction()

# qv_test(<target> [DEPS <targets>...] [GUI] [XVFB_ARGS <options>...]
#         [CASES_PER_SHARD <n>])
# One GoogleTest program per test folder, built from every *_test.cpp of the
# folder. GUI tests run under a private Xvfb server (tests/support/with-xvfb),
# started with XVFB_ARGS when given. The program's cases are run in shards
# (qv_add_gtests below).
function(qv_test target)
  cmake_parse_arguments(ARG "GUI" "CASES_PER_SHARD" "DEPS;XVFB_ARGS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*_support.cpp)
  if(NOT srcs)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} has no *_test.cpp for ${target}")
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock
                        GTest::gtest_main)
  # GoogleTest and the standard headers the test files share, parsed once
  # for every test program instead of once a file (_qv_test_pch above).
  _qv_test_pch()
  target_precompile_headers(${target} REUSE_FROM qv_test_pch)
  # Once the folder's CMakeLists.txt has added its sources.
  cmake_language(EVAL CODE
    "cmake_language(DEFER CALL _qv_share_support [[${target}]] [[${CMAKE_CURRENT_SOURCE_DIR}]])")
  target_compile_definitions(${target} PRIVATE
    QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QV_BINARY_DIR="${PROJECT_BINARY_DIR}"
    QV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  set(gui "")
  if(ARG_GUI)
    set(gui GUI)
    # The launcher gives each test program a private X server.
    set(emulator ${PROJECT_SOURCE_DIR}/tests/support/with-xvfb)
    if(ARG_XVFB_ARGS)
      list(APPEND emulator ${ARG_XVFB_ARGS} --)
    endif()
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${emulator}")
    # `qv_gui_tests` builds every GUI test program and what they run (the
    # build without sanitizers of `make test` builds only these).
    if(NOT TARGET qv_gui_tests)
      add_custom_target(qv_gui_tests)
    endif()
    add_dependencies(qv_gui_tests ${target})
  endif()
  set(per "")
  if(ARG_CASES_PER_SHARD)
    set(per CASES_PER_SHARD ${ARG_CASES_PER_SHARD})
  endif()
  qv_add_gtests(${target} ${gui} ${per} SOURCES ${srcs})
endfunction()

# qv_add_gtests(<target> [GUI] [CASES_PER_SHARD <n>] SOURCES <files>...)
# The CTest tests of a GoogleTest program. By default its cases run in
# shards, each a CTest test <target>.<i> that runs one process (and, for a
# GUI program, one X server) over every n-th case through GoogleTest's own
# sharding (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX): a process start, with
# the sanitizers' and the toolkit's set-up, costs more than most cases take
# to run. The number of shards follows the number of cases written in the
# sources: CASES_PER_SHARD cases a shard (40 by default, 12 for GUI
# programs), so a shard takes a minute or two and the shards of the large
# programs spread over the cores. With -DQV_TEST_CASES=ON each case is a
# CTest test of its own instead, as when looking at one case's output.
option(QV_TEST_CASES "One CTest test per GoogleTest case instead of shards" OFF)
function(qv_add_gtests target)
  cmake_parse_arguments(ARG "GUI" "CASES_PER_SHARD" "SOURCES" ${ARGN})
  if(ARG_GUI)
    set(labels LABELS gui)
    set(per 12)
    # Up to two minutes a case on a busy machine (the program's own cases,
    # the real program against calserver); the limit is there for a shard
    # that hangs.
    set(case_timeout 120)
  else()
    set(labels "")
    set(per 40)
    set(case_timeout 30)
  endif()
  if(ARG_CASES_PER_SHARD)
    set(per ${ARG_CASES_PER_SHARD})
  endif()
  if(QV_TEST_CASES)
    # Listing the tests starts an X server first: on a busy machine that
    # takes longer than the default five seconds.
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ${labels} TIMEOUT ${case_timeout})
    return()
  endif()
  set(cases 0)
  foreach(src IN LISTS ARG_SOURCES)
    file(STRINGS ${src} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
    list(LENGTH lines n)
    math(EXPR cases "${cases} + ${n}")
  endforeach()
  math(EXPR shards "(${cases} + ${per} - 1) / ${per}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR timeout "${per} * ${case_timeout}")
  if(timeout LESS 300)
    set(timeout 300)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${target}.${i} COMMAND ${target})
    set_tests_properties(${target}.${i} PROPERTIES ${labels} TIMEOUT ${timeout}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# The libFuzzer build (clang): every library carries the fuzzer's coverage
# instrumentation and the sanitizers; the fuzz targets add the fuzzer's main.
if(QV_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                      -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# ---- Header checks ------------------------------------------------------------
# Every header of a library folder must compile on its own and together with
# the others, whatever the order. With the tests on, each library gets an
# object target <target>_headers built from generated units: one per header
# (the header alone, included twice to test its guard) and two with all the
# folder's headers, in name order and in reverse. qv_header_check_tree(),
# called once all folders are added, adds qv_tree_headers: every header of the
# tree that brings in no X header (directly or through the tree's own
# headers), both ways round. The headers are globbed, so folders and headers
# added later are covered at the next configure.

function(_qv_write_unit path)
  set(text "// Generated by the header check; do not edit.\n")
  foreach(h IN LISTS ARGN)
    string(APPEND text "#include \"${h}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${path} CONTENT "${text}" @ONLY)
endfunction()

function(_qv_header_check target)
  if(NOT QV_BUILD_TESTS)
    return()
  endif()
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT headers)
    return()
  endif()
  list(SORT headers)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/header_check)
  set(units "")
  set(names "")
  foreach(h IN LISTS headers)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${h})
    list(APPEND names ${rel})
    get_filename_component(stem ${h} NAME_WE)
    _qv_write_unit(${dir}/alone_${stem}.cpp ${rel} ${rel})
    list(APPEND units ${dir}/alone_${stem}.cpp)
  endforeach()
  _qv_write_unit(${dir}/all_forward.cpp ${names})
  set(reversed ${names})
  list(REVERSE reversed)
  _qv_write_unit(${dir}/all_reverse.cpp ${reversed})
  list(APPEND units ${dir}/all_forward.cpp ${dir}/all_reverse.cpp)
  add_library(${target}_headers OBJECT ${units})
  target_link_libraries(${target}_headers PRIVATE ${target})
  # The units only show that each header compiles on its own: no debug
  # information and no sanitizer code are needed for that.
  target_compile_options(${target}_headers PRIVATE -g0 -fno-sanitize=all)
  set_property(GLOBAL APPEND PROPERTY QV_CHECKED_LIBRARIES ${target})
  set_property(GLOBAL APPEND PROPERTY QV_CHECKED_HEADERS ${names})
endfunction()

# True (in out) when the header, or a header of the tree it includes, includes
# an X11 or Motif header.
function(_qv_header_is_gui rel out)
  get_property(known GLOBAL PROPERTY QV_GUI_${rel} SET)
  if(known)
    get_property(v GLOBAL PROPERTY QV_GUI_${rel})
    set(${out} ${v} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY QV_GUI_${rel} FALSE)  # cycles end here
  set(gui FALSE)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${rel})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${rel} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(line MATCHES "<(X11|Xm)/")
        set(gui TRUE)
        break()
      endif()
      if(line MATCHES "\"([^\"]+)\"")
        _qv_header_is_gui(${CMAKE_MATCH_1} sub)
        if(sub)
          set(gui TRUE)
          break()
        endif()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY QV_GUI_${rel} ${gui})
  set(${out} ${gui} PARENT_SCOPE)
endfunction()

function(qv_header_check_tree)
  if(NOT QV_BUILD_TESTS)
    return()
  endif()
  get_property(libs GLOBAL PROPERTY QV_CHECKED_LIBRARIES)
  get_property(headers GLOBAL PROPERTY QV_CHECKED_HEADERS)
  set(plain "")
  foreach(h IN LISTS headers)
    _qv_header_is_gui(${h} gui)
    if(NOT gui)
      list(APPEND plain ${h})
    endif()
  endforeach()
  if(NOT plain)
    return()
  endif()
  set(dir ${PROJECT_BINARY_DIR}/header_check)
  _qv_write_unit(${dir}/tree_forward.cpp ${plain})
  list(REVERSE plain)
  _qv_write_unit(${dir}/tree_reverse.cpp ${plain})
  add_library(qv_tree_headers OBJECT ${dir}/tree_forward.cpp ${dir}/tree_reverse.cpp)
  target_link_libraries(qv_tree_headers PRIVATE ${libs})
  target_compile_options(qv_tree_headers PRIVATE -g0 -fno-sanitize=all)
endfunction()

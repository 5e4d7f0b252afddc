# Project-wide compile settings and helpers.

add_compile_options(-Wall -Wextra)
if(VL_WERROR)
  add_compile_options(-Werror)
endif()
if(VL_FUZZ)
  # Coverage for every library; only the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined -fconstexpr-steps=100000000)
  add_link_options(-fsanitize=address,undefined)
elseif(VL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The folders under a parent: each with a CMakeLists.txt of its own is added;
# the sources of one without must be built by the parent's own targets, which
# is checked once the parent's CMakeLists.txt has run, so a folder left out of
# the build stops the configure instead of being skipped.
function(vl_add_children parent)
  file(GLOB children LIST_DIRECTORIES true ${parent}/*)
  list(SORT children)
  set(unbuilt "")
  foreach(child ${children})
    if(NOT IS_DIRECTORY ${child})
      continue()
    endif()
    if(EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    else()
      file(GLOB_RECURSE sources ${child}/*.cpp)
      list(APPEND unbuilt ${sources})
    endif()
  endforeach()
  if(unbuilt)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL vl_check_built [[${unbuilt}]])")
  endif()
endfunction()

# Fails for each of the sources that no target of the current folder builds.
function(vl_check_built sources)
  get_directory_property(targets BUILDSYSTEM_TARGETS)
  set(built "")
  foreach(t ${targets})
    get_target_property(srcs ${t} SOURCES)
    foreach(s ${srcs})
      get_filename_component(abs ${s} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND built ${abs})
    endforeach()
  endforeach()
  foreach(s ${sources})
    if(NOT s IN_LIST built)
      message(FATAL_ERROR "${s} is in a folder without a CMakeLists.txt and no target of "
                          "${CMAKE_CURRENT_SOURCE_DIR} builds it")
    endif()
  endforeach()
endfunction()

# A module DLL: an ELF shared object carrying its Windows file name (VARNJBGK.DLL).
function(vl_add_dll target filename)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME "${filename}" SUFFIX ""
                        C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
endfunction()

# One GoogleTest binary, labelled by subsystem: one ctest entry, or with
# EACH one entry per test, each in a process of its own, so that ctest -j
# spreads a long binary over the cores; ENV adds to the tests' environment.
#   vl_add_test(NAME n LABEL l [EACH] SOURCES ... LIBS ... [DEPENDS targets...]
#               [ENV VAR=value...])
function(vl_add_test)
  cmake_parse_arguments(T "EACH" "NAME;LABEL" "SOURCES;LIBS;DEPENDS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vl_test_support GTest::gtest GTest::gtest_main)
  if(T_DEPENDS)
    add_dependencies(${T_NAME} ${T_DEPENDS})
  endif()
  # The stand-in's user locale follows the desktop's (LANG, LC_PAPER, ...), which
  # is whatever the machine running the tests has: the tests get US English,
  # and those about the desktop's locale set it themselves.
  set(env "VL_BUILD_BIN=${CMAKE_BINARY_DIR}/bin" "VL_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "VL_LCID=1033"
      ${T_ENV})
  if(NOT T_EACH)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_brief=1)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${env}")
    return()
  endif()
  # The tests are listed by the built binary when ctest loads the tests.
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_entries.cmake)
  file(GENERATE OUTPUT ${script} CONTENT "set(vl_test_exe [==[$<TARGET_FILE:${T_NAME}>]==])
set(vl_test_name [==[${T_NAME}]==])
set(vl_test_label [==[${T_LABEL}]==])
set(vl_test_env [==[${env}]==])
set(vl_test_dir [==[${CMAKE_CURRENT_BINARY_DIR}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/test_entries.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# A resource file compiled at build time from a text source (see platform/res/rescomp.cpp):
#   vl_add_resource_file(target OUTPUT VARNSLOC.DLL SOURCE strings.rc.txt)
# writes build/<cfg>/bin/VARNSLOC.DLL.
function(vl_add_resource_file target)
  cmake_parse_arguments(R "" "OUTPUT;SOURCE" "" ${ARGN})
  get_filename_component(src ${R_SOURCE} ABSOLUTE)
  set(out ${CMAKE_BINARY_DIR}/bin/${R_OUTPUT})
  add_custom_command(OUTPUT ${out}
    COMMAND vl_rescomp ${src} ${out} ${out}.d
    DEPENDS vl_rescomp ${src}
    DEPFILE ${out}.d
    COMMENT "Compiling resources ${R_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${out})
endfunction()

# A code module's own resources, compiled from a text source and put into
# the module's ELF section ".rsrc" after each link, where LoadLibraryW finds
# them (see platform/res/res.h):
#   vl_add_dll_resources(varnprop SOURCE dll/varnprop.rc.txt)
function(vl_add_dll_resources target)
  cmake_parse_arguments(R "" "SOURCE" "" ${ARGN})
  get_filename_component(src ${R_SOURCE} ABSOLUTE)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}.res)
  add_custom_command(OUTPUT ${res}
    COMMAND vl_rescomp ${src} ${res} ${res}.d
    DEPENDS vl_rescomp ${src}
    DEPFILE ${res}.d
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  add_custom_target(${target}_resources DEPENDS ${res})
  add_dependencies(${target} ${target}_resources)
  # A changed resource file links the module again, which puts it in afresh.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${res})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --add-section .rsrc=${res} --set-section-flags .rsrc=noload,readonly
      $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

# Test code (the sources under tests/, bench/ and fuzz/) is built for a fast
# compile: it needs neither the optimisation nor the full debug information of
# the product code, which it only drives. The sanitizers and warnings stay.
# Product sources that a test target compiles in keep the product's flags, and
# so do the benchmarks of an optimised build and the fuzz targets.
set(VL_TEST_CODE_OPTIONS -Og -g1)

# Gives every test-code source of the targets under dir the test-code options.
#   vl_light_test_code(dir)   called once the folder's targets exist
function(vl_light_test_code dir)
  get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    get_target_property(tdir ${t} SOURCE_DIR)
    foreach(s ${srcs})
      if(s MATCHES "^\\$<" OR NOT s MATCHES "\\.(c|cpp)$")
        continue()
      endif()
      get_filename_component(abs ${s} ABSOLUTE BASE_DIR ${tdir})
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
      if(rel MATCHES "^(tests|bench|fuzz)/")
        set_property(SOURCE ${abs} TARGET_DIRECTORY ${t} APPEND PROPERTY COMPILE_OPTIONS
                     ${VL_TEST_CODE_OPTIONS})
      endif()
    endforeach()
  endforeach()
  get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
  foreach(sub ${subdirs})
    vl_light_test_code(${sub})
  endforeach()
endfunction()

# One static library per folder of src/: quorvel_<name>, from every .cpp in it.
function(quorvel_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(srcs)
    add_library(quorvel_${name} STATIC ${srcs})
    target_include_directories(quorvel_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(quorvel_${name} PUBLIC ${M_DEPS})
  else()
    # A module not built yet: nothing to compile, but others may name it.
    add_library(quorvel_${name} INTERFACE)
    target_include_directories(quorvel_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(quorvel_${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# One test executable per folder of tests/: test_<name>, from every .cpp in it.
# ctest gets one entry per GoogleTest suite, "<name>/<Suite>", so the cases of
# a suite share one process start (which costs more than most cases: the
# sanitizers, Qt, fonts); PER_CASE gives each case its own entry,
# "<name>/<Suite>.<Case>", for folders whose cases are long and real-time.
# The entries are listed from the binary when ctest starts
# (cmake/QuorvelTestEntries.cmake) and carry the folder as their label.
function(quorvel_test name)
  cmake_parse_arguments(T "PER_CASE" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${T_LIBS} quorvel_testsupport GTest::gtest GTest::gmock)
  if(T_PER_CASE)
    set(per_case ON)
  else()
    set(per_case OFF)
  endif()
  # test_main sets the offscreen platform itself.
  set(entries ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_entries.cmake)
  file(GENERATE OUTPUT ${entries} CONTENT "set(QUORVEL_TEST_EXE \"$<TARGET_FILE:test_${name}>\")
set(QUORVEL_TEST_FOLDER ${name})
set(QUORVEL_TEST_PER_CASE ${per_case})
set(QUORVEL_TEST_ENV \"LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp\")
set(QUORVEL_TEST_ENV_MOD \"UBSAN_OPTIONS=set:print_stacktrace=1\")
include(\"${PROJECT_SOURCE_DIR}/cmake/QuorvelTestEntries.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${entries})
endfunction()

# A folder of src/ built as a shared module that the app opens when first
# needed (DeviceModule), not at start: quorvel_<name>, next to the app. It
# links nothing of the project: the folders it names in DEPS give only their
# headers, and -z defs fails the link if it calls into them (a second copy of
# their state would live in the module). Tests may link it directly.
function(quorvel_plugin name)
  cmake_parse_arguments(M "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(quorvel_${name} SHARED ${srcs})
  target_include_directories(quorvel_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
  foreach(dep ${M_DEPS})
    target_include_directories(quorvel_${name} PUBLIC $<TARGET_PROPERTY:${dep},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_link_libraries(quorvel_${name} PUBLIC ${M_LIBS})
  target_link_options(quorvel_${name} PRIVATE -Wl,-z,defs)
  set_target_properties(quorvel_${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/src)
endfunction()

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

# One test executable per folder of tests/: test_<name>, from every .cpp in it,
# each GoogleTest case registered with ctest.
function(quorvel_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${T_LIBS} quorvel_testsupport GTest::gtest GTest::gmock)
  # One variable per property: a list value loses all but its first element
  # on the way through the discovery script. test_main sets the offscreen
  # platform itself.
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp"
               ENVIRONMENT_MODIFICATION "UBSAN_OPTIONS=set:print_stacktrace=1"
               FIXTURES_REQUIRED media_registry)
endfunction()

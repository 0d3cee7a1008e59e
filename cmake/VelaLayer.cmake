# vela_layer(NAME FOLDER [ALSO FOLDER...] DEPENDS ...): every .cpp below the
# folders becomes the static library NAME; headers are included by their path
# from the source root.
function(vela_layer name folder)
  cmake_parse_arguments(LAYER "" "" "DEPENDS;ALSO" ${ARGN})
  set(globs)
  foreach(each ${folder} ${LAYER_ALSO})
    list(APPEND globs ${CMAKE_SOURCE_DIR}/${each}/*.cpp)
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${LAYER_DEPENDS})
endfunction()

# vela_test_folder(FOLDER DEPENDS ...): every *_test.cpp below tests/FOLDER becomes
# one test program, and each of its tests is registered with ctest.
function(vela_test_folder folder)
  cmake_parse_arguments(TESTS "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "${folder}_tests")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${TESTS_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

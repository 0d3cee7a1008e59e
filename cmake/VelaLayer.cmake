# Every layer sees its own folders and the layers it declares, nothing else.
# Headers are still included by their path from the source root
# ("helpers/GXCache/GXCache.h"), but the source root itself is on no include
# path: each layer gets a folder in the build tree that holds links to its own
# folders only, and that folder is its public include path. A layer linking
# another sees that one's folder too (and, through it, what that one declares),
# so an include that points up — helpers/ naming Classes/, the share module
# naming the application's shell — finds no file and fails to compile.
set(VELA_LAYER_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/layer-include)

# vela_layer_include_folder(TARGET FOLDER...): the folders become TARGET's
# public include path under their own names.
function(vela_layer_include_folder target)
  set(root ${VELA_LAYER_INCLUDE_ROOT}/${target})
  foreach(folder ${ARGN})
    set(link ${root}/${folder})
    get_filename_component(parent ${link} DIRECTORY)
    # A build tree that linked the whole parent folder before links its part now.
    if(IS_SYMLINK ${parent})
      file(REMOVE ${parent})
    endif()
    file(MAKE_DIRECTORY ${parent})
    if(IS_SYMLINK ${link})
      file(REMOVE ${link})
    endif()
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# vela_layer(NAME FOLDER DEPENDS ...): every .cpp below the folder becomes the
# static library NAME. It may include its own folder and those of the layers in
# DEPENDS (and what they depend on), nothing above.
function(vela_layer name folder)
  cmake_parse_arguments(LAYER "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  vela_unity_build(${name})
  vela_layer_include_folder(${name} ${folder})
  target_link_libraries(${name} PUBLIC ${LAYER_DEPENDS})
endfunction()

# Debug information of the test programs: line tables only (-g1), enough for
# the sanitizers' reports and a backtrace, at two thirds of the compile time
# of full information; the libraries they test keep it whole.
# -DVELA_TESTS_FULL_DEBUG_INFO=ON gives the tests full information too.
option(VELA_TESTS_FULL_DEBUG_INFO "Full debug information in the test programs (else line tables only)" OFF)

# vela_test_compile_options(TARGET): the compile options of the test code
# (the test programs and their support library, which share one precompiled
# header and therefore need the same options).
function(vela_test_compile_options target)
  target_compile_options(${target} PRIVATE ${VELA_PCH_OPTIONS})
  if(NOT VELA_TESTS_FULL_DEBUG_INFO)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-g1>)
  endif()
endfunction()

# vela_test_folder(FOLDER DEPENDS ...): every *_test.cpp below tests/FOLDER becomes
# one test program; each of its test suites is registered with ctest under the
# suite's name, each single test as "Suite.Test" with the label "each"
# (cmake/TestSuitesDiscovery.cmake). A test
# program sees the layers it links and the tests' own folder.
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
  if(TARGET test_support)
    target_precompile_headers(${name} REUSE_FROM test_support)
  endif()
  vela_test_compile_options(${name})
  vela_unity_build(${name})
  vela_discover_test_suites(${name})
endfunction()

# vela_discover_test_suites(TARGET): once TARGET is linked, its tests are
# listed and registered with ctest, by suite and one by one.
function(vela_discover_test_suites target)
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${tests_file}
    COMMAND ${CMAKE_COMMAND}
            -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
            -D TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}
            -D TEST_PROGRAM=${target}
            -D TEST_TIMEOUT=300
            -D CTEST_FILE=${tests_file}
            -P ${CMAKE_SOURCE_DIR}/cmake/TestSuitesDiscovery.cmake
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS \"${tests_file}\")\n"
    "  include(\"${tests_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

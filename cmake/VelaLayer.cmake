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
  vela_layer_include_folder(${name} ${folder})
  target_link_libraries(${name} PUBLIC ${LAYER_DEPENDS})
endfunction()

# vela_test_folder(FOLDER DEPENDS ...): every *_test.cpp below tests/FOLDER becomes
# one test program, and each of its tests is registered with ctest. A test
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
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

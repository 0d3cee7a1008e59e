# Unity builds: a target's sources are compiled in batches, each batch one
# translation unit that includes its sources in turn, so the headers they share
# (the platform's, GoogleTest's, the standard library's) are parsed and their
# templates generated once a batch instead of once a file. With the sanitizers
# on, most of a test file's compile time goes to generating the code of those
# shared templates.
#
# CMake's own UNITY_BUILD includes the sources by absolute path, which makes
# every checkout's batches different for ccache. The batches here include their
# sources by a path relative to the batch file, so two checkouts with the same
# build folder layout share their compiled batches.
#
# The files of a batch share one scope: a name in one file's anonymous
# namespace is seen by the files after it in the batch, so two files of a batch
# must not define the same name there. Files that do are named together with
# vela_unity_apart and go to different batches. A file that cannot join (it
# carries its own compile definitions, options or include folders, or is marked
# with the source property VELA_NO_UNITY) is compiled on its own.
option(VELA_UNITY_BUILD "Compile each target's sources in batches (unity build)" ON)
set(VELA_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")

# vela_unity_build(TARGET): compile TARGET's .cpp sources in batches. Runs when
# the calling folder's CMakeLists.txt has been read, so the source properties
# set after the target was made are seen.
function(vela_unity_build target)
  if(VELA_UNITY_BUILD)
    # A deferred call reads its arguments when it runs: the name goes in now.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _vela_unity_batches ${target})")
  endif()
endfunction()

# vela_unity_apart(TARGET FILE...): the files (relative to the calling folder)
# define the same names in their anonymous namespaces, so no two of them share
# a batch of TARGET.
function(vela_unity_apart target)
  set(group "")
  foreach(file ${ARGN})
    get_filename_component(file ${file} ABSOLUTE)
    list(APPEND group ${file})
  endforeach()
  string(REPLACE ";" "|" group "${group}")
  set_property(TARGET ${target} APPEND PROPERTY VELA_UNITY_APART "${group}")
endfunction()

function(_vela_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(batch_dir ${CMAKE_CURRENT_BINARY_DIR}/unity/${target})
  set(joining "")
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${source})
      set(source ${source_dir}/${source})
    endif()
    set(alone FALSE)
    foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
                     VELA_NO_UNITY)
      get_source_file_property(value ${source} ${property})
      if(value)
        set(alone TRUE)
      endif()
    endforeach()
    if(NOT alone)
      list(APPEND joining ${source})
    endif()
  endforeach()
  list(LENGTH joining count)
  if(count LESS 2)
    return()
  endif()
  list(SORT joining)
  # Each source goes to the first batch with room that holds none of the files
  # it is kept apart from; without such files, batches are runs of the sorted
  # sources.
  get_target_property(apart_groups ${target} VELA_UNITY_APART)
  set(batch_count 0)
  foreach(source ${joining})
    set(apart "")
    if(apart_groups)
      foreach(group ${apart_groups})
        string(REPLACE "|" ";" group "${group}")
        if(source IN_LIST group)
          list(APPEND apart ${group})
        endif()
      endforeach()
      list(REMOVE_ITEM apart ${source})
    endif()
    set(chosen "")
    set(batch 0)
    while(batch LESS batch_count AND chosen STREQUAL "")
      list(LENGTH batch_${batch} size)
      if(size LESS VELA_UNITY_BATCH_SIZE)
        set(fits TRUE)
        foreach(other ${apart})
          if(other IN_LIST batch_${batch})
            set(fits FALSE)
          endif()
        endforeach()
        if(fits)
          set(chosen ${batch})
        endif()
      endif()
      math(EXPR batch "${batch} + 1")
    endwhile()
    if(chosen STREQUAL "")
      set(chosen ${batch_count})
      set(batch_${chosen} "")
      math(EXPR batch_count "${batch_count} + 1")
    endif()
    list(APPEND batch_${chosen} ${source})
  endforeach()
  set(batches "")
  math(EXPR last "${batch_count} - 1")
  foreach(batch RANGE ${last})
    set(content "")
    foreach(source ${batch_${batch}})
      file(RELATIVE_PATH relative ${batch_dir} ${source})
      string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    _vela_unity_write(${batch_dir}/batch_${batch}.cpp "${content}")
    list(APPEND batches ${batch_dir}/batch_${batch}.cpp)
  endforeach()
  set_source_files_properties(${joining} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batches})
  # gcc takes an included .cpp for a header and warns when a class there
  # derives from one in an anonymous namespace, as every test fixture of a
  # test file does; within one batch that is what is meant.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# Writes the batch only when it changed, so a new configure does not rebuild it.
function(_vela_unity_write path content)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE ${path} "${content}")
endfunction()

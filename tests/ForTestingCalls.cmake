# cmake -DSOURCE_ROOT=… -DFOLDERS=a;b -P ForTestingCalls.cmake: fails naming
# every line of production code below the folders that uses a test-only name
# (one ending in "ForTesting") other than where the name is made:
# - a header line that declares it: a type, then the name and its "(";
# - a source line that defines it: from the first column, "<Class>::name(",
#   where <Class> is the source's own class (the file's name).
# Comments may name it. Tests, benchmarks and fuzzers call such names freely;
# they are not among the folders.
cmake_minimum_required(VERSION 3.20)
set(offenders "")
foreach(folder ${FOLDERS})
  file(GLOB_RECURSE files ${SOURCE_ROOT}/${folder}/*.h ${SOURCE_ROOT}/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "ForTesting")
    get_filename_component(class ${file} NAME_WE)
    get_filename_component(extension ${file} LAST_EXT)
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*//")
        continue()
      endif()
      set(declares FALSE)
      if(extension STREQUAL ".h" AND NOT line MATCHES "^[ \t]*return[ \t]"
         AND line MATCHES "^[ \t]*([a-z]+[ \t]+)*[A-Za-z_][A-Za-z0-9_:<>,]*[ \t*&]+[A-Za-z0-9_]+ForTesting[ \t]*\\(")
        set(declares TRUE)
      elseif(extension STREQUAL ".cpp" AND line MATCHES "^[A-Za-z_].*[ \t*&]${class}::[A-Za-z0-9_]+ForTesting[ \t]*\\(")
        set(declares TRUE)
      endif()
      if(NOT declares)
        file(RELATIVE_PATH name ${SOURCE_ROOT} ${file})
        string(STRIP "${line}" line)
        string(APPEND offenders "${name}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(offenders)
  message(FATAL_ERROR "Production code that calls a test-only name:\n${offenders}")
endif()

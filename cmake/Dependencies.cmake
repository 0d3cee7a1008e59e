# Every library the project links, found once for all targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Freetype REQUIRED)
find_package(nlohmann_json 3 CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(DUKTAPE REQUIRED IMPORTED_TARGET duktape)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
if(VELA_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(VELA_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# The programs allocate the way a news reader does: tens of thousands of small
# strings and dictionaries made together and freed together. mimalloc serves
# that pattern far better than glibc's allocator (and returns its memory in
# whole pages). The sanitizers bring allocators of their own, so their builds
# keep the system's.
if(NOT VELA_SANITIZE AND NOT VELA_THREAD_SANITIZER AND NOT VELA_FUZZ)
  find_package(mimalloc 2 CONFIG REQUIRED)
  set(VELA_ALLOCATOR mimalloc)
endif()

# Links the program `target` with the allocator chosen above, if any.
function(vela_program_allocator target)
  if(VELA_ALLOCATOR)
    target_link_libraries(${target} PRIVATE ${VELA_ALLOCATOR})
  endif()
endfunction()

# The libraries the core links, under names that do not depend on where they come from.
#
# Linux: Debian's packages (pkg-config, FindSQLite3).
# Windows: MariaDB Connector/C as its DLL (LGPL) and the SQLite amalgamation, both built
# from the vendor archives by scripts/windows.sh into QUILLMERE_WINDOWS_DEPS. Password
# protection there is the system's own (DPAPI), so libsodium is not needed.

if(WIN32)
  set(QUILLMERE_WINDOWS_DEPS "" CACHE PATH
    "Folder with Connector/C and the SQLite sources, as scripts/windows.sh prepares it")
  if(NOT EXISTS "${QUILLMERE_WINDOWS_DEPS}/lib/mariadb/liblibmariadb.dll.a")
    message(FATAL_ERROR "Connector/C not found under QUILLMERE_WINDOWS_DEPS="
      "\"${QUILLMERE_WINDOWS_DEPS}\"; build for Windows with scripts/windows.sh")
  endif()

  add_library(quillmere_mariadb SHARED IMPORTED GLOBAL)
  set_target_properties(quillmere_mariadb PROPERTIES
    IMPORTED_IMPLIB "${QUILLMERE_WINDOWS_DEPS}/lib/mariadb/liblibmariadb.dll.a"
    IMPORTED_LOCATION "${QUILLMERE_WINDOWS_DEPS}/lib/mariadb/libmariadb.dll"
    INTERFACE_INCLUDE_DIRECTORIES "${QUILLMERE_WINDOWS_DEPS}/include/mariadb")
  add_library(quillmere::mariadb ALIAS quillmere_mariadb)

  # SQLite compiled into the programs, with the column metadata the sample source reads.
  add_library(quillmere_sqlite STATIC "${QUILLMERE_WINDOWS_DEPS}/src/sqlite/sqlite3.c")
  target_include_directories(quillmere_sqlite SYSTEM PUBLIC "${QUILLMERE_WINDOWS_DEPS}/src/sqlite")
  target_compile_definitions(quillmere_sqlite PRIVATE SQLITE_THREADSAFE=1
    SQLITE_ENABLE_COLUMN_METADATA SQLITE_OMIT_LOAD_EXTENSION)
  target_compile_options(quillmere_sqlite PRIVATE -w)
  add_library(quillmere::sqlite ALIAS quillmere_sqlite)

  # One self-contained program per .exe: the C++ runtime linked in (Wine and a bare
  # Windows have no libstdc++ DLL), only Connector/C beside it.
  add_link_options(-static -static-libgcc -static-libstdc++)
else()
  find_package(PkgConfig REQUIRED)
  find_package(SQLite3 REQUIRED)
  pkg_check_modules(MARIADB REQUIRED IMPORTED_TARGET libmariadb)
  pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
  add_library(quillmere::mariadb ALIAS PkgConfig::MARIADB)
  add_library(quillmere::sqlite ALIAS SQLite::SQLite3)
  add_library(quillmere::sodium ALIAS PkgConfig::SODIUM)
endif()

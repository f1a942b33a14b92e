# What the Windows zip holds (scripts/windows.sh installs the component windows_package
# into a folder and zips it). The programs sit at the top, so that scripts can call them
# from wherever the zip was unpacked:
#   quillmere-batch.exe, libmariadb.dll, plugin\ (MySQL authentication plugins),
#   docs\help.html, samples\hr_sample.sqlite, licenses\, README-Windows.txt

install(TARGETS quillmere-batch RUNTIME DESTINATION . COMPONENT windows_package)
install(FILES "${QUILLMERE_WINDOWS_DEPS}/lib/mariadb/libmariadb.dll"
  DESTINATION . COMPONENT windows_package)
install(DIRECTORY "${QUILLMERE_WINDOWS_DEPS}/lib/mariadb/plugin/"
  DESTINATION plugin COMPONENT windows_package FILES_MATCHING PATTERN "*.dll")
install(FILES "${CMAKE_SOURCE_DIR}/docs/help.html" DESTINATION docs COMPONENT windows_package)
install(FILES "${CMAKE_BINARY_DIR}/samples/hr_sample.sqlite"
  DESTINATION samples COMPONENT windows_package)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/windows/README-Windows.txt"
  DESTINATION . COMPONENT windows_package)
install(FILES "${QUILLMERE_WINDOWS_DEPS}/COPYING.LIB"
  DESTINATION licenses RENAME MariaDB-Connector-C-LGPL-2.1.txt COMPONENT windows_package)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/windows/SQLite.txt"
  DESTINATION licenses COMPONENT windows_package)

# What the Windows zip holds (scripts/windows.sh installs the component windows_package
# into a folder and zips it). The programs sit at the top, so that scripts can call them
# from wherever the zip was unpacked:
#   quillmere.exe (the wizard window), quillmere-batch.exe, libmariadb.dll, plugin\ (MySQL
#   authentication plugins),
#   docs\help.html, samples\hr_sample.sqlite, licenses\, README-Windows.txt

install(TARGETS quillmere quillmere-batch RUNTIME DESTINATION . COMPONENT windows_package)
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

# The zip is made by every build, so that it never lags behind the programs it holds (the
# package test unpacks it): the component installed into a folder of its own, then zipped
# with the programs at the top.
set(QUILLMERE_PACKAGE_NAME "quillmere-${PROJECT_VERSION}-windows-x64")
set(QUILLMERE_PACKAGE_ZIP "${CMAKE_BINARY_DIR}/${QUILLMERE_PACKAGE_NAME}.zip")
add_custom_command(
  OUTPUT "${QUILLMERE_PACKAGE_ZIP}"
  COMMAND ${CMAKE_COMMAND} -D BUILD_DIR=${CMAKE_BINARY_DIR}
    -D STAGE=${CMAKE_BINARY_DIR}/package/${QUILLMERE_PACKAGE_NAME}
    -D ZIP=${QUILLMERE_PACKAGE_ZIP}
    -P ${CMAKE_SOURCE_DIR}/cmake/make_windows_zip.cmake
  DEPENDS quillmere quillmere-batch sample_schema
    "${CMAKE_SOURCE_DIR}/cmake/windows_package.cmake"
    "${CMAKE_SOURCE_DIR}/cmake/make_windows_zip.cmake"
    "${CMAKE_SOURCE_DIR}/docs/help.html"
    "${CMAKE_SOURCE_DIR}/packaging/windows/README-Windows.txt"
    "${CMAKE_SOURCE_DIR}/packaging/windows/SQLite.txt"
  COMMENT "Packing ${QUILLMERE_PACKAGE_NAME}.zip"
  VERBATIM)
add_custom_target(windows_package ALL DEPENDS "${QUILLMERE_PACKAGE_ZIP}")

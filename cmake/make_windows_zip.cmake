# cmake -D BUILD_DIR=... -D STAGE=... -D ZIP=... -P make_windows_zip.cmake
# Installs the component windows_package into STAGE and zips STAGE's content into ZIP.
# The programs go in stripped (their symbol tables are of no use to a user and were 40 %
# of their size); the build folder keeps the unstripped ones.
file(REMOVE_RECURSE "${STAGE}")
execute_process(
  COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${STAGE}"
          --component windows_package --strip
  RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "Installing the package's files into ${STAGE} failed")
endif()
file(GLOB entries RELATIVE "${STAGE}" "${STAGE}/*")
file(REMOVE "${ZIP}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf "${ZIP}" --format=zip -- ${entries}
  WORKING_DIRECTORY "${STAGE}"
  RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  message(FATAL_ERROR "Zipping ${STAGE} into ${ZIP} failed")
endif()

# Runs the sample schema script through the sqlite3 shell into a fresh SQLite file.
# It builds under a temporary name and renames at the end, so a failed or interrupted
# build never leaves a half-made sample behind.
#
#   cmake -D SQLITE3=<sqlite3 shell> -D SQL=<hr_sample.sql> -D OUT=<hr_sample.sqlite>
#         -P build_sample.cmake
foreach(var SQLITE3 SQL OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "build_sample.cmake needs -D ${var}=...")
  endif()
endforeach()

set(partial "${OUT}.partial")
file(REMOVE "${partial}" "${partial}-journal")
execute_process(
  COMMAND "${SQLITE3}" -batch -bail "${partial}"
  INPUT_FILE "${SQL}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${partial}" "${partial}-journal")
  message(FATAL_ERROR "The sample schema ${SQL} did not build (sqlite3: ${status}).")
endif()
file(RENAME "${partial}" "${OUT}")

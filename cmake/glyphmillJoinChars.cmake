# Joins a CHARS_FILE and the file that holds glyphmill_add_font's CHARS text into the one file
# that glyphmill --chars-file reads, byte for byte: the CHARS_FILE first, so that a byte order
# mark at its start stays at the start, where glyphmill takes it for none.
#   cmake -D CHARS_FILE=... -D CHARS_TEXT=... -D OUTPUT=... -P glyphmillJoinChars.cmake
cmake_minimum_required(VERSION 3.21)

execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${CHARS_FILE}" "${CHARS_TEXT}"
                OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "glyphmill_add_font: cannot read CHARS_FILE ${CHARS_FILE}")
endif()

# Installs glyphmill into a fresh prefix and builds the consumer project against it, as a
# firmware project would; then checks that the fonts are made again exactly when an option, the
# font file or a file of characters changes.
#   cmake -D BUILD_DIR=... -D SOURCE_DIR=... -D WORK_DIR=... -D DEVICE_H_DIR=... -P consumer_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${SOURCE_DIR}/" DESTINATION "${WORK_DIR}/src")
include(${CMAKE_CURRENT_LIST_DIR}/package_test_setup.cmake)

function(expect_output pattern)
    execute_process(COMMAND "${build}/consumer" RESULT_VARIABLE status OUTPUT_VARIABLE out)
    if(NOT status EQUAL 0 OR NOT out MATCHES "${pattern}")
        message(FATAL_ERROR "consumer said (status ${status}):\n${out}\nexpected: ${pattern}")
    endif()
endfunction()

function(expect_captures wanted)
    run("${CMAKE_COMMAND}" --build "${build}")
    string(REGEX MATCHALL "glyphmill: capturing [A-Za-z0-9_]+\\.c" captures "${output}")
    string(REGEX REPLACE "glyphmill: capturing " "" captures "${captures}")
    list(SORT captures)
    if(NOT "${captures}" STREQUAL "${wanted}")
        message(FATAL_ERROR "captured [${captures}], expected [${wanted}]:\n${output}")
    endif()
endfunction()

run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
run("${CMAKE_COMMAND}" -S "${WORK_DIR}/src" -B "${build}" -G Ninja
    "-DCMAKE_PREFIX_PATH=${prefix}" "-DDEVICE_H_DIR=${DEVICE_H_DIR}")
expect_captures("DejaVu_Sans_14px_unicode.c;dejavu.c;strings.c;tiny.c")
set(tiny_a "tiny height 8 first 65 count 3\n\\.\\.#\\.\\.\n\\.#\\.#\\.\n#\\.\\.\\.#\n")
expect_output("^${tiny_a}.*dejavu height 14 first 30 count 226\n")
# Every character of the UTF-8 string is in the font, the last one through the file; and in the
# font of main.c's strings, which spell it with escapes.
string(REPEAT "[.#]+\n" 16 drawn_rows)
expect_output("strings height 16 first 32 count [0-9]+\n${drawn_rows}DejaVu_Sans_14px_unicode")
expect_output("DejaVu_Sans_14px_unicode height 16 first 32 count 1234\n${drawn_rows}$")
if(NOT EXISTS "${build}/dejavu.png")
    message(FATAL_ERROR "no preview dejavu.png")
endif()

expect_captures("")
run("${CMAKE_COMMAND}" "-DDEJAVU_PIXELS=16" "${build}")
expect_captures("dejavu.c")
expect_output("dejavu height 19 ")
file(READ "${WORK_DIR}/src/tiny.bdf" bdf)
string(REPLACE "BITMAP\n20\n" "BITMAP\n70\n" bdf "${bdf}")
file(WRITE "${WORK_DIR}/src/tiny.bdf" "${bdf}")
expect_captures("tiny.c")
file(APPEND "${WORK_DIR}/src/extra.txt" "Ә\n")
expect_captures("DejaVu_Sans_14px_unicode.c")
expect_output("^tiny height 8 first 65 count 3\n\\.###\\.\n")
file(APPEND "${WORK_DIR}/src/main.c" "const char* consumer_note = \"\\u03A9\";\n")
expect_captures("strings.c")
file(STRINGS "${build}/glyphmill/strings.c" omega REGEX "\\(U\\+03A9\\):")
if(NOT omega)
    message(FATAL_ERROR "strings.c lacks the Omega of main.c's new string")
endif()

# The interface's strings: the euro of ui.txt alone is captured, an edited string captures the
# font again, and a string wider than its field fails the build with the line that names it.
file(STRINGS "${build}/glyphmill/strings.c" euro REGEX "\\(U\\+20AC\\):")
if(NOT euro)
    message(FATAL_ERROR "strings.c lacks the euro sign of ui.txt")
endif()
file(APPEND "${WORK_DIR}/src/ui.txt" "60\tÖffnen\n")
expect_captures("strings.c")
file(APPEND "${WORK_DIR}/src/ui.txt" "120\tSpeichern unter als\n")
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(CONCAT line "ui\\.txt:5: \"Speichern unter als\" is 138 pixels wide, "
                  "18 more than its field of 120")
if(status EQUAL 0 OR NOT out MATCHES "${line}\n")
    message(FATAL_ERROR "a string wider than its field did not fail the build (${status}):\n${out}")
endif()

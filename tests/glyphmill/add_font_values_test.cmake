# glyphmill_add_font's values: each reaches glyphmill exactly as written, or the configure stops
# with the reason. Installs glyphmill into a fresh prefix; builds a project whose values hold
# what a CMake list, a command line or a build file would change, with Ninja and with Make, and
# checks the characters captured and where the files land; then configures one small project
# per refused call.
#   cmake -D BUILD_DIR=... -D WORK_DIR=... -P add_font_values_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
include(${CMAKE_CURRENT_LIST_DIR}/package_test_setup.cmake)
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")

# The rows of a table written one to a line, as a list. The characters that a CMake list
# treats apart stand in the rows as <sc>, <lb> and <rb> until plain_text gives them back.
function(table_rows variable text)
    string(REPLACE ";" "<sc>" text "${text}")
    string(REPLACE "[" "<lb>" text "${text}")
    string(REPLACE "]" "<rb>" text "${text}")
    string(REGEX REPLACE "\n+$" "" text "${text}")
    string(REGEX REPLACE "^\n+" "" text "${text}")
    string(REPLACE "\n" ";" rows "${text}")
    set(${variable} "${rows}" PARENT_SCOPE)
endfunction()

function(plain_text variable text)
    string(REPLACE "<sc>" ";" text "${text}")
    string(REPLACE "<lb>" "[" text "${text}")
    string(REPLACE "<rb>" "]" text "${text}")
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# The fields of a row, parted by | and trimmed.
function(row_fields variable row)
    string(REPLACE "|" ";" fields "${row}")
    set(trimmed "")
    foreach(field IN LISTS fields)
        string(STRIP "${field}" field)
        list(APPEND trimmed "${field}")
    endforeach()
    set(${variable} "${trimmed}" PARENT_SCOPE)
endfunction()

# Font name | the values | code points its file must capture | code points it must not.
# Each font is DejaVu Sans at 8 pixels; string(ASCII) makes bom the UTF-8 byte order mark.
table_rows(captures [==[
colon   | CHARS "12:34;56"                           | 0031 003A 003B 0035 0036 |
semi    | CHARS "0123456789:;"                       | 0030 0039 003A 003B      |
list    | UNICODE "0x20-0x7E;0x400-0x45F"            | 0020 007E 0400 045F      | 007F 03FF
options | CHARS "ab;--preview;../../escape.png"      | 0061 002D 002E 002F 003B 0065 0070 | 0021
lines   | CHARS "ab\ncd"                             | 0061 0062 0063 0064      | 000A
at      | CHARS "@PROJECT_NAME@"                     | 0040 0050 005F          |
mark    | CHARS "${bom}ab"                           | FEFF 0061 0062           |
joined  | CHARS "ab" CHARS_FILE in.txt               | 0061 0062 0416           | FEFF 000A
dollar  | CHARS "x{y}$\\" UNICODE "U+0416, 0x41-0x42" | 0024 0078 007B 007D 005C 0416 0041 0042 |
preview | CHARS "a" PREVIEW previews/a.png           | 0061                     |
outside | CHARS "b" PREVIEW ${WORK_DIR}/outside.png  | 0062                     |
sources | CHARS_FROM ui.c "po/de DE.po" CHARS "x"    | 0021 00F6 0416 0078      | 03A9 0022
strings | TEXT "ui de.txt" CHARS "x"                 | 0053 00F6 007A 0078      | 0009 0038 0030
]==])

set(project "${WORK_DIR}/values")
set(calls "")
foreach(row IN LISTS captures)
    row_fields(row "${row}")
    list(GET row 0 name)
    list(GET row 1 values)
    string(APPEND calls "glyphmill_add_font(TARGET fonts FACE \"DejaVu Sans\" PIXELS 8 "
                        "NAME ${name} ${values})\n")
endforeach()
plain_text(calls "${calls}")
string(ASCII 239 187 191 bom)
file(WRITE "${project}/in.txt" "${bom}Ж\n")
file(WRITE "${project}/ui.c" "/* \"Ω\" */ puts(\"\\u00f6!\");\n")
file(WRITE "${project}/po/de DE.po" "msgid \"Size\"\nmsgstr \"Ж\"\n")
file(WRITE "${project}/ui de.txt" "80\tSö\tz\n")
file(WRITE "${project}/CMakeLists.txt"
     "cmake_minimum_required(VERSION 3.25)\nproject(values LANGUAGES NONE)\n"
     "find_package(glyphmill REQUIRED)\nadd_custom_target(fonts ALL)\n"
     "string(ASCII 239 187 191 bom)\nset(WORK_DIR \"${WORK_DIR}\")\n"
     "${calls}")

# Whether a generated file captured the code point (its glyph's comment names it).
function(captured variable file point)
    set(${variable} FALSE PARENT_SCOPE)
    file(STRINGS "${file}" lines ENCODING UTF-8 REGEX "^/\\* .*\\(U\\+${point}\\):")
    if(lines)
        set(${variable} TRUE PARENT_SCOPE)
    endif()
endfunction()

foreach(generator Ninja "Unix Makefiles")
    set(build "${project}/build")
    file(REMOVE_RECURSE "${build}" "${WORK_DIR}/outside.png")
    run("${CMAKE_COMMAND}" -S "${project}" -B "${build}" -G "${generator}"
        "-DCMAKE_PREFIX_PATH=${prefix}")
    run("${CMAKE_COMMAND}" --build "${build}")
    foreach(row IN LISTS captures)
        row_fields(row "${row}")
        list(GET row 0 name)
        list(GET row 2 wanted)
        list(GET row 3 unwanted)
        string(REPLACE " " ";" wanted "${wanted}")
        string(REPLACE " " ";" unwanted "${unwanted}")
        set(file "${build}/glyphmill/${name}.c")
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "${generator}: no ${name}.c")
        endif()
        foreach(point IN LISTS wanted)
            captured(found "${file}" ${point})
            if(NOT found)
                message(FATAL_ERROR "${generator}: ${name}.c lacks U+${point}")
            endif()
        endforeach()
        foreach(point IN LISTS unwanted)
            captured(found "${file}" ${point})
            if(found)
                message(FATAL_ERROR "${generator}: ${name}.c captured U+${point}")
            endif()
        endforeach()
    endforeach()
    # @VAR@ stays as written; the files land where they were asked for and nowhere else.
    file(READ "${build}/glyphmill/at.chars" at)
    if(NOT at STREQUAL "@PROJECT_NAME@")
        message(FATAL_ERROR "${generator}: CHARS \"@PROJECT_NAME@\" was written as \"${at}\"")
    endif()
    foreach(file "${build}/previews/a.png" "${WORK_DIR}/outside.png")
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "${generator}: no ${file}")
        endif()
    endforeach()
    file(GLOB_RECURSE escaped "${WORK_DIR}/*escape.png")
    if(escaped)
        message(FATAL_ERROR "${generator}: a value became --preview: ${escaped}")
    endif()
    # Neither a second build nor a second configure captures anything again.
    run("${CMAKE_COMMAND}" "${build}")
    run("${CMAKE_COMMAND}" --build "${build}")
    if(output MATCHES "glyphmill: capturing")
        message(FATAL_ERROR "${generator}: an unchanged project captured again:\n${output}")
    endif()
endforeach()

# The values of one call, or of calls parted by ") glyphmill_add_font(", | the reason given.
table_rows(refusals [==[
FACE ""                                            | FACE given without a value
FACE "DejaVu Sans" PIXELS "${UNSET}"               | PIXELS given without a value
FACE "DejaVu Sans" CHARSET cyrillic                | unknown CHARSET "cyrillic"
FACE "DejaVu Sans" FORMAT tiny                     | FORMAT takes classic or compact, not "tiny"
FACE "DejaVu Sans" CHARS CONST                     | CHARS given without a value: CONST after it is a keyword of its own
NAME PIXELS 12                                     | NAME given without a value: PIXELS after it is a keyword of its own
CHARS "ab" PIXELS 8 CHARS "cd"                     | CHARS given twice; give each keyword once
FACE "DejaVu Sans" NAME small) glyphmill_add_font(TARGET t FACE "DejaVu Sans Mono" NAME small | a second font named small
FACE "DejaVu Sans") glyphmill_add_font(TARGET t FACE "DejaVu Sans" | a second font named DejaVu_Sans_8pt
NAME 9lives                                        | NAME takes a C identifier
NAME "font-small"                                  | NAME takes a C identifier
NAME "small;--bold"                                | NAME "small;--bold" is a list
PIXELS -5                                          | PIXELS takes a whole number, not "-5"
PIXELS "12;--const"                                | PIXELS "12;--const" is a list
POINTS 1e3                                         | POINTS takes a whole number
DPI " 96"                                          | DPI takes a whole number
RANGE "--bold"                                     | RANGE takes FIRST-LAST
RANGE "32-0x7F;x"                                  | RANGE "32-0x7F;x" is a list
UNICODE "0x20-0x7E;;0x400"                         | UNICODE "0x20-0x7E;;0x400" has an empty item
UNICODE "0x20-0x7E,"                               | UNICODE "0x20-0x7E," has an empty item
UNICODE "0x20,--preview"                           | UNICODE item "--preview" is not a code point
UNICODE "0x20;-5"                                  | UNICODE item "-5" is not a code point
FACE "DejaVu;Sans"                                 | FACE "DejaVu;Sans" is a list
FACE "DejaVu\nSans"                                | FACE holds a line end
FACE "DejaVu Sans\\"                               | FACE "DejaVu Sans\" ends in \
FACE "DejaVu [Sans"                                | FACE "DejaVu [Sans" holds a [ that no ] closes
FACE "$<1:DejaVu Sans>"                            | FACE holds a generator expression
CHARS "$<1:ab>"                                    | CHARS holds a generator expression
PREVIEW "$<CONFIG>.png"                            | PREVIEW holds a generator expression
CHARS_FILE "a;b.txt"                               | CHARS_FILE "a;b.txt" is a list
CHARS_FROM CONST                                   | CHARS_FROM given without a value: CONST after it is a keyword of its own
CHARS_FROM a.c PIXELS 8 CHARS_FROM b.c             | CHARS_FROM given twice; give each keyword once
CHARS_FROM a.c "$<1:b.c>"                          | CHARS_FROM holds a generator expression
CHARS_FROM a.c "b\nc.c"                            | CHARS_FROM holds a line end
CHARS_FROM a.c "" b.c                              | CHARS_FROM has an empty item
TEXT "a;b.txt"                                     | TEXT "a;b.txt" is a list
TEXT ui.txt PIXELS 8 TEXT de.txt                   | TEXT given twice; give each keyword once
FONT_FILE "fonts\ttiny.bdf"                        | FONT_FILE holds a line end
PREVIEW ../../escape.png                           | PREVIEW ../../escape.png leads out of the build folder
PREVIEW a/../../b.png                              | PREVIEW a/../../b.png leads out of the build folder
NAME a PREVIEW same.png) glyphmill_add_font(TARGET t NAME b PREVIEW same.png | the PREVIEW of font b, ${project}/build/same.png, is also the PREVIEW of font a
NAME a) glyphmill_add_font(TARGET t NAME b PREVIEW glyphmill/a.c | the PREVIEW of font b, ${project}/build/glyphmill/a.c, is also the C file of font a
NAME a PREVIEW glyphmill/a.options                 | the options of font a, ${project}/build/glyphmill/a.options, is also the PREVIEW of font a
NAME a CHARS_FILE in.txt PREVIEW ${CMAKE_CURRENT_SOURCE_DIR}/in.txt | the CHARS_FILE of font a, ${project}/in.txt, is also the PREVIEW of font a
NAME a CHARS_FROM b.c ui.c PREVIEW ${CMAKE_CURRENT_SOURCE_DIR}/ui.c | a CHARS_FROM file of font a, ${project}/ui.c, is also the PREVIEW of font a
NAME a TEXT ui.txt PREVIEW ${CMAKE_CURRENT_SOURCE_DIR}/ui.txt | the TEXT of font a, ${project}/ui.txt, is also the PREVIEW of font a
NAME a PREVIEW ${CMAKE_CURRENT_SOURCE_DIR}/f.bdf) glyphmill_add_font(TARGET t NAME b FONT_FILE f.bdf | the FONT_FILE of font b, ${project}/f.bdf, is also the PREVIEW of font a
]==])
set(n 0)
foreach(refusal IN LISTS refusals)
    row_fields(refusal "${refusal}")
    list(GET refusal 0 call)
    list(GET refusal 1 reason)
    plain_text(call "${call}")
    plain_text(reason "${reason}")
    string(REPLACE ") glyphmill_add_font(" ")\nglyphmill_add_font(" calls "${call}")
    math(EXPR n "${n} + 1")
    set(project "${WORK_DIR}/refusal${n}")
    string(REPLACE "\${project}" "${project}" reason "${reason}")
    file(WRITE "${project}/CMakeLists.txt"
         "cmake_minimum_required(VERSION 3.25)\nproject(refusal LANGUAGES NONE)\n"
         "find_package(glyphmill REQUIRED)\nadd_custom_target(t)\n"
         "glyphmill_add_font(TARGET t ${calls})\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" -S "${project}" -B "${project}/build"
                            "-DCMAKE_PREFIX_PATH=${prefix}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    string(REPLACE "\n" " " flat "${out}")
    string(REGEX REPLACE " +" " " flat "${flat}")
    string(FIND "${flat}" "glyphmill_add_font: ${reason}" found)
    if(status EQUAL 0 OR found LESS 0)
        message(FATAL_ERROR "glyphmill_add_font(TARGET t ${call}) was not refused with "
                            "\"${reason}\" (${status}):\n${out}")
    endif()
endforeach()

# glyphmill_add_font(TARGET target [FACE face] [FONT_FILE file] [POINTS n] [DPI n] [PIXELS n]
#                    [CELL n] [BOLD] [ITALIC] [CHARSET name] [RANGE first-last] [NAME tag]
#                    [PREVIEW file.png] [CONST] [ALLOW_FALLBACK] [ALLOW_MISSING]
#                    [UNICODE ranges] [CHARS text] [CHARS_FILE file] [CHARS_FROM files...]
#                    [TEXT file] [FORMAT classic|compact])
#
# Captures one font into <binary dir>/glyphmill/<tag>.c when the target is built and adds that
# file to the target's sources; the descriptor is FONT font_<tag>. NAME gives the tag; without
# it the tag follows from the arguments alone: the face (or the font file's name without its
# extension) as a C identifier, then the size and its unit (_12px, _10pt, _16cell; _8pt when no
# size is given), _<n>dpi with DPI, then _bold, _italic and the code page where it is not 1252:
# FACE "DejaVu Sans" PIXELS 16 BOLD CHARSET russian gives DejaVu_Sans_16px_bold_1251.c and
# font_DejaVu_Sans_16px_bold_1251. FONT_FILE captures a font file that is not installed; FACE
# then chooses among its faces. PREVIEW writes the specimen sheet too, relative to the binary
# dir. UNICODE, CHARS, CHARS_FILE and CHARS_FROM capture code points instead of a code page
# (glyphmill --unicode, --chars, --chars-file, --chars-from; the tag gains _unicode). CHARS_FROM
# names C or C++ sources and gettext catalogues whose strings give the characters; the font is
# captured again whenever one of them changes. A relative CHARS_FILE or CHARS_FROM file is taken
# from the current source folder. TEXT names the file of the interface's strings (glyphmill
# --text): their characters are captured too, and a string wider than its field fails the
# build, which is strict; a relative file is taken from the current source folder, and a change
# to it captures the font again. CONST makes the tables static const (flash). A face that is
# not installed fails the build unless ALLOW_FALLBACK lets Windows' fallback face stand in (and
# with it the characters that face lacks); a character the face lacks fails it unless
# ALLOW_MISSING lets it be drawn as the face's box. The
# file is made again when the glyphmill program, the font file or any of the options change.
# The generated file includes "device.h", which the target must find on its include path.
# FORMAT compact writes the compact format instead (glyphmill --format compact; UNICODE, CHARS
# or CHARS_FILE choose the characters): the file declares const glyphmill_font font_<tag> and
# includes <glyphmill/text.h>, and the target links glyphmill::text to draw it.
#
# Every value reaches glyphmill exactly as written, or the configure stops with a
# "glyphmill_add_font:" line that says why (the rules are in docs/cmake.md).

# The functions below keep these rules whatever policies the calling project sets.
cmake_policy(VERSION 3.21)
set_property(GLOBAL PROPERTY _glyphmill_join_chars
             "${CMAKE_CURRENT_LIST_DIR}/glyphmillJoinChars.cmake")

# The code page of a CHARSET name, as glyphmill --charset knows them; empty for an unknown name.
function(_glyphmill_code_page charset code_page_variable)
    set(charsets ansi easteurope russian greek turkish hebrew arabic baltic vietnamese thai oem)
    set(code_pages 1252 1250 1251 1253 1254 1255 1256 1257 1258 874 437)
    list(FIND charsets "${charset}" index)
    set(code_page "")
    if(index GREATER_EQUAL 0)
        list(GET code_pages ${index} code_page)
    endif()
    set(${code_page_variable} "${code_page}" PARENT_SCOPE)
endfunction()

# Refuses a value that would not reach glyphmill as written or that glyphmill could take for
# an option, by the kind of value its keyword takes (the table in glyphmill_add_font).
function(_glyphmill_check_value keyword kind value)
    # The tag and the files must be known when the project is configured, before any
    # generator expression has a value.
    if(value MATCHES [[\$<]])
        message(FATAL_ERROR "glyphmill_add_font: ${keyword} holds a generator expression "
                            "(\$<...>), which is not evaluated; give the value itself")
    endif()
    # CHARS goes to glyphmill in a file; every other value is one argument of the command, and
    # a command's arguments are a CMake list, which splits at ;, joins the arguments after an
    # unclosed [ or a closing \ into one, and cannot carry a line end into build.ninja or a
    # Makefile.
    if(kind STREQUAL "text")
        return()
    endif()
    if(NOT kind STREQUAL "codes" AND value MATCHES ";")
        message(FATAL_ERROR "glyphmill_add_font: ${keyword} \"${value}\" is a list; "
                            "give one value")
    endif()
    set(controls "")
    foreach(code RANGE 1 31)
        string(ASCII ${code} control)
        string(APPEND controls "${control}")
    endforeach()
    if(value MATCHES "[${controls}]")
        message(FATAL_ERROR "glyphmill_add_font: ${keyword} holds a line end or another "
                            "control character")
    endif()
    if(value MATCHES [[\\$]])
        message(FATAL_ERROR "glyphmill_add_font: ${keyword} \"${value}\" ends in \\, which "
                            "would join it to the next argument of the command")
    endif()
    set(open 0)
    string(LENGTH "${value}" length)
    foreach(index RANGE 1 ${length})
        math(EXPR index "${index} - 1")
        string(SUBSTRING "${value}" ${index} 1 character)
        if(character STREQUAL "[")
            math(EXPR open "${open} + 1")
        elseif(character STREQUAL "]" AND open GREATER 0)
            math(EXPR open "${open} - 1")
        endif()
    endforeach()
    if(open GREATER 0)
        message(FATAL_ERROR "glyphmill_add_font: ${keyword} \"${value}\" holds a [ that no ] "
                            "closes, which would join the arguments after it into one")
    endif()

    if(kind STREQUAL "number")
        if(NOT value MATCHES "^[0-9]+$")
            message(FATAL_ERROR "glyphmill_add_font: ${keyword} takes a whole number, "
                                "not \"${value}\"")
        endif()
    elseif(kind STREQUAL "format")
        if(NOT value MATCHES "^(classic|compact)$")
            message(FATAL_ERROR "glyphmill_add_font: ${keyword} takes classic or compact, "
                                "not \"${value}\"")
        endif()
    elseif(kind STREQUAL "identifier")
        if(NOT value MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
            message(FATAL_ERROR "glyphmill_add_font: ${keyword} takes a C identifier (letters, "
                                "digits and _, not first a digit), not \"${value}\"")
        endif()
    elseif(kind STREQUAL "charset")
        _glyphmill_code_page("${value}" code_page)
        if(NOT code_page)
            message(FATAL_ERROR "glyphmill_add_font: unknown ${keyword} \"${value}\"; one of "
                                "ansi, easteurope, russian, greek, turkish, hebrew, arabic, "
                                "baltic, vietnamese, thai, oem")
        endif()
    elseif(kind STREQUAL "range")
        set(code "(0[xX][0-9A-Fa-f]+|[0-9]+)")
        if(NOT value MATCHES "^${code}-${code}$")
            message(FATAL_ERROR "glyphmill_add_font: ${keyword} takes FIRST-LAST, two codes in "
                                "decimal or 0x hex, not \"${value}\"")
        endif()
    elseif(kind STREQUAL "codes")
        # The items of a CMake list and of glyphmill's comma-separated one alike.
        string(REPLACE "," ";" items "${value}")
        set(point " *(0[xX][0-9A-Fa-f]+|[Uu][+][0-9A-Fa-f]+|[0-9]+) *")
        foreach(item IN LISTS items)
            if(item MATCHES "^ *$")
                message(FATAL_ERROR "glyphmill_add_font: ${keyword} \"${value}\" has an empty "
                                    "item")
            elseif(NOT item MATCHES "^${point}(-${point})?$")
                message(FATAL_ERROR "glyphmill_add_font: ${keyword} item \"${item}\" is not a "
                                    "code point or range: write 65, 0x41 or U+0041, and "
                                    "FIRST-LAST for a range")
            endif()
        endforeach()
    endif()
endfunction()

# Records that the font being added reads (use "input") or writes (use "output") a file, and
# refuses a file that two fonts write, or that one writes and another reads. Paths compare as
# the host's file systems usually do: without case on Windows and macOS.
function(_glyphmill_claim use path description)
    set(key "${path}")
    if(CMAKE_HOST_WIN32 OR CMAKE_HOST_APPLE)
        string(TOLOWER "${key}" key)
    endif()
    get_property(earlier_use GLOBAL PROPERTY "_glyphmill_use ${key}")
    get_property(earlier GLOBAL PROPERTY "_glyphmill_what ${key}")
    if(earlier_use STREQUAL "output" OR (earlier_use AND use STREQUAL "output"))
        if(earlier MATCHES "^the C file " AND description MATCHES "^the C file of font (.*)$")
            message(FATAL_ERROR "glyphmill_add_font: a second font named ${CMAKE_MATCH_1} in "
                                "${CMAKE_CURRENT_SOURCE_DIR}; give each font its own NAME")
        endif()
        message(FATAL_ERROR "glyphmill_add_font: ${description}, ${path}, is also ${earlier}; "
                            "give each font files of its own")
    endif()
    if(NOT earlier_use STREQUAL "output")
        set_property(GLOBAL PROPERTY "_glyphmill_use ${key}" "${use}")
        set_property(GLOBAL PROPERTY "_glyphmill_what ${key}" "${description}")
    endif()
endfunction()

# Writes a file unless it already holds the content, so that an unchanged value does not make
# the font again. Unlike file(CONFIGURE), it leaves @VAR@ in the content as written.
function(_glyphmill_write path content)
    if(EXISTS "${path}")
        file(READ "${path}" old)
        if(old STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE "${path}" "${content}")
endfunction()

# The tag the arguments give when no NAME does.
function(_glyphmill_font_tag tag_variable)
    if(DEFINED arg_FACE)
        set(tag "${arg_FACE}")
    elseif(DEFINED arg_FONT_FILE)
        get_filename_component(tag "${arg_FONT_FILE}" NAME_WE)
    else()
        set(tag "MS Sans Serif")
    endif()
    string(MAKE_C_IDENTIFIER "${tag}" tag)
    if(DEFINED arg_PIXELS)
        string(APPEND tag "_${arg_PIXELS}px")
    elseif(DEFINED arg_CELL)
        string(APPEND tag "_${arg_CELL}cell")
    elseif(DEFINED arg_POINTS)
        string(APPEND tag "_${arg_POINTS}pt")
    else()
        string(APPEND tag "_8pt")
    endif()
    if(DEFINED arg_DPI)
        string(APPEND tag "_${arg_DPI}dpi")
    endif()
    if(arg_BOLD)
        string(APPEND tag "_bold")
    endif()
    if(arg_ITALIC)
        string(APPEND tag "_italic")
    endif()
    if(DEFINED arg_UNICODE OR DEFINED arg_CHARS OR DEFINED arg_CHARS_FILE
       OR DEFINED arg_CHARS_FROM OR DEFINED arg_TEXT)
        string(APPEND tag "_unicode")
    endif()
    if(DEFINED arg_CHARSET)
        _glyphmill_code_page("${arg_CHARSET}" code_page)
        if(NOT code_page EQUAL 1252)
            string(APPEND tag "_${code_page}")
        endif()
    endif()
    string(MAKE_C_IDENTIFIER "${tag}" tag)
    set(${tag_variable} "${tag}" PARENT_SCOPE)
endfunction()

function(glyphmill_add_font)
    # Each keyword that takes a value, the kind of value _glyphmill_check_value holds it to (a
    # kind without rules of its own gets the checks that every value gets), and the glyphmill
    # option that passes it; - where the function passes the value its own way. A keyword of
    # kind "inputs" takes a list of files and passes the option once for each.
    set(value_table
        TARGET     target     -
        FACE       face       -
        FONT_FILE  input      --font-file
        POINTS     number     --points
        DPI        number     --dpi
        PIXELS     number     --pixels
        CELL       number     --cell
        CHARSET    charset    --charset
        RANGE      range      --range
        NAME       identifier -
        PREVIEW    output     --preview
        UNICODE    codes      --unicode
        CHARS      text       -
        CHARS_FILE input      -
        FORMAT     format     --format
        CHARS_FROM inputs     --chars-from
        TEXT       input      --text)
    # Each keyword that stands alone and the option it gives; - where the function reads it.
    set(flag_table BOLD --bold ITALIC --italic CONST --const ALLOW_FALLBACK -
                   ALLOW_MISSING --allow-missing)

    set(keywords "")
    set(single "")
    set(lists "")
    while(value_table)
        list(POP_FRONT value_table keyword)
        list(POP_FRONT value_table kind_of_${keyword} option_of_${keyword})
        list(APPEND keywords ${keyword})
        if(kind_of_${keyword} STREQUAL "inputs")
            list(APPEND lists ${keyword})
        else()
            list(APPEND single ${keyword})
        endif()
    endwhile()
    set(flags "")
    while(flag_table)
        list(POP_FRONT flag_table flag)
        list(POP_FRONT flag_table option_of_${flag})
        list(APPEND flags ${flag})
    endwhile()

    cmake_parse_arguments(PARSE_ARGV 0 arg "${flags}" "${single}" "${lists}")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "glyphmill_add_font: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    # An empty value is most often a variable that was never set, and a keyword right after
    # another leaves that one without its value: glyphmill would take the keyword's default in
    # its place and the build would quietly capture another font. Of a keyword given twice
    # the last value would win unseen.
    math(EXPR last "${ARGC} - 1")
    set(given "")
    foreach(index RANGE 0 ${last})
        if(last LESS 0)
            break()
        endif()
        if(NOT ARGV${index} IN_LIST keywords)
            continue()
        endif()
        set(keyword "${ARGV${index}}")
        math(EXPR next "${index} + 1")
        if(next GREATER last OR "${ARGV${next}}" STREQUAL "")
            message(FATAL_ERROR "glyphmill_add_font: ${keyword} given without a value")
        endif()
        if(ARGV${next} IN_LIST keywords OR ARGV${next} IN_LIST flags)
            message(FATAL_ERROR "glyphmill_add_font: ${keyword} given without a value: "
                                "${ARGV${next}} after it is a keyword of its own")
        endif()
        if(keyword IN_LIST given)
            message(FATAL_ERROR "glyphmill_add_font: ${keyword} given twice; give each keyword "
                                "once")
        endif()
        list(APPEND given "${keyword}")
    endforeach()
    if(NOT DEFINED arg_TARGET)
        message(FATAL_ERROR "glyphmill_add_font: TARGET is required")
    endif()
    foreach(keyword IN LISTS keywords)
        if(NOT DEFINED arg_${keyword})
            continue()
        endif()
        if(kind_of_${keyword} STREQUAL "inputs")
            foreach(item IN LISTS arg_${keyword})
                if(item STREQUAL "")
                    message(FATAL_ERROR "glyphmill_add_font: ${keyword} has an empty item")
                endif()
                _glyphmill_check_value(${keyword} input "${item}")
            endforeach()
        else()
            _glyphmill_check_value(${keyword} ${kind_of_${keyword}} "${arg_${keyword}}")
        endif()
    endforeach()

    if(DEFINED arg_NAME)
        set(stem "${arg_NAME}")
    else()
        _glyphmill_font_tag(stem)
    endif()
    set(directory "${CMAKE_CURRENT_BINARY_DIR}/glyphmill")
    set(output "${directory}/${stem}.c")
    _glyphmill_claim(output "${output}" "the C file of font ${stem}")

    set(options --exit-zero --name "${stem}")
    if(NOT arg_ALLOW_FALLBACK)
        list(APPEND options --strict)
    endif()
    set(depends glyphmill::glyphmill)
    set(outputs "${output}")
    set(folders "")
    foreach(keyword IN LISTS keywords)
        set(kind "${kind_of_${keyword}}")
        set(option "${option_of_${keyword}}")
        if(option STREQUAL "-" OR NOT DEFINED arg_${keyword})
            continue()
        endif()
        set(value "${arg_${keyword}}")
        if(kind STREQUAL "inputs")
            foreach(item IN LISTS value)
                cmake_path(ABSOLUTE_PATH item BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
                           NORMALIZE)
                _glyphmill_claim(input "${item}" "a ${keyword} file of font ${stem}")
                list(APPEND depends "${item}")
                list(APPEND options ${option} "${item}")
            endforeach()
            continue()
        elseif(kind STREQUAL "codes")
            string(REPLACE ";" "," value "${value}")
        elseif(kind STREQUAL "input")
            cmake_path(ABSOLUTE_PATH value BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
            _glyphmill_claim(input "${value}" "the ${keyword} of font ${stem}")
            list(APPEND depends "${value}")
        elseif(kind STREQUAL "output")
            cmake_path(IS_ABSOLUTE value absolute)
            cmake_path(ABSOLUTE_PATH value BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE)
            cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${value}" NORMALIZE inside)
            if(NOT absolute AND NOT inside)
                message(FATAL_ERROR "glyphmill_add_font: ${keyword} ${arg_${keyword}} leads out "
                                    "of the build folder ${CMAKE_BINARY_DIR}; give an absolute "
                                    "path to write it elsewhere")
            endif()
            _glyphmill_claim(output "${value}" "the ${keyword} of font ${stem}")
            list(APPEND outputs "${value}")
            cmake_path(GET value PARENT_PATH folder)
            list(APPEND folders "${folder}")
        endif()
        list(APPEND options ${option} "${value}")
    endforeach()
    foreach(flag IN LISTS flags)
        if(arg_${flag} AND NOT option_of_${flag} STREQUAL "-")
            list(APPEND options ${option_of_${flag}})
        endif()
    endforeach()

    # CHARS goes in a file of its own, which glyphmill reads as it would the text of --chars:
    # line ends are no characters there either. A byte order mark that begins the text is a
    # character in --chars, so a line end goes before it, where the file's own mark would be.
    # With a CHARS_FILE too, the build joins the two, since glyphmill reads one --chars-file.
    if(DEFINED arg_CHARS_FILE)
        cmake_path(ABSOLUTE_PATH arg_CHARS_FILE BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
                   NORMALIZE OUTPUT_VARIABLE chars_file)
        _glyphmill_claim(input "${chars_file}" "the CHARS_FILE of font ${stem}")
        list(APPEND depends "${chars_file}")
    endif()
    if(DEFINED arg_CHARS)
        set(chars_text "${directory}/${stem}.chars")
        _glyphmill_claim(output "${chars_text}" "the CHARS text of font ${stem}")
        string(ASCII 239 187 191 byte_order_mark)
        string(FIND "${arg_CHARS}" "${byte_order_mark}" at)
        set(text "${arg_CHARS}")
        if(at EQUAL 0)
            set(text "\n${text}")
        endif()
        _glyphmill_write("${chars_text}" "${text}")
        list(APPEND depends "${chars_text}")
        if(DEFINED arg_CHARS_FILE)
            set(joined "${directory}/${stem}.all-chars")
            _glyphmill_claim(output "${joined}" "the characters of font ${stem}")
            get_property(join_script GLOBAL PROPERTY _glyphmill_join_chars)
            add_custom_command(OUTPUT "${joined}"
                COMMAND "${CMAKE_COMMAND}" "-DCHARS_FILE=${chars_file}"
                        "-DCHARS_TEXT=${chars_text}" "-DOUTPUT=${joined}" -P "${join_script}"
                DEPENDS "${chars_file}" "${chars_text}" "${join_script}"
                VERBATIM)
            set(chars_file "${joined}")
            list(APPEND depends "${joined}")
        else()
            set(chars_file "${chars_text}")
        endif()
    endif()
    if(DEFINED chars_file)
        list(APPEND options --chars-file "${chars_file}")
    endif()

    list(APPEND options -o "${output}" --)
    if(DEFINED arg_FACE)
        list(APPEND options "${arg_FACE}")
    endif()

    # Make does not notice a changed command, so the options go into a file of their own that
    # changes with them and that the capture depends on.
    set(options_file "${directory}/${stem}.options")
    _glyphmill_claim(output "${options_file}" "the options of font ${stem}")
    string(REPLACE ";" "\n" option_lines "${options}")
    _glyphmill_write("${options_file}" "${option_lines}\n")
    list(APPEND depends "${options_file}")

    # Ninja makes the folders of a command's outputs; Make does not.
    set(make_folders "")
    if(folders)
        set(make_folders COMMAND "${CMAKE_COMMAND}" -E make_directory ${folders})
    endif()
    add_custom_command(OUTPUT ${outputs}
        ${make_folders}
        COMMAND glyphmill::glyphmill ${options}
        DEPENDS ${depends}
        COMMENT "glyphmill: capturing ${stem}.c"
        VERBATIM)
    target_sources(${arg_TARGET} PRIVATE "${output}")
endfunction()

# glyphmill_add_font(TARGET target [FACE face] [FONT_FILE file] [POINTS n] [DPI n] [PIXELS n]
#                    [CELL n] [BOLD] [ITALIC] [CHARSET name] [RANGE first-last] [NAME tag]
#                    [PREVIEW file.png] [CONST] [ALLOW_FALLBACK]
#                    [UNICODE ranges] [CHARS text] [CHARS_FILE file])
#
# Captures one font into <binary dir>/glyphmill/<tag>.c when the target is built and adds that
# file to the target's sources; the descriptor is FONT font_<tag>. NAME gives the tag; without
# it the tag follows from the arguments alone: the face (or the font file's name without its
# extension) as a C identifier, then the size and its unit (_12px, _10pt, _16cell; _8pt when no
# size is given), _<n>dpi with DPI, then _bold, _italic and the code page where it is not 1252:
# FACE "DejaVu Sans" PIXELS 16 BOLD CHARSET russian gives DejaVu_Sans_16px_bold_1251.c and
# font_DejaVu_Sans_16px_bold_1251. FONT_FILE captures a font file that is not installed; FACE
# then chooses among its faces. PREVIEW writes the specimen sheet too, relative to the binary
# dir. UNICODE, CHARS and CHARS_FILE capture code points instead of a code page (glyphmill
# --unicode, --chars, --chars-file; the tag gains _unicode); a relative CHARS_FILE is taken
# from the current source folder. CONST makes the tables static const (flash). A face that is not installed fails the
# build unless ALLOW_FALLBACK lets Windows' fallback face stand in. The file is made again when
# the glyphmill program, the font file or any of the options change. The generated file
# includes "device.h", which the target must find on its include path.

# The tag the arguments give when no NAME does.
function(_glyphmill_font_tag tag_variable)
    if(arg_FACE)
        set(tag "${arg_FACE}")
    elseif(arg_FONT_FILE)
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
    if(DEFINED arg_UNICODE OR DEFINED arg_CHARS OR arg_CHARS_FILE)
        string(APPEND tag "_unicode")
    endif()
    if(DEFINED code_page AND NOT code_page EQUAL 1252)
        string(APPEND tag "_${code_page}")
    endif()
    string(MAKE_C_IDENTIFIER "${tag}" tag)
    set(${tag_variable} "${tag}" PARENT_SCOPE)
endfunction()

function(glyphmill_add_font)
    set(keywords TARGET FACE FONT_FILE POINTS DPI PIXELS CELL CHARSET RANGE NAME PREVIEW UNICODE
                 CHARS CHARS_FILE)
    cmake_parse_arguments(PARSE_ARGV 0 arg "BOLD;ITALIC;CONST;ALLOW_FALLBACK" "${keywords}" "")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "glyphmill_add_font: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    # An empty value is most often a variable that was never set; glyphmill would take the
    # keyword's default in its place and the build would quietly capture another font.
    math(EXPR last "${ARGC} - 1")
    foreach(index RANGE 0 ${last})
        if(last LESS 0)
            break()
        endif()
        math(EXPR next "${index} + 1")
        if(ARGV${index} IN_LIST keywords AND (next GREATER last OR "${ARGV${next}}" STREQUAL ""))
            message(FATAL_ERROR "glyphmill_add_font: ${ARGV${index}} given without a value")
        endif()
    endforeach()
    if(NOT arg_TARGET)
        message(FATAL_ERROR "glyphmill_add_font: TARGET is required")
    endif()
    if(DEFINED arg_CHARSET)
        # The code page of each character set, for the tag, as glyphmill --charset knows them.
        set(charsets ansi easteurope russian greek turkish hebrew arabic baltic vietnamese thai oem)
        set(code_pages 1252 1250 1251 1253 1254 1255 1256 1257 1258 874 437)
        list(FIND charsets "${arg_CHARSET}" index)
        if(index GREATER_EQUAL 0)
            list(GET code_pages ${index} code_page)
        else()
            list(JOIN charsets ", " charsets)
            message(FATAL_ERROR "glyphmill_add_font: unknown CHARSET \"${arg_CHARSET}\"; "
                                "one of ${charsets}")
        endif()
    endif()

    if(arg_NAME)
        set(stem "${arg_NAME}")
    else()
        _glyphmill_font_tag(stem)
    endif()
    set(directory "${CMAKE_CURRENT_BINARY_DIR}/glyphmill")
    set(output "${directory}/${stem}.c")
    # Two fonts of one tag would write one file and define one symbol twice.
    get_property(taken GLOBAL PROPERTY _glyphmill_outputs)
    if(output IN_LIST taken)
        message(FATAL_ERROR "glyphmill_add_font: a second font named ${stem} in "
                            "${CMAKE_CURRENT_SOURCE_DIR}; give each font its own NAME")
    endif()
    set_property(GLOBAL APPEND PROPERTY _glyphmill_outputs "${output}")

    set(options --exit-zero --name "${stem}")
    if(NOT arg_ALLOW_FALLBACK)
        list(APPEND options --strict)
    endif()
    foreach(value IN ITEMS POINTS DPI PIXELS CELL CHARSET RANGE UNICODE CHARS)
        if(DEFINED arg_${value})
            string(TOLOWER "${value}" option)
            list(APPEND options --${option} "${arg_${value}}")
        endif()
    endforeach()
    foreach(flag IN ITEMS BOLD ITALIC CONST)
        if(arg_${flag})
            string(TOLOWER "${flag}" option)
            list(APPEND options --${option})
        endif()
    endforeach()

    set(depends glyphmill::glyphmill)
    if(arg_FONT_FILE)
        get_filename_component(font_file "${arg_FONT_FILE}" ABSOLUTE
                               BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        list(APPEND options --font-file "${font_file}")
        list(APPEND depends "${font_file}")
    endif()
    if(arg_CHARS_FILE)
        get_filename_component(chars_file "${arg_CHARS_FILE}" ABSOLUTE
                               BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        list(APPEND options --chars-file "${chars_file}")
        list(APPEND depends "${chars_file}")
    endif()

    set(outputs "${output}")
    if(arg_PREVIEW)
        get_filename_component(preview "${arg_PREVIEW}" ABSOLUTE
                               BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
        list(APPEND options --preview "${preview}")
        list(APPEND outputs "${preview}")
    endif()
    list(APPEND options -o "${output}" --)
    if(DEFINED arg_FACE)
        list(APPEND options "${arg_FACE}")
    endif()

    # Make does not notice a changed command, so the options go into a file of their own that
    # changes with them and that the capture depends on.
    string(REPLACE ";" "\n" option_lines "${options}")
    file(CONFIGURE OUTPUT "${directory}/${stem}.options" CONTENT "${option_lines}\n" @ONLY)
    list(APPEND depends "${directory}/${stem}.options")

    add_custom_command(OUTPUT ${outputs}
        COMMAND glyphmill::glyphmill ${options}
        DEPENDS ${depends}
        COMMENT "glyphmill: capturing ${stem}.c"
        VERBATIM)
    target_sources(${arg_TARGET} PRIVATE "${output}")
endfunction()

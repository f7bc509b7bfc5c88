# glyphmill_add_font(TARGET target [FACE face] [FONT_FILE file] [POINTS n] [DPI n] [PIXELS n]
#                    [CELL n] [BOLD] [ITALIC] [CHARSET name] [RANGE first-last] [NAME tag]
#                    [PREVIEW file.png] [UNICODE ranges] [CHARS text] [CHARS_FILE file])
#
# Captures one font into <binary dir>/glyphmill/<tag>.c when the target is built and adds that
# file to the target's sources. NAME gives the tag of the file and of every identifier in it
# (FONT font_<tag> and so on, as glyphmill --name does); without it the file is named after the
# face or font file and the identifiers follow glyphmill's own naming. FONT_FILE captures a font
# file that is not installed; FACE then chooses among its faces. PREVIEW writes the specimen
# sheet too, relative to the binary dir. UNICODE, CHARS and CHARS_FILE capture code points
# instead of a code page (glyphmill --unicode, --chars, --chars-file); a relative CHARS_FILE is
# taken from the current source folder, and without NAME the stem gains "_unicode". The file is made again when the glyphmill program,
# the font file or any of the options change. The generated file includes "device.h", which
# the target must find on its include path.
function(glyphmill_add_font)
    cmake_parse_arguments(PARSE_ARGV 0 arg "BOLD;ITALIC"
        "TARGET;FACE;FONT_FILE;POINTS;DPI;PIXELS;CELL;CHARSET;RANGE;NAME;PREVIEW;UNICODE;CHARS;CHARS_FILE"
        "")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "glyphmill_add_font: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT arg_TARGET)
        message(FATAL_ERROR "glyphmill_add_font: TARGET is required")
    endif()

    set(options --exit-zero)
    foreach(value IN ITEMS POINTS DPI PIXELS CELL CHARSET RANGE NAME UNICODE CHARS)
        if(DEFINED arg_${value})
            string(TOLOWER "${value}" option)
            list(APPEND options --${option} "${arg_${value}}")
        endif()
    endforeach()
    foreach(flag IN ITEMS BOLD ITALIC)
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

    if(arg_NAME)
        set(stem "${arg_NAME}")
    elseif(arg_FACE)
        string(MAKE_C_IDENTIFIER "${arg_FACE}" stem)
    elseif(arg_FONT_FILE)
        get_filename_component(stem "${arg_FONT_FILE}" NAME_WE)
        string(MAKE_C_IDENTIFIER "${stem}" stem)
    else()
        set(stem MSSansSerif)
    endif()
    if(NOT arg_NAME AND (DEFINED arg_UNICODE OR DEFINED arg_CHARS OR arg_CHARS_FILE))
        string(APPEND stem _unicode)
    endif()
    set(directory "${CMAKE_CURRENT_BINARY_DIR}/glyphmill")
    set(output "${directory}/${stem}.c")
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

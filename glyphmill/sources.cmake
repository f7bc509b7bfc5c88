# glyphmill's sources, by the stage they belong to, for the program and for the font fuzz
# target, which builds them with clang and its own instrumentation.
#   core/     the options, the code sets, capture into tables, the check, the one error value
#   writers/  the bytes of each output, made from the tables: the C source (classic and
#             compact), the preview
#   files/    putting the outputs in place and naming files, with each system's half
#   program/  the run as a function, font choice, private fonts and the two entries
#   win32/    the Linux build's Windows: the API stand-in (api/) and Windows' font rules (fonts/)
set(glyphmill_core_sources
    core/failure.cpp
    core/options.cpp
    core/code_set.cpp
    core/chars_file.cpp
    core/string_literals.cpp
    core/ui_text.cpp
    core/capture.cpp
    core/font_check.cpp
    writers/font_source.cpp
    writers/compact_source.cpp
    writers/font_preview.cpp
    writers/png_file.cpp
    files/output_files.cpp)
set(glyphmill_run_sources
    program/run.cpp
    program/font_choice.cpp
    program/font_fallback.cpp
    program/window_glyphs.cpp
    program/ink_check.cpp
    program/font_outlines.cpp
    program/missing_glyphs.cpp
    program/private_font.cpp
    program/font_file_families.cpp)
# Each build's own half of handing paths to the system and of putting the outputs in place.
set(glyphmill_posix_sources files/file_paths_posix.cpp files/output_files_posix.cpp)
set(glyphmill_windows_sources files/file_paths_windows.cpp files/output_files_windows.cpp
                              files/device_names.cpp)
foreach(list core run posix windows)
    list(TRANSFORM glyphmill_${list}_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
endforeach()
# The compact writer fills the drawing library's own font record, so its header is the core's
# too.
set(glyphmill_core_include_dirs ${CMAKE_CURRENT_LIST_DIR}/core ${CMAKE_CURRENT_LIST_DIR}/writers
                                ${CMAKE_CURRENT_LIST_DIR}/files
                                ${CMAKE_CURRENT_LIST_DIR}/text/include)
set(glyphmill_program_include_dirs ${glyphmill_core_include_dirs}
                                   ${CMAKE_CURRENT_LIST_DIR}/program)
# The Linux program but its entry.
set(glyphmill_program_sources ${glyphmill_core_sources} ${glyphmill_run_sources}
                              ${glyphmill_posix_sources})

# glyphmill's sources but its entries and the Windows program's own files, for the program and
# for the font fuzz target, which builds them with clang and its own instrumentation.
set(glyphmill_core_sources
    failure.cpp
    options.cpp
    code_set.cpp
    chars_file.cpp
    capture.cpp
    font_source.cpp
    font_check.cpp
    output_files.cpp
    font_preview.cpp
    png_file.cpp
    font_file_families.cpp)
set(glyphmill_run_sources
    run.cpp
    font_choice.cpp
    font_fallback.cpp
    window_glyphs.cpp
    ink_check.cpp
    private_font.cpp)
# Each build's own half of handing paths to the system.
set(glyphmill_posix_sources file_paths_posix.cpp)
set(glyphmill_windows_sources file_paths_windows.cpp device_names.cpp)
foreach(list core run posix windows)
    list(TRANSFORM glyphmill_${list}_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
endforeach()
# The Linux program but its entry.
set(glyphmill_program_sources ${glyphmill_core_sources} ${glyphmill_run_sources}
                              ${glyphmill_posix_sources})

# glyphmill's sources but its entries and the Windows-only files, for the program and for the
# font fuzz target, which builds them with clang and its own instrumentation.
set(glyphmill_core_sources
    failure.cpp
    options.cpp
    code_set.cpp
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
list(TRANSFORM glyphmill_core_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
list(TRANSFORM glyphmill_run_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
set(glyphmill_program_sources ${glyphmill_core_sources} ${glyphmill_run_sources})

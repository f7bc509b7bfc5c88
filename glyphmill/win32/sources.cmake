# The Linux layer's sources, for the program and for the font fuzz target, which builds them
# with clang and its own instrumentation.
set(glyphmill_win32_sources
    code_pages.cpp
    ansi_names.cpp
    font_match.cpp
    windows_faces.cpp
    font_face.cpp
    font_families.cpp
    private_fonts.cpp
    style_synthesis.cpp
    gdi_objects.cpp
    gdi_surface.cpp
    gdi_glyph_metrics.cpp
    user32_window.cpp
    kernel32.cpp)
list(TRANSFORM glyphmill_win32_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)

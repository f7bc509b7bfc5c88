# The Linux layer's sources, for the program and for the font fuzz target, which builds them
# with clang and its own instrumentation: the stand-in for the Windows calls the program makes
# (api/), and the rules by which Windows chooses, measures and draws a face (fonts/).
set(glyphmill_win32_sources
    api/gdi_objects.cpp
    api/gdi_surface.cpp
    api/gdi_glyph_metrics.cpp
    api/code_page_calls.cpp
    api/user32_window.cpp
    api/kernel32.cpp
    fonts/code_pages.cpp
    fonts/complex_scripts.cpp
    fonts/gsub_lookups.cpp
    fonts/ansi_names.cpp
    fonts/font_match.cpp
    fonts/windows_faces.cpp
    fonts/font_face.cpp
    fonts/font_families.cpp
    fonts/private_fonts.cpp
    fonts/style_synthesis.cpp)
list(TRANSFORM glyphmill_win32_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
set(glyphmill_win32_include_dirs ${CMAKE_CURRENT_LIST_DIR}/api ${CMAKE_CURRENT_LIST_DIR}/fonts)

# The shared sources, also for the fuzz targets, which build them with clang on their own.
set(command_line_sources ${CMAKE_CURRENT_LIST_DIR}/option_table.cpp
                         ${CMAKE_CURRENT_LIST_DIR}/numbers.cpp)
set(utf8_text_sources ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp)

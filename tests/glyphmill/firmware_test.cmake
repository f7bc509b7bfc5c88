# Installs glyphmill into a fresh prefix and builds tests/glyphmill/firmware for a Cortex-M4 with
# arm-none-eabi-gcc, as a bare-metal project would: the package is found through glyphmill_DIR,
# the fonts take the names the rule gives them, CONST tables land in .rodata and the others in
# .data, and a misspelt face fails the build.
#   cmake -D BUILD_DIR=... -D SOURCE_DIR=... -D WORK_DIR=... -P firmware_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${SOURCE_DIR}/firmware" "${SOURCE_DIR}/consumer" DESTINATION "${WORK_DIR}/src")
include(${CMAKE_CURRENT_LIST_DIR}/package_test_setup.cmake)

# The size of one section of the object compiled from a generated file.
function(section_size variable stem section)
    file(GLOB_RECURSE object "${build}/CMakeFiles/${stem}.c.obj")
    if(NOT object)
        message(FATAL_ERROR "no object for ${stem}.c")
    endif()
    run(arm-none-eabi-size -A "${object}")
    set(size 0)
    if(output MATCHES "\n${section} +([0-9]+)")
        set(size "${CMAKE_MATCH_1}")
    endif()
    set(${variable} "${size}" PARENT_SCOPE)
endfunction()

run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
set(firmware_configure "${CMAKE_COMMAND}" -S "${WORK_DIR}/src/firmware" -B "${build}" -G Ninja
    "-DCMAKE_TOOLCHAIN_FILE=${WORK_DIR}/src/firmware/arm-none-eabi.cmake"
    "-Dglyphmill_DIR=${prefix}/lib/cmake/glyphmill")
run(${firmware_configure})
run("${CMAKE_COMMAND}" --build "${build}")
foreach(file DejaVu_Sans_12px DejaVu_Sans_16px_bold_1251 dejavu_in_ram tiny_8pt)
    if(NOT EXISTS "${build}/glyphmill/${file}.c")
        message(FATAL_ERROR "no ${file}.c among the generated files")
    endif()
endforeach()
run(arm-none-eabi-objdump -f "${build}/libfonts.a")
if(NOT output MATCHES "file format elf32-littlearm")
    message(FATAL_ERROR "not a 32-bit ARM library:\n${output}")
endif()

# The descriptor alone (8 words) stays writable; the tables go to flash only with CONST.
section_size(const_rodata DejaVu_Sans_12px .rodata)
section_size(const_data DejaVu_Sans_12px .data)
section_size(ram_rodata dejavu_in_ram .rodata)
section_size(ram_data dejavu_in_ram .data)
message(STATUS "DejaVu Sans 12 px, Cortex-M4 -Os: CONST .rodata ${const_rodata} .data "
               "${const_data}; without .rodata ${ram_rodata} .data ${ram_data}")
if(const_data GREATER 32 OR const_rodata LESS 4000 OR ram_data LESS 4000)
    message(FATAL_ERROR "CONST tables are not in .rodata: .rodata ${const_rodata}, .data "
                        "${const_data}; without CONST .data ${ram_data}")
endif()

# A misspelt face fails the build, naming the face; the configure is left as it was.
run(${firmware_configure} "-DEXTRA_FACE=DejaVu Sans Mnoo")
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(status EQUAL 0 OR NOT out MATCHES "no face \"DejaVu Sans Mnoo\" is installed; --strict")
    message(FATAL_ERROR "a misspelt face did not fail the build (${status}):\n${out}")
endif()
if(EXISTS "${build}/glyphmill/DejaVu_Sans_Mnoo_12px.c")
    message(FATAL_ERROR "a misspelt face left a file")
endif()

# A character the face lacks fails the build, naming it, unless ALLOW_MISSING lets it be drawn
# as the face's box.
run(${firmware_configure} "-DEXTRA_FACE=" "-DEXTRA_CHARS=A中" "-DEXTRA_FLAG=")
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${build}" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(status EQUAL 0 OR NOT out MATCHES "has no glyph for 1 of 2 characters: .* \\(U\\+4E2D\\); --strict")
    message(FATAL_ERROR "a character the face lacks did not fail the build (${status}):\n${out}")
endif()
if(EXISTS "${build}/glyphmill/extra_chars.c")
    message(FATAL_ERROR "a character the face lacks left a file")
endif()
run(${firmware_configure} "-DEXTRA_FLAG=ALLOW_MISSING")
run("${CMAKE_COMMAND}" --build "${build}")
if(NOT EXISTS "${build}/glyphmill/extra_chars.c")
    message(FATAL_ERROR "ALLOW_MISSING did not let the font be made")
endif()


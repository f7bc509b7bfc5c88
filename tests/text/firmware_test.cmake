# Installs glyphmill into a fresh prefix and builds tests/text/firmware twice from the package:
# as a Cortex-M4 firmware (arm-none-eabi-gcc, picolibc) run in QEMU's mps2-an386, and as a host
# program. Each draws the same three strings through glyphmill::text and writes its framebuffer
# out, the firmware through semihosting; the two must agree pixel for pixel, and hold ink.
#   cmake -D BUILD_DIR=... -D SOURCE_DIR=... -D WORK_DIR=... -D FONTS_CONF=... -P firmware_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
include(${SOURCE_DIR}/../glyphmill/package_test_setup.cmake)
set(ENV{FONTCONFIG_FILE} "${FONTS_CONF}")

run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
set(package "-Dglyphmill_DIR=${prefix}/lib/cmake/glyphmill")
run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/firmware" -B "${build}/arm" -G Ninja ${package}
    "-DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/firmware/arm-none-eabi.cmake")
run("${CMAKE_COMMAND}" --build "${build}/arm")
run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}/firmware" -B "${build}/host" -G Ninja ${package})
run("${CMAKE_COMMAND}" --build "${build}/host")

# The font objects keep nothing in RAM.
foreach(font latin_cyrillic ideographs)
    file(GLOB_RECURSE object "${build}/arm/CMakeFiles/${font}.c.obj")
    run(arm-none-eabi-size -A "${object}")
    if(output MATCHES "\n\\.(data|bss) +[1-9]")
        message(FATAL_ERROR "${font} takes RAM:\n${output}")
    endif()
endforeach()

execute_process(COMMAND qemu-system-arm -M mps2-an386 -nographic -monitor none -serial none
                        -semihosting-config enable=on,target=native
                        -kernel "${build}/arm/screen"
                WORKING_DIRECTORY "${WORK_DIR}" TIMEOUT 60 RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT EXISTS "${WORK_DIR}/screen-firmware.bin")
    message(FATAL_ERROR "the firmware did not write its screen (${status}):\n${out}")
endif()
run("${build}/host/screen" "${WORK_DIR}/screen-host.bin")

file(READ "${WORK_DIR}/screen-firmware.bin" firmware HEX)
file(READ "${WORK_DIR}/screen-host.bin" host HEX)
if(NOT firmware STREQUAL host)
    message(FATAL_ERROR "the Cortex-M4 drew another screen than the host")
endif()
# Every string left ink: each of the three 18-row bands holds set bits.
string(LENGTH "${host}" length)
math(EXPR band "200 / 8 * 18 * 2")
foreach(start 0 ${band} 1800)
    string(SUBSTRING "${host}" ${start} ${band} part)
    if(NOT part MATCHES "[1-9a-f]")
        message(FATAL_ERROR "a line of the screen is blank")
    endif()
endforeach()
message(STATUS "the Cortex-M4 and the host drew the same ${length} hex digits of screen")

# A Cortex-M4 with picolibc, for QEMU's mps2-an386: its code memory at 0, its RAM at
# 0x20000000, and the C library's input and output going to the host through semihosting.
# picolibc's headers, its libraries for this processor, its start-up code and its link script
# are named here directly, so that nothing of newlib, which the compiler would take by default,
# is mixed in.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(picolibc /usr/lib/picolibc/arm-none-eabi)
execute_process(COMMAND arm-none-eabi-gcc -mcpu=cortex-m4 -mthumb -print-multi-directory
                OUTPUT_VARIABLE multilib OUTPUT_STRIP_TRAILING_WHITESPACE)
set(CMAKE_C_FLAGS_INIT
    "-mcpu=cortex-m4 -mthumb -Os -isystem ${picolibc}/include -ftls-model=local-exec")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-nostartfiles ${picolibc}/lib/${multilib}/crt0-semihost.o -L${picolibc}/lib/${multilib} -L${picolibc}/lib -Tpicolibc.ld -Wl,--gc-sections -Wl,--defsym=__flash=0x0 -Wl,--defsym=__flash_size=0x400000 -Wl,--defsym=__ram=0x20000000 -Wl,--defsym=__ram_size=0x400000")
# The semihosting calls and the C library need each other.
set(CMAKE_C_STANDARD_LIBRARIES "-Wl,--start-group -lc -lsemihost -lgcc -Wl,--end-group")
set(CMAKE_FIND_ROOT_PATH /usr/lib/arm-none-eabi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# What the tests that install the package and build a project with it share: where they install
# and build inside WORK_DIR, a fontconfig that knows only DejaVu's fonts whatever else the machine
# has, and run(), which stops the test at the first command that fails and leaves what a command
# printed in `output`.
set(prefix "${WORK_DIR}/prefix")
set(build "${WORK_DIR}/build")

file(MAKE_DIRECTORY "${WORK_DIR}/fontconfig-cache")
file(WRITE "${WORK_DIR}/fonts.conf" "<?xml version=\"1.0\"?>
<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>${WORK_DIR}/fontconfig-cache</cachedir>
</fontconfig>
")
set(ENV{FONTCONFIG_FILE} "${WORK_DIR}/fonts.conf")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                    ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}")
    endif()
    set(output "${out}" PARENT_SCOPE)
endfunction()

# Packs this build into the Debian package as scripts/package.sh does, unpacks it into a
# temporary root and runs the glyphmill in it; the package holds both tools, their man pages and
# the CMake package, and depends on the libraries the tools load and on Windows' fonts.
#   cmake -D BUILD_DIR=... -D WORK_DIR=... -P deb_test.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
function(run)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${BUILD_DIR}" RESULT_VARIABLE status
                    OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}")
    endif()
    set(output "${out}" PARENT_SCOPE)
endfunction()

run(cpack -G DEB -D "CPACK_OUTPUT_FILE_PREFIX=${WORK_DIR}")
file(GLOB deb "${WORK_DIR}/*.deb")
run(dpkg-deb -x "${deb}" "${WORK_DIR}/root")
run("${WORK_DIR}/root/usr/bin/glyphmill" --version)
if(NOT output MATCHES "^glyphmill [0-9]+\\.[0-9]+\n$")
    message(FATAL_ERROR "glyphmill --version from the package said: ${output}")
endif()
foreach(file usr/bin/scanhex usr/share/man/man1/glyphmill.1 usr/share/man/man1/scanhex.1
        usr/lib/cmake/glyphmill/glyphmillConfig.cmake
        usr/lib/cmake/glyphmill/glyphmillAddFont.cmake
        usr/lib/cmake/glyphmill/glyphmillJoinChars.cmake usr/share/doc/glyphmill/copyright)
    if(NOT EXISTS "${WORK_DIR}/root/${file}")
        message(FATAL_ERROR "the package lacks /${file}")
    endif()
endforeach()
run(dpkg-deb -f "${deb}" Depends)
foreach(package libfreetype6 libfontconfig1 fonts-wine libc6)
    if(NOT output MATCHES "(^|, )${package}( |,|\n)")
        message(FATAL_ERROR "the package does not depend on ${package}: ${output}")
    endif()
endforeach()

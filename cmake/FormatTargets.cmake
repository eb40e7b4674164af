# SPDX-License-Identifier: MIT
# format: lays out every C++ file git tracks as .clang-format says, in place.
# check-format: changes nothing, and fails naming each file laid out otherwise (the CI gate).
# Both use clang-format 19, packaged on Debian 12 and 13 (scripts/deps.sh installs it where the
# release has it): other versions lay out differently, so no other one stands in for it.
set(TAVENDRO_CLANG_FORMAT_NAME clang-format-19)
find_program(TAVENDRO_CLANG_FORMAT ${TAVENDRO_CLANG_FORMAT_NAME})
find_package(Git QUIET)
foreach(mode IN ITEMS format check-format)
    add_custom_target(${mode}
        COMMAND ${CMAKE_COMMAND} "-DCLANG_FORMAT=${TAVENDRO_CLANG_FORMAT}" "-DGIT=${GIT_EXECUTABLE}"
            "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}" "-DMODE=${mode}" "-DNAME=${TAVENDRO_CLANG_FORMAT_NAME}"
            -P "${PROJECT_SOURCE_DIR}/cmake/runclangformat.cmake"
        COMMENT "${TAVENDRO_CLANG_FORMAT_NAME} over the tracked C++ files (${mode})" VERBATIM USES_TERMINAL)
endforeach()

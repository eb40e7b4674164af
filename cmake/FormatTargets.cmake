# SPDX-License-Identifier: MIT
# format: lays out every C++ file git tracks as .clang-format says, in place.
# check-format: changes nothing, and fails naming each file laid out otherwise (the CI gate).
# Both use clang-format 14, the version the gate uses: other versions lay out differently.
find_program(TAVENDRO_CLANG_FORMAT clang-format-14)
find_package(Git QUIET)
foreach(mode IN ITEMS format check-format)
    add_custom_target(${mode}
        COMMAND ${CMAKE_COMMAND} "-DCLANG_FORMAT=${TAVENDRO_CLANG_FORMAT}" "-DGIT=${GIT_EXECUTABLE}"
            "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}" "-DMODE=${mode}"
            -P "${PROJECT_SOURCE_DIR}/cmake/runclangformat.cmake"
        COMMENT "clang-format-14 over the tracked C++ files (${mode})" VERBATIM USES_TERMINAL)
endforeach()

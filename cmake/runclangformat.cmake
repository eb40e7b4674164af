# SPDX-License-Identifier: MIT
# Run by the format and check-format targets (FormatTargets.cmake) with CLANG_FORMAT, GIT,
# SOURCE_DIR and MODE (format or check-format).
if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "clang-format-14 is missing: scripts/deps.sh test installs it")
endif()
if(NOT GIT)
    message(FATAL_ERROR "git is missing: the files to format are those git tracks")
endif()
execute_process(COMMAND "${GIT}" ls-files -- "*.cpp" "*.h" WORKING_DIRECTORY "${SOURCE_DIR}"
    OUTPUT_VARIABLE listed RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "git ls-files failed in ${SOURCE_DIR}: not a git checkout?")
endif()
string(REPLACE "\n" ";" files "${listed}")
if(MODE STREQUAL "format")
    set(options -i)
else()
    set(options --dry-run --Werror)
endif()
execute_process(COMMAND "${CLANG_FORMAT}" ${options} ${files} WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    if(MODE STREQUAL "format")
        message(FATAL_ERROR "clang-format-14 failed")
    endif()
    message(FATAL_ERROR "Files above differ from .clang-format: cmake --build BUILD --target format")
endif()

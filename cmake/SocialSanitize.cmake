# SOCIAL_SANITIZE: the whole tree with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, which stops the program at its first finding
# (scripts/sanitize.sh). SOCIAL_FUZZ: the fuzz targets under fuzz/, built with
# clang's libFuzzer (scripts/fuzz.sh); the code they reach is instrumented for
# coverage and carries the same sanitizers.
#
# social_no_sanitize(<target>)
#
# Builds <target> without them: a plug-in that a program of someone else's
# loads (signond's plug-in process), where the sanitizers' runtime would come
# after the C library and cannot work.
include_guard(GLOBAL)

option(SOCIAL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(SOCIAL_FUZZ "Build the libFuzzer targets under fuzz/ (needs clang)" OFF)

set(SOCIAL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
if(SOCIAL_SANITIZE OR SOCIAL_FUZZ)
    add_compile_options(${SOCIAL_SANITIZER_FLAGS})
    add_link_options(-fsanitize=address,undefined)
endif()
# The sanitizer build is a Debug build, so that Q_ASSERT and Qt's own checks run; at -O1, as AddressSanitizer
# advises, so that the suite keeps its pace.
if(SOCIAL_SANITIZE AND CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_options(-O1)
endif()
if(SOCIAL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "SOCIAL_FUZZ needs clang (libFuzzer): -DCMAKE_CXX_COMPILER=clang++")
    endif()
    # Coverage feedback from everything the targets reach; libFuzzer's main only in the targets.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

function(social_no_sanitize target)
    if(SOCIAL_SANITIZE OR SOCIAL_FUZZ)
        target_compile_options(${target} PRIVATE -fno-sanitize=all)
        target_link_options(${target} PRIVATE -fno-sanitize=all)
    endif()
endfunction()

# AddressSanitizer and UndefinedBehaviorSanitizer over every target of the
# project (the product, the tests and their helpers); third-party code comes
# prebuilt and stays as it is. Undefined behaviour stops the program like a
# memory error does, so that it fails the test that met it instead of printing.
option(TREVOLIN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

# TREVOLIN_SANITIZER_ENVIRONMENT: what the tests of a sanitized build run
# with (CTest ENVIRONMENT entries); empty otherwise.
set(TREVOLIN_SANITIZER_ENVIRONMENT "")
# TREVOLIN_SANITIZER_PRELOAD: the sanitizer's run-time library where a test
# preloads a library into a sanitized program: GCC's is a shared library that
# must come first in the preload list. Empty where nothing need come first.
set(TREVOLIN_SANITIZER_PRELOAD "")

if(TREVOLIN_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "TREVOLIN_SANITIZE needs GCC or clang")
    endif()
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)

    # Leak detection stays on; the suppressions name only leaks that Qt and
    # the libraries below it leave at exit.
    set(TREVOLIN_SANITIZER_ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1")

    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                        OUTPUT_VARIABLE TREVOLIN_SANITIZER_PRELOAD
                        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    endif()
endif()

# Cross-compiles the plain C++ core for 64-bit Windows with Debian's MinGW-w64
# (the posix-threads variant, which std::thread and std::mutex need):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#         -DTREVOLIN_BUILD_GUI=OFF -DTREVOLIN_BUILD_TESTS=OFF -DTREVOLIN_BUILD_BENCHMARKS=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

# The header-only libraries of the host (JSON, Asio) serve any target, but the
# host's /usr/include must not shadow the MinGW headers. So they are offered
# through a staging root that holds nothing else.
set(host_headers_root ${CMAKE_BINARY_DIR}/host-header-libraries)
file(MAKE_DIRECTORY ${host_headers_root}/usr/include ${host_headers_root}/usr/share/cmake)
foreach(entry include/nlohmann include/asio include/asio.hpp share/cmake/nlohmann_json)
    if(EXISTS /usr/${entry} AND NOT EXISTS ${host_headers_root}/usr/${entry})
        file(CREATE_LINK /usr/${entry} ${host_headers_root}/usr/${entry} SYMBOLIC)
    endif()
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet} ${host_headers_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

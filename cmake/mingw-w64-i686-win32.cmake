# Cross-compiles for 32-bit Windows with Debian's mingw-w64 in the win32 thread model: what a
# person installs (Kovelin.dll, LibZenquor.dll, Larkspan.exe), for the 32-bit mail clients, built
# without winpthread, whose static library imports GetTickCount64, which Windows XP lacks (XP's
# loader refuses a module with an import it cannot bind). GCC 12 has no std::thread or std::mutex
# in that model; nothing a person installs needs them. The windows32 preset's tests keep the posix
# model (googletest needs std::mutex) and build these three with this file in a build of their own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
# The type library compiler (Debian package mingw-w64-tools).
set(KOVELIN_WIDL i686-w64-mingw32-widl)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Programs that run without the compiler's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Cross-compiles for 64-bit Windows with Debian's mingw-w64 in the win32 thread model: what a
# person installs (Kovelin.dll, LibZenquor.dll, Larkspan.exe) built without winpthread, whose
# static library imports GetTickCount64, which Windows XP lacks. The windows preset's tests keep
# the posix model (they need std::thread) and build these three with this file in a build of
# their own (see mingw-w64-i686-win32.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# The type library compiler (Debian package mingw-w64-tools).
set(KOVELIN_WIDL x86_64-w64-mingw32-widl)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Programs that run without the compiler's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix-thread compilers, for
# std::thread). The libraries the build links are looked for in CALVENTIRASTO_WINDOWS_PREFIX
# only, never in the build machine's own folders; build steps that run the project's own tools
# run them under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_AR ${triple}-ar)
set(CMAKE_RANLIB ${triple}-ranlib)

# Passed on to try_compile's own projects, which read this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CALVENTIRASTO_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${triple} ${CALVENTIRASTO_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine in a prefix of the build's own (CALVENTIRASTO_WINE_PREFIX, made by
# scripts/windows/wine_prefix.sh), with its home inside it too: never the user's ~/.wine, and
# never a link into the real home's folders.
find_program(CALVENTIRASTO_WINE NAMES wine wine64)
if(CALVENTIRASTO_WINE AND CALVENTIRASTO_WINE_PREFIX)
  # SDL2.dll is found on WINEPATH, the libraries' bin folder as Wine's Z: drive shows it.
  string(REPLACE "/" "\\" dll_folder "Z:${CALVENTIRASTO_WINDOWS_PREFIX}/bin")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEPREFIX=${CALVENTIRASTO_WINE_PREFIX}
      HOME=${CALVENTIRASTO_WINE_PREFIX}/home WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= WINEPATH=${dll_folder}
      ${CALVENTIRASTO_WINE})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CALVENTIRASTO_WINE_PREFIX)
# zlib linked in, like libpng.
set(ZLIB_USE_STATIC_LIBS ON)

# The distribution's hardening, in every build of the programs: a stack protector, relocations
# made read-only and bound at start-up, position-independent executables, and, where the code
# is optimised, fortified C library calls. The sanitizers replace those same calls, so a
# sanitizer build goes without fortifying.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong)
if(WIN32)
  # PE has no RELRO; its like is a relocatable image at a high-entropy address with no
  # executable data. The stack protector's runtime is libssp there, linked in.
  add_link_options(LINKER:--dynamicbase LINKER:--high-entropy-va LINKER:--nxcompat -fstack-protector-strong)
else()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
if(NOT CALVENTIRASTO_SANITIZE)
  # -U first, so a level given in CXXFLAGS (Debian's dpkg-buildflags) is replaced, not redefined.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>" "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
endif()

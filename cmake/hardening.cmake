# Debian's hardening for optimised builds with GCC or Clang on ELF systems: stack
# protector and stack-clash checks, control-flow protection where the processor
# has it, fortified libc calls, a position-independent executable, and
# relocations made read-only before main(). MinGW and MSVC builds go without.
add_library(xo_hardening INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT WIN32 AND NOT APPLE)
  include(CheckCXXCompilerFlag)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  target_compile_options(xo_hardening INTERFACE -fstack-protector-strong)
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "XO_HAVE${flag}" have)
    check_cxx_compiler_flag(${flag} ${have})
    if(${have})
      target_compile_options(xo_hardening INTERFACE ${flag})
    endif()
  endforeach()
  # _FORTIFY_SOURCE works only with optimisation, and warns without it.
  target_compile_options(xo_hardening INTERFACE $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
  target_link_options(xo_hardening INTERFACE -Wl,-z,relro,-z,now)
endif()

# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# The hardening that Debian's build flags ask for (dpkg-buildflags with hardening=+all):
# stack protector, format checks, fortified C library calls, a position-independent
# executable, and relocations made read-only and resolved at start (relro, now).
# Flags given in CXXFLAGS or LDFLAGS at the first configure come on top of these.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# Fortified calls need the optimiser; the sanitizers check those calls themselves, and
# the two together hide reports.
if(NOT TRELMARIS_SANITIZE)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)

# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# cmake -DLOCALE=de_DE -DFOLDER=dir -P make_locale.cmake: compiles the locale LOCALE.UTF-8
# from the sources of Debian's "locales" package into FOLDER, for LOCPATH=FOLDER.
find_program(LOCALEDEF localedef)
if(NOT LOCALEDEF)
  message(FATAL_ERROR "localedef not found: it comes with the C library (Debian's libc-bin)")
endif()
if(NOT EXISTS /usr/share/i18n/locales/${LOCALE})
  message(FATAL_ERROR "no source for the locale ${LOCALE} in /usr/share/i18n/locales: "
                      "install Debian's \"locales\" package (scripts/setup.sh does)")
endif()
file(MAKE_DIRECTORY ${FOLDER})
# localedef exits with 1 after mere warnings; what counts is the compiled locale.
execute_process(COMMAND ${LOCALEDEF} -i ${LOCALE} -f UTF-8 ${FOLDER}/${LOCALE}.UTF-8
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT EXISTS ${FOLDER}/${LOCALE}.UTF-8/LC_NUMERIC)
  message(FATAL_ERROR "localedef could not compile ${LOCALE}.UTF-8 (status ${status}):\n${output}")
endif()

# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright The 2D Trelmaris Simulation contributors

# Installation; debian/ makes the Debian package from these rules.
include(GNUInstallDirs)

# The latest entry of the changelog names the release: its version must be the project's,
# and its date is the release date that the manual pages and the AppStream data show.
# debian/changelog is the one release history, of the package and of the program.
set(changelog ${PROJECT_SOURCE_DIR}/debian/changelog)
file(STRINGS ${changelog} changelogHeads REGEX "^trelmaris \\(")
list(GET changelogHeads 0 changelogHead)
string(REGEX MATCH "^trelmaris \\(([^)]+)\\)" _ "${changelogHead}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "debian/changelog starts with version ${CMAKE_MATCH_1}, the project is "
                        "${PROJECT_VERSION}: add an entry for the new version")
endif()
file(STRINGS ${changelog} changelogTrailers REGEX "^ -- ")
list(GET changelogTrailers 0 changelogTrailer)
if(NOT changelogTrailer MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "no date in the changelog's latest entry: '${changelogTrailer}'")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" month ${month})
string(REGEX REPLACE "^([0-9])$" "0\\1" day ${day})
set(TRELMARIS_RELEASE_DATE ${year}-${month}-${day})

set(TRELMARIS_APP_ID org.example.trelmaris CACHE STRING "AppStream id (reverse domain name)")
set(TRELMARIS_HOMEPAGE https://example.org/trelmaris CACHE STRING "The project's home page")
set(TRELMARIS_DOCS_URL ${TRELMARIS_HOMEPAGE}/docs CACHE STRING
    "Where the repository's docs/ folder is served (the AppStream screenshots)")

configure_file(assets/trelmaris.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${TRELMARIS_APP_ID}.metainfo.xml @ONLY)

# The Help menu reads its texts from the working directory, so the launcher starts the
# program in the folder that holds them, and the manual pages name it. That folder is
# only known at install time: `cmake --install --prefix DIR` installs under DIR whatever
# prefix the build tree was configured with. Manual pages and the changelog go compressed, without name
# or time stamp, as Debian's are.
set(packageFiles ${PROJECT_BINARY_DIR}/package-files)
install(CODE "
    set(dataDir [[${CMAKE_INSTALL_DATADIR}]])
    if(NOT IS_ABSOLUTE \"\${dataDir}\")
        set(dataDir \"\${CMAKE_INSTALL_PREFIX}/\${dataDir}\")
    endif()
    set(TRELMARIS_HELP_DIR \"\${dataDir}/trelmaris\")
    set(PROJECT_VERSION [[${PROJECT_VERSION}]])
    set(TRELMARIS_RELEASE_DATE [[${TRELMARIS_RELEASE_DATE}]])
    configure_file([[${PROJECT_SOURCE_DIR}/assets/trelmaris.desktop.in]]
                   [[${packageFiles}/trelmaris.desktop]] @ONLY)
    foreach(page trelmaris.1 trelmaris-table.1 trelmaris-plot.1)
        configure_file(\"${PROJECT_SOURCE_DIR}/assets/man/\${page}.in\" \"${packageFiles}/\${page}\" @ONLY)
    endforeach()
    configure_file([[${changelog}]] [[${packageFiles}/changelog]] COPYONLY)
    foreach(file trelmaris.1 trelmaris-table.1 trelmaris-plot.1 changelog)
        execute_process(COMMAND gzip -9nf \"${packageFiles}/\${file}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
")

install(TARGETS trelmaris RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packageFiles}/trelmaris.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES assets/help.txt assets/info.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/trelmaris)
install(FILES ${packageFiles}/trelmaris.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY assets/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_BINARY_DIR}/${TRELMARIS_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES debian/copyright ${packageFiles}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README's plotting script, as a command: it draws the table tool's output and the
# grid's CSV.
install(PROGRAMS docs/plot_orbits.py DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME trelmaris-plot)
install(FILES ${packageFiles}/trelmaris-plot.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The table tool is installed when the build has it; its target may be defined anywhere
# in the tree, so the check waits until every CMakeLists.txt has been read.
function(trelmaris_install_table_tool)
    if(TARGET trelmaris-table)
        install(TARGETS trelmaris-table RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
        install(FILES ${packageFiles}/trelmaris-table.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL trelmaris_install_table_tool)

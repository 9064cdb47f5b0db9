# Installation and the Debian package.
include(GNUInstallDirs)

install(TARGETS trelmaris RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES assets/help.txt assets/info.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/trelmaris)
install(FILES assets/trelmaris.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)

# The Help menu reads its texts from the working directory, so the launcher starts the
# program in the folder that holds them. That folder is only known at install time: the
# package installs under /usr whatever prefix the build tree was configured with.
install(CODE "
    set(dataDir [[${CMAKE_INSTALL_DATADIR}]])
    if(NOT IS_ABSOLUTE \"\${dataDir}\")
        set(dataDir \"\${CMAKE_INSTALL_PREFIX}/\${dataDir}\")
    endif()
    set(TRELMARIS_HELP_DIR \"\${dataDir}/trelmaris\")
    configure_file([[${PROJECT_SOURCE_DIR}/assets/trelmaris.desktop.in]]
                   [[${PROJECT_BINARY_DIR}/trelmaris.desktop]] @ONLY)
")
install(FILES ${PROJECT_BINARY_DIR}/trelmaris.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trelmaris)
set(CPACK_PACKAGE_VENDOR "The project's contributors")
set(CPACK_PACKAGE_CONTACT "The project's contributors <trelmaris@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Animated simulation of the planets moving round the Sun")
set(CPACK_PACKAGE_DESCRIPTION
    "Tick the planets, choose a time step and press Start: the nine planets move round the\n"
    "Sun in one plane under Newtonian gravity, a grid counts the steps and shows each body's\n"
    "position and velocity, and the orbit view draws each planet's trace of its first revolution.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
# Debian versions carry the patch number that the project's version leaves off.
if("${PROJECT_VERSION_PATCH}" STREQUAL "")
    set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0)
else()
    set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
endif()
set(CPACK_STRIP_FILES ON)
# DESTDIR staging keeps CMAKE_INSTALL_PREFIX at /usr while the package is assembled, so
# the desktop entry names the folder the package really installs.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# The Debian package: the installation of /opt/orbilane, the menu entry, a
# postinst that makes the group "orbilane", the database folder it owns and an
# empty database when there is none (and no server is configured), and a
# postrm. Removing the package leaves Banco/ and the database as they are
# (they are not files of the package); purging it also removes servidor.conf
# and the engine's lock files, and still keeps the database and the group.
install(CODE "set(ORBILANE_MENU_WORK \"${CMAKE_CURRENT_BINARY_DIR}/menu-entry\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/install-menu-entry.cmake)

# What the installation holds, built before cpack installs it: without this
# (and with the install rules not depending on "all") cpack would first build
# every test and benchmark. `cmake --install` never builds; build first.
add_custom_target(orbilane_installation)
add_dependencies(orbilane_installation orbilane orbilane-createdb orbilane_manual orbilane_firebird_root)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
cmake_host_system_information(RESULT orbilane_jobs QUERY NUMBER_OF_LOGICAL_CORES)
# (Quoted for the command line, and once more for CPackConfig.cmake, which
# takes the value as it is between its own quotes.)
set(CPACK_INSTALL_COMMANDS
    "\\\"${CMAKE_COMMAND}\\\" --build \\\"${CMAKE_BINARY_DIR}\\\" --target orbilane_installation -j ${orbilane_jobs}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbilane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Equipe Orbilane <suporte@orbilane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Orbilane 2026 - Gestão de Tarefas")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/orbilane)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The executables without their debugging sections (the program shrinks from
# about 40 MB to about 1 MB).
set(CPACK_STRIP_FILES TRUE)
# The administrator's tools the manual uses for backups and repairs (gbak,
# isql-fb); apt installs them unless told not to.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-utils")
# What the program loads without linking it: the engine, the icons, the
# fonts, Qt's Portuguese texts and SVG support, and xdg-open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "firebird3.0-server-core, breeze-icon-theme-rcc, fonts-liberation2, fonts-noto-core, fonts-dejavu-core, qt6-translations-l10n, libqt6svg6, xdg-utils, adduser")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/postinst ${CMAKE_CURRENT_LIST_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)

# The Debian package: the installation of /opt/orbilane, the menu entry, and
# a postinst that makes the group "orbilane", the database folder it owns and
# an empty database when there is none. Removing the package leaves Banco/
# and the database as they are (they are not files of the package).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/orbilane.desktop DESTINATION /usr/share/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/orbilane.svg DESTINATION /usr/share/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbilane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Equipe Orbilane <suporte@orbilane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Orbilane 2026 - Gestão de Tarefas")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/orbilane)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program loads without linking it: the engine, the icons, the
# fonts, Qt's Portuguese texts and SVG support, and xdg-open.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "firebird3.0-server-core, breeze-icon-theme-rcc, fonts-liberation2, fonts-noto-core, fonts-dejavu-core, qt6-translations-l10n, libqt6svg6, xdg-utils, adduser")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)

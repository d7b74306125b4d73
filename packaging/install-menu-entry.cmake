# Run at install time: the menu entry and the icon. Installed at the default
# /opt/orbilane (and so in the package) they go where desktops look, under
# /usr/share; with another prefix they stay under PREFIX/share, and the entry
# names the icon by its path. Either way the entry runs the program installed.
# ORBILANE_MENU_WORK: a folder of the build for the entry written here.
get_filename_component(orbilane_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
if(orbilane_prefix STREQUAL "/opt/orbilane")
  set(orbilane_share /usr/share)
  set(orbilane_icon orbilane)
else()
  set(orbilane_share "${orbilane_prefix}/share")
  set(orbilane_icon "${orbilane_share}/icons/hicolor/scalable/apps/orbilane.svg")
endif()
set(ORBILANE_EXEC "${orbilane_prefix}/orbilane")
if(ORBILANE_EXEC MATCHES "[ \t\"]")
  message(FATAL_ERROR "The menu entry cannot name a program whose path has blanks or quotes: ${ORBILANE_EXEC}")
endif()
set(ORBILANE_ICON "${orbilane_icon}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/orbilane.desktop" "${ORBILANE_MENU_WORK}/orbilane.desktop" @ONLY)
file(INSTALL "${ORBILANE_MENU_WORK}/orbilane.desktop" DESTINATION "${orbilane_share}/applications")
file(INSTALL "${CMAKE_CURRENT_LIST_DIR}/orbilane.svg" DESTINATION "${orbilane_share}/icons/hicolor/scalable/apps")

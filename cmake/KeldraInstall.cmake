# What `cmake --install` puts where, and the .deb that CPack builds from it.
# The executables and libraries install themselves in their own directories.

install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/keldra)

# pkg-config file for the controller library, relative to its own location.
set(KELDRA_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH KELDRA_PC_TO_PREFIX /root/${KELDRA_PC_DIR} /root)
configure_file(${PROJECT_SOURCE_DIR}/packaging/tarvel.pc.in ${PROJECT_BINARY_DIR}/tarvel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tarvel.pc DESTINATION ${KELDRA_PC_DIR})

# Desktop integration: menu entry, icon and the project file type opened by the IDE.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/keldra.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/keldra.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/keldra-mime.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME keldra.xml)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keldra)
set(CPACK_PACKAGE_VENDOR "Keldra developers")
set(CPACK_PACKAGE_CONTACT "Keldra developers <dev@keldra.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "IDE, simulator and command-line client for TvBasic motion controllers")
set(CPACK_PACKAGE_INSTALL_DIRECTORY keldra)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libtarvel and libtvsyntax come with the package itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "shared-mime-info, desktop-file-utils")
# Refresh the MIME and desktop databases so that a .tvp opens in the IDE at once.
configure_file(${PROJECT_SOURCE_DIR}/packaging/postinst ${PROJECT_BINARY_DIR}/debian/postinst COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/postinst ${PROJECT_BINARY_DIR}/debian/postrm COPYONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${PROJECT_BINARY_DIR}/debian/postinst ${PROJECT_BINARY_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

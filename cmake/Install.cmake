# What `cmake --install` puts where, and the .deb that CPack makes of it.
#
# The master executable keeps its name Zolvaro.exe, which decides its role.
# The manual goes where the creator looks for it from an installed program
# (share/zolvaro/help beside bin), the example test beside it.
include(GNUInstallDirs)

install(TARGETS zolvaro zolvaro-build zolvaro-results RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/help/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zolvaro/help)
install(FILES ${PROJECT_SOURCE_DIR}/examples/physics.doc ${PROJECT_SOURCE_DIR}/examples/protocol.rtf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zolvaro/examples)
install(FILES ${PROJECT_SOURCE_DIR}/data/zolvaro.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/zolvaro.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The licences of the faces the programs carry.
install(FILES ${PROJECT_SOURCE_DIR}/data/fonts/LICENSE.Liberation
              ${PROJECT_SOURCE_DIR}/data/fonts/LICENSE.DejaVu
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/fonts)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zolvaro)
set(CPACK_PACKAGE_VENDOR "Zolvaro")
set(CPACK_PACKAGE_CONTACT "Zolvaro developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Making and taking tests")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# LibreOffice converts the teachers' documents (kept running through its Python
# bridge, python3-uno, when that is there); Qt's translations give the
# file dialog, the text boxes' menus and the standard buttons their Russian.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libreoffice-writer-nogui | libreoffice-writer, python3-uno, qt6-translations-l10n")
include(CPack)

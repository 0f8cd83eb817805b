# What `cmake --install` puts where, and the .deb that CPack makes of it.
#
# The master executable keeps its name Zolvaro.exe, which decides its role.
# The manual goes where the creator looks for it from an installed program
# (share/zolvaro/help beside bin), the example test beside it.
include(GNUInstallDirs)
# The package's documentation folder is /usr/share/doc/zolvaro.
set(CMAKE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/zolvaro)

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

# The package's copyright file and its changelog, where Debian's policy puts
# them (the changelog compressed as dh_compress does: no name, no time stamp).
set(ZOLVARO_PACKAGE_MAINTAINER "Zolvaro developers <developers@zolvaro.example>" CACHE STRING
    "The .deb's maintainer, as NAME <ADDRESS>")
if(NOT WIN32)
    find_program(ZOLVARO_GZIP gzip REQUIRED)
    set(zolvaro_changelog ${CMAKE_BINARY_DIR}/package/changelog)
    configure_file(${PROJECT_SOURCE_DIR}/data/changelog.in ${zolvaro_changelog} @ONLY)
    add_custom_command(OUTPUT ${zolvaro_changelog}.gz
        COMMAND ${ZOLVARO_GZIP} -9nf -k ${zolvaro_changelog}
        DEPENDS ${zolvaro_changelog}
        COMMENT "Compressing the package's changelog")
    add_custom_target(zolvaro_package_changelog ALL DEPENDS ${zolvaro_changelog}.gz)
    install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${zolvaro_changelog}.gz
            DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zolvaro)
set(CPACK_PACKAGE_VENDOR "Zolvaro")
set(CPACK_PACKAGE_CONTACT "${ZOLVARO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "making and taking tests")
set(CPACK_PACKAGE_DESCRIPTION
    "A teacher writes a test as an ordinary word-processor document: words in
square brackets mark the header, the description, the grading scale and
every question with its answer key and hint. Zolvaro turns the document
into a test program of its own, which pupils take one after another, by
mouse or by keyboard alone, within the attempts and the time set, each
ending with a grade, a filled protocol, a line in the testing journal and
a row in the class's results table.
.
The package holds the creator window (Zolvaro.exe), zolvaro-build, which
builds tests without a window, zolvaro-results, which makes one report of a
class's results tables, the teachers' manual and an example test.
LibreOffice converts the teachers' documents.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# LibreOffice converts the teachers' documents (kept running through its Python
# bridge, python3-uno, when that is there); Qt's translations give the
# file dialog, the text boxes' menus and the standard buttons their Russian.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libreoffice-writer-nogui | libreoffice-writer, python3-uno, qt6-translations-l10n")
include(CPack)

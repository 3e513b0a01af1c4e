# What `cmake --install` puts on a machine, and the Debian package made from it
# (`cmake --build build --target package` writes build/vajh_<version>_<arch>.deb).
include(GNUInstallDirs)

install(TARGETS vajh vajh-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The printing module, found by the program in lib/vajh beside its bin folder.
install(TARGETS vajh_printing LIBRARY DESTINATION lib/vajh)

# The report templates are compiled into the program; these copies are for an agency that adapts a
# document: a same-named file in the working folder is used in place of the built-in one.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/reports/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vajh/reports
        FILES_MATCHING PATTERN "*.json" PATTERN "README.md")

install(FILES ${PROJECT_SOURCE_DIR}/dist/vajh.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/vajh.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/guide-fa.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/pictures DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vajh)
set(CPACK_PACKAGE_VENDOR "vajh")
set(CPACK_PACKAGE_CONTACT "vajh maintainers <vajh@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY vajh)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/vajh")
# The libraries the executables link are found by dpkg-shlibdeps; what is loaded at run time
# (the SQLite driver, the platform plugins, libcrypto and libmdb opened on first use) and the faces the
# documents are set in are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-qpa-plugins, libssl3, libmdb3, fonts-noto-core, fonts-farsiweb")
# Qt's own texts in Persian (message-box buttons, edit menus, the print dialog); without it they are English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)

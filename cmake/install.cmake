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
# What the agency's IT support and administrator read: the store, backups, settings, the verbs.
install(FILES ${PROJECT_SOURCE_DIR}/docs/administration.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/dist/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/guide-fa.md ${PROJECT_SOURCE_DIR}/docs/admin-fa.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/pictures DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Compressed as Debian wants them (gzip -9n: the same bytes on every build).
function(vajh_gzip_file source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9 -n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()

set(vajh_dist_build ${PROJECT_BINARY_DIR}/dist)
file(MAKE_DIRECTORY ${vajh_dist_build})
vajh_gzip_file(${PROJECT_SOURCE_DIR}/dist/changelog ${vajh_dist_build}/changelog.gz)
set(vajh_dist_files ${vajh_dist_build}/changelog.gz)
install(FILES ${vajh_dist_build}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual pages are made from the programs' own --help and --version, so they run here: not when
# cross-building (the Windows build has no manual pages).
find_program(VAJH_HELP2MAN help2man)
if(VAJH_HELP2MAN AND NOT CMAKE_CROSSCOMPILING)
  set(vajh_man_names
    "vajh=prepare requests for money from the provincial treasury"
    "vajh-tool=work on vajh's store from the command line")
  foreach(entry IN LISTS vajh_man_names)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 program)
    list(GET parts 1 name)
    add_custom_command(OUTPUT ${vajh_dist_build}/${program}.1
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              ${VAJH_HELP2MAN} --no-info --section=1 --name=${name} --version-string=${PROJECT_VERSION}
              --output=${vajh_dist_build}/${program}.1 $<TARGET_FILE:${program}>
      DEPENDS ${program} VERBATIM)
    vajh_gzip_file(${vajh_dist_build}/${program}.1 ${vajh_dist_build}/${program}.1.gz)
    list(APPEND vajh_dist_files ${vajh_dist_build}/${program}.1.gz)
    install(FILES ${vajh_dist_build}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
else()
  message(STATUS "help2man not found (or cross-building): no manual pages")
endif()
add_custom_target(vajh_dist_files ALL DEPENDS ${vajh_dist_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vajh)
set(CPACK_PACKAGE_VENDOR "vajh")
set(CPACK_PACKAGE_CONTACT "vajh maintainers <vajh@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION [=[vajh is the program with which the clerk of a government agency prepares its
requests for money from the provincial treasury, in Persian and right to left:
credit sources, projects, the agency's fixed information, fund requests numbered
per fiscal year, the printed request letter with its total in Persian words,
the absorption report, and the encrypted transfer files a separate sending
program delivers. Every list document can be saved as an Excel workbook.

The agency's data stay in one store beside the program's working folder (an
SQLite file, or a PostgreSQL server shared by several clerks), with daily
backups and a support log. The package also holds vajh-tool, which works on
the same store from the command line: backups and restores, moving in from the
old program's Access file, documents as PDF or Excel, transfer files.]=])
set(CPACK_PACKAGE_INSTALL_DIRECTORY vajh)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/vajh")
# The libraries the executables link are found by dpkg-shlibdeps; what is loaded at run time (Qt's
# SQLite driver, and libcrypto, libmdb and libxlsxwriter, opened on first use) and the faces the
# documents are set in are named here. The window system's plugins come with libqt6gui6, which the
# programs link. The PostgreSQL driver is only needed for a shared store on a server.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libssl3, libmdb3, libxlsxwriter4, fonts-noto-core, fonts-farsiweb")
# Qt's own texts in Persian (message-box buttons, edit menus, the print dialog); without it they are
# English. The PostgreSQL driver only for a shared store on a server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, libqt6sql6-psql")
include(CPack)

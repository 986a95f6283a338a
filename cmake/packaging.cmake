# What `cmake --install` puts where, and how CPack packs it: a zip for Windows, a .deb for
# Linux. Every program named in ZELMAR_PROGRAMS ships, each with its manual page on Linux.
# scripts/release.sh drives it.

include(GNUInstallDirs)

# Debian package names allow no capitals or underscores; the programs keep their names.
set(ZELMAR_DEB_PACKAGE zelmar-decruncher)
set(ZELMAR_PACKAGE_SUMMARY "unpacker, packer and lister for Zelmar game-data archives (.pod)")
set(ZELMAR_PACKAGE_MAINTAINER "The Zelmar_decruncher authors <authors@zelmar-decruncher.invalid>")
set(ZELMAR_PACKAGING_DIR ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# Text files for Windows readers: CR LF line ends and a name Notepad opens.
function(zelmar_install_windows_text source target)
  set(copy ${ZELMAR_PACKAGING_DIR}/${target})
  file(READ ${CMAKE_CURRENT_SOURCE_DIR}/${source} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${copy} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  install(FILES ${copy} DESTINATION .)
endfunction()

# gzip -n -9: no name or time stored, as Debian wants its manual pages and changelogs.
function(zelmar_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -n -9 -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()

function(zelmar_install_linux_files)
  set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${ZELMAR_DEB_PACKAGE})
  set(outputs)
  foreach(program IN LISTS ZELMAR_PROGRAMS)
    set(page ${ZELMAR_PACKAGING_DIR}/${program}.1)
    configure_file(docs/${program}.1.in ${page} @ONLY)
    zelmar_gzip(${page} ${page}.gz)
    list(APPEND outputs ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  # A native package's changelog, dated by the source (SOURCE_DATE_EPOCH when set).
  string(TIMESTAMP ZELMAR_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  configure_file(cmake/changelog.in ${ZELMAR_PACKAGING_DIR}/changelog @ONLY)
  zelmar_gzip(${ZELMAR_PACKAGING_DIR}/changelog ${ZELMAR_PACKAGING_DIR}/changelog.gz)
  list(APPEND outputs ${ZELMAR_PACKAGING_DIR}/changelog.gz)
  add_custom_target(zelmar_packaging_files ALL DEPENDS ${outputs})
  # Whatever build made the programs made what is installed with them, so `cmake --install`
  # works after a build of the programs alone (scripts/demo.sh builds just those).
  foreach(program IN LISTS ZELMAR_PROGRAMS)
    add_dependencies(${program} zelmar_packaging_files)
  endforeach()
  install(FILES ${ZELMAR_PACKAGING_DIR}/changelog.gz DESTINATION ${docdir})
  install(FILES LICENSE DESTINATION ${docdir} RENAME copyright)
  install(FILES README.md DESTINATION ${docdir})
endfunction()

if(WIN32)
  install(TARGETS ${ZELMAR_PROGRAMS} RUNTIME DESTINATION .)
  zelmar_install_windows_text(docs/windows-guide.txt README.txt)
  zelmar_install_windows_text(LICENSE LICENSE.txt)
else()
  install(TARGETS ${ZELMAR_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  zelmar_install_linux_files()
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The Zelmar_decruncher authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${ZELMAR_PACKAGE_SUMMARY})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/packages)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
  set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_PACKAGE_NAME ${ZELMAR_DEB_PACKAGE})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZELMAR_PACKAGE_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Lines of the extended description, under 80 columns each.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"POD archives are the flat, uncompressed containers of the Zelmar games' data.
Zelmar_decruncher writes every stored file byte for byte into
data/<archive base name>/ next to the archive and refuses stored names that
would lead out of that folder; Zelmar_cruncher packs a folder into an archive,
the same folder always into the same bytes; Zelmar_lister lists an archive and
tells what unpacking it would do, writing nothing. Each program's exit status
tells success from each kind of failure.")
endif()
include(CPack)

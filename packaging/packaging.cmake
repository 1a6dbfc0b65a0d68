# Installing like a desktop program, and the Debian package (cpack -G DEB, or the package
# target). Included at the end of the top-level CMakeLists.txt, so paths are the project's.

include(GNUInstallDirs)

set(packaging_dir "${PROJECT_SOURCE_DIR}/packaging")
set(packaging_out "${PROJECT_BINARY_DIR}/packaging")

# Directories the install creates get 0755 whatever the umask, as Debian wants.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Hicolor icons, drawn from the scene catalogue by our own tool at build time.
if(TARGET calventirasto_snapshot)
  add_subdirectory(tools/icon)
endif()

install(FILES "${packaging_dir}/calventirasto.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

# Manual pages and the changelog, compressed as Debian wants: -n keeps the name and time out, so
# the same sources give the same bytes.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(compressed_files)
foreach(source IN ITEMS calventirasto.1 calventirasto-snapshot.1 changelog)
  set(copy "${packaging_out}/${source}")
  add_custom_command(
    OUTPUT "${copy}.gz"
    COMMAND "${CMAKE_COMMAND}" -E copy "${packaging_dir}/${source}" "${copy}"
    COMMAND "${GZIP_EXECUTABLE}" -9nf "${copy}"
    DEPENDS "${packaging_dir}/${source}"
    COMMENT "Compressing ${source}"
    VERBATIM)
  list(APPEND compressed_files "${copy}.gz")
endforeach()
add_custom_target(calventirasto_compressed_docs ALL DEPENDS ${compressed_files})
install(FILES "${packaging_out}/calventirasto.1.gz" "${packaging_out}/calventirasto-snapshot.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# Documentation: the README, the font's licence, the package's copyright and changelog.
set(terminus_license "${PROJECT_SOURCE_DIR}/tools/font/LICENSE-Terminus.txt")
file(READ "${terminus_license}" TERMINUS_LICENSE_TEXT)
configure_file("${packaging_dir}/copyright.in" "${packaging_out}/copyright" @ONLY)
set(doc_files "${terminus_license}" "${packaging_out}/copyright" "${packaging_out}/changelog.gz")
if(EXISTS "${PROJECT_SOURCE_DIR}/README.md")
  list(APPEND doc_files "${PROJECT_SOURCE_DIR}/README.md")
endif()
install(FILES ${doc_files} DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The Debian package: calventirasto_<version>_<arch>.deb, dependencies from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME calventirasto)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Calventirasto developers <calventirasto@calventirasto.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of the Big Dipper's stars in three dimensions")
set(CPACK_PACKAGE_DESCRIPTION_FILE "${packaging_dir}/description.txt")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

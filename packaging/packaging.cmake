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
  add_subdirectory(tools/iconfiles)
endif()

# The desktop entry and the AppStream metainfo share one reverse-DNS id, so software centres
# match them; the icon keeps the program's own name.
set(app_id ${CALVENTIRASTO_APP_ID})
install(FILES "${packaging_dir}/${app_id}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
configure_file("${packaging_dir}/${app_id}.metainfo.xml.in" "${packaging_out}/${app_id}.metainfo.xml" @ONLY)
install(FILES "${packaging_out}/${app_id}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The licence texts in the copyright file's format: each line indented, blank lines as " .".
function(copyright_license_text variable file first_words)
  file(READ "${file}" text)
  string(FIND "${text}" "${first_words}" start)
  if(start LESS 0)
    message(FATAL_ERROR "${file} does not hold '${first_words}'")
  endif()
  string(SUBSTRING "${text}" ${start} -1 text)
  string(STRIP "${text}" text)
  string(REGEX REPLACE "[ \t]+\n" "\n" text "${text}")
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text " ${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
copyright_license_text(EXPAT_LICENSE_TEXT "${PROJECT_SOURCE_DIR}/LICENSE" "Permission is hereby granted")
copyright_license_text(OFL_LICENSE_TEXT "${PROJECT_SOURCE_DIR}/tools/font/LICENSE-Terminus.txt"
                       "Terminus Font is licensed")
configure_file("${packaging_dir}/copyright.in" "${packaging_out}/copyright" @ONLY)

# Manual pages, the changelog and the longer documents, with the version from project() filled
# in where they name it, and compressed as Debian wants: -n keeps the name and time out, so the
# same sources give the same bytes.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
foreach(template IN ITEMS calventirasto.1 calventirasto-snapshot.1 changelog)
  configure_file("${packaging_dir}/${template}.in" "${packaging_out}/${template}" @ONLY)
endforeach()
# The package's README is the user's (running, keys, files, statuses), not the repository's.
configure_file("${packaging_dir}/README.user.md" "${packaging_out}/README.md" @ONLY)
set(compressed_files)
foreach(source IN ITEMS "${packaging_out}/calventirasto.1" "${packaging_out}/calventirasto-snapshot.1"
                        "${packaging_out}/changelog" "${packaging_out}/README.md")
  get_filename_component(name "${source}" NAME)
  set(compressed "${packaging_out}/compressed/${name}.gz")
  add_custom_command(
    OUTPUT "${compressed}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${packaging_out}/compressed/${name}"
    COMMAND "${GZIP_EXECUTABLE}" -9nf "${packaging_out}/compressed/${name}"
    DEPENDS "${source}"
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND compressed_files "${compressed}")
endforeach()
add_custom_target(calventirasto_compressed_docs ALL DEPENDS ${compressed_files})
install(FILES "${packaging_out}/compressed/calventirasto.1.gz" "${packaging_out}/compressed/calventirasto-snapshot.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# Documentation: the user's README, the package's copyright (which holds both licences) and changelog.
install(FILES "${packaging_out}/copyright" "${packaging_out}/compressed/changelog.gz"
              "${packaging_out}/compressed/README.md.gz"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# A stripped install (CPack's) also drops the sections Debian's own packages go without: the
# compilers' notes, and the symbols a program needs no more once linked.
find_program(STRIP_EXECUTABLE NAMES "${CMAKE_STRIP}" strip REQUIRED)
foreach(program IN ITEMS calventirasto calventirasto-snapshot)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      set(program \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
      if(EXISTS \"\${program}\")
        execute_process(COMMAND \"${STRIP_EXECUTABLE}\" --strip-unneeded --remove-section=.comment
                                --remove-section=.note \"\${program}\" COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endif()")
endforeach()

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
# On Wayland the window is a GLES2 texture (EGL), in a frame drawn by libdecor's plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo, libegl1, libgles2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Reproducible by default: the dates in the package (its ar, tar and gzip headers) are the last
# commit's time, read when cpack runs, unless SOURCE_DATE_EPOCH is set; two clones in two
# folders then give the same bytes.
configure_file("${packaging_dir}/source_date.cmake.in" "${packaging_out}/source_date.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${packaging_out}/source_date.cmake")
include(CPack)

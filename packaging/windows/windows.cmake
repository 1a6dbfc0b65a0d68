# The Windows programs: the viewer a windowed program (no console opens from the Start menu)
# started through SDL2main, both programs with the UTF-8 code page in their manifest and the
# dipper icon among their resources.

set(windows_folder ${CMAKE_CURRENT_LIST_DIR})
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The icon file from the icons the build draws, its sizes as Windows uses them.
set(icon_file ${PROJECT_BINARY_DIR}/windows/calventirasto.ico)
set(icon_sizes 16 32 48 256)
set(icon_pngs)
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_pngs ${PROJECT_BINARY_DIR}/tools/iconfiles/hicolor/${size}x${size}/apps/calventirasto.png)
endforeach()
add_custom_command(
  OUTPUT ${icon_file}
  COMMAND ${Python3_EXECUTABLE} ${windows_folder}/make_ico.py ${icon_file} ${icon_pngs}
  DEPENDS ${windows_folder}/make_ico.py calventirasto_icons
  COMMENT "Putting the icons into calventirasto.ico"
  VERBATIM)
add_custom_target(calventirasto_windows_icon DEPENDS ${icon_file})

foreach(program calventirasto calventirasto-snapshot)
  if(NOT TARGET ${program})
    continue()
  endif()
  set(resources ${PROJECT_BINARY_DIR}/windows/${program}.rc)
  set(MANIFEST ${windows_folder}/utf8.manifest)
  set(ICON ${icon_file})
  configure_file(${windows_folder}/program.rc.in ${resources} @ONLY)
  target_sources(${program} PRIVATE ${resources})
  set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS "${icon_file};${MANIFEST}")
  add_dependencies(${program} calventirasto_windows_icon)
endforeach()

if(TARGET calventirasto)
  find_package(SDL2 REQUIRED)
  set_target_properties(calventirasto PROPERTIES WIN32_EXECUTABLE ON)
  target_link_libraries(calventirasto PRIVATE SDL2::SDL2main shell32 ole32 uuid)
endif()

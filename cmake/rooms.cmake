# A room of src/ is one library. Its headers are reached as "<room>/name.h" through an include
# folder that holds that room alone, and a target sees that folder only when it links the
# room: an include that runs against the link graph fails to build.
#   calventirasto_room(NAME [SOURCES file.cpp...] [LINKS target...])
function(calventirasto_room room)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  set(include_root "${CMAKE_CURRENT_BINARY_DIR}/rooms/${room}")
  file(MAKE_DIRECTORY "${include_root}")
  if(NOT IS_SYMLINK "${include_root}/${room}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${room}" "${include_root}/${room}" SYMBOLIC)
  endif()
  set(target calventirasto_${room})
  if(arg_SOURCES)
    list(TRANSFORM arg_SOURCES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/${room}/")
    add_library(${target} STATIC ${arg_SOURCES})
    target_include_directories(${target} PUBLIC "${include_root}")
    target_link_libraries(${target} PUBLIC ${arg_LINKS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${include_root}")
    target_link_libraries(${target} INTERFACE ${arg_LINKS})
  endif()
endfunction()

# The headers of some rooms for a target that compiles against them without linking them: the
# font table below the display services, a build tool made before the rooms' libraries, a
# module that compiles one room's source itself. Through a folder of the target's own that
# holds those rooms alone, never the whole of src/.
#   calventirasto_room_headers(TARGET room...)
function(calventirasto_room_headers target)
  get_filename_component(rooms_dir "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src" ABSOLUTE)
  set(include_root "${CMAKE_CURRENT_BINARY_DIR}/room_headers/${target}")
  file(MAKE_DIRECTORY "${include_root}")
  foreach(room IN LISTS ARGN)
    if(NOT IS_DIRECTORY "${rooms_dir}/${room}")
      message(FATAL_ERROR "calventirasto_room_headers: src/${room} is no room")
    endif()
    if(NOT IS_SYMLINK "${include_root}/${room}")
      file(CREATE_LINK "${rooms_dir}/${room}" "${include_root}/${room}" SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE "${include_root}")
endfunction()

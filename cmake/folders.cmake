# One static library per folder of src/, linked only to the folders below it. Each library
# compiles against an include root of its own that holds the headers of its folder and of the
# folders below it, and nothing else: an include that points up, or sideways into a folder not
# below, is a missing file and fails the build.
#
#   bliv_folder(<folder> [BELOW <folder>...] [LINK <target>...] [SOURCES <file>...]
#               [PARTS <subfolder>...])
#
# PARTS are subfolders that belong to the folder's library rather than being folders of their
# own (ui/graphics, the toolkit's thin interface onto the raster).
#
# The target is bliv_<folder> with "/" as "_" (circuit/desktop: bliv_circuit_desktop).

function(bliv_folder_target folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} bliv_${name} PARENT_SCOPE)
endfunction()

function(bliv_folder folder)
  cmake_parse_arguments(ARG "" "" "BELOW;LINK;SOURCES;PARTS" ${ARGN})
  bliv_folder_target("${folder}" target)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${folder}/main.cpp)  # an executable's
  add_library(${target} STATIC ${sources} ${ARG_SOURCES})

  set(visible ${folder})
  foreach(part ${ARG_PARTS})
    list(APPEND visible ${folder}/${part})
  endforeach()
  foreach(below ${ARG_BELOW})
    bliv_folder_target("${below}" below_target)
    get_property(below_visible TARGET ${below_target} PROPERTY BLIV_VISIBLE_FOLDERS)
    list(APPEND visible ${below_visible})
    target_link_libraries(${target} PUBLIC ${below_target})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(TARGET ${target} PROPERTY BLIV_VISIBLE_FOLDERS ${visible})
  if(ARG_LINK)
    target_link_libraries(${target} PUBLIC ${ARG_LINK})
  endif()

  # The include root: a link to every header of the visible folders (not their subfolders,
  # which are folders of their own).
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(v ${visible})
    file(MAKE_DIRECTORY ${root}/${v})
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${v}/*.h)
    foreach(header ${headers})
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${v}/${name} SYMBOLIC)
    endforeach()
  endforeach()
  # PUBLIC: a library above sees a superset of these folders anyway.
  target_include_directories(${target} PUBLIC ${root})
endfunction()

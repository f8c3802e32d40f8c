# The program's libraries stand in layers: each folder one static library, which links only the
# layers below it. exterior_angles_layer() names a folder's library as one of them; the layout test
# (tests/layout) checks every include of the folder against the libraries it links, and the page's
# font cut and the catalogue's update read the interface's texts from the layers' own sources.

set_property(GLOBAL PROPERTY EXTERIOR_ANGLES_LAYERS)

function(exterior_angles_layer target)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE project_warnings)
  set_property(GLOBAL APPEND PROPERTY EXTERIOR_ANGLES_LAYERS ${target})
endfunction()

# The sources of the libraries `ARGN` whose names match `pattern` (a regular expression), with their
# absolute paths.
function(exterior_angles_layer_sources out pattern)
  set(result)
  foreach(layer IN LISTS ARGN)
    if(NOT TARGET ${layer})
      continue()  # the other platform's side
    endif()
    get_target_property(folder ${layer} SOURCE_DIR)
    get_target_property(sources ${layer} SOURCES)
    foreach(source IN LISTS sources)
      if(source MATCHES "${pattern}" AND NOT source MATCHES "^\\$<")
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
        # What the build made (resources, moc) is not the interface's text.
        string(FIND "${path}" "${PROJECT_BINARY_DIR}/" in_build)
        if(NOT in_build EQUAL 0)
          list(APPEND result ${path})
        endif()
      endif()
    endforeach()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Every layer below `target`, however far down, by library name.
function(exterior_angles_layers_below out target)
  get_property(layers GLOBAL PROPERTY EXTERIOR_ANGLES_LAYERS)
  set(below)
  set(open ${target})
  while(open)
    list(POP_FRONT open next)
    get_target_property(links ${next} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(TARGET ${link})
        get_target_property(aliased ${link} ALIASED_TARGET)
        if(aliased)
          set(link ${aliased})
        endif()
      endif()
      if(link IN_LIST layers AND NOT link IN_LIST below)
        list(APPEND below ${link})
        list(APPEND open ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${below} PARENT_SCOPE)
endfunction()

# Writes `file`: one line a layer, its folder (relative to the source tree), a colon and the folders
# of the layers below it. The platform's two sides (ui/desktop, ui/browser) stand in the same place,
# whichever is built: the one not built is written as the other, and where one may be included the
# other may be too (app/ holds the start of each).
function(exterior_angles_write_layers file)
  get_property(layers GLOBAL PROPERTY EXTERIOR_ANGLES_LAYERS)
  set(sides ui/desktop ui/browser)
  set(lines)
  set(side_line)
  foreach(layer IN LISTS layers)
    get_target_property(folder ${layer} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
    exterior_angles_layers_below(below ${layer})
    set(folders)
    foreach(lower IN LISTS below)
      get_target_property(lower_folder ${lower} SOURCE_DIR)
      file(RELATIVE_PATH lower_folder ${PROJECT_SOURCE_DIR} ${lower_folder})
      list(APPEND folders ${lower_folder})
      if(lower_folder IN_LIST sides)
        list(APPEND folders ${sides})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES folders)
    list(JOIN folders " " folders)
    string(APPEND lines "${folder}: ${folders}\n")
    if(folder IN_LIST sides)
      set(side_line "${folders}")
      set(built_side ${folder})
    endif()
  endforeach()
  if(built_side)
    list(REMOVE_ITEM sides ${built_side})
    string(APPEND lines "${sides}: ${side_line}\n")
  endif()
  file(WRITE ${file} "${lines}")
endfunction()

# A command that writes `file`: every character the interface's sources spell out (the .cpp files
# of the interface's layers and of the program, and any further sources `ARGN`), with the printable
# ASCII and the kana (web/interface-characters.py). The page's faces are cut to it.
function(exterior_angles_interface_characters file)
  find_program(PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  exterior_angles_layer_sources(sources "\\.cpp$" ${EXTERIOR_ANGLES_INTERFACE_LAYERS} app_start exterior-angles)
  set(further ${ARGN})
  list(FILTER further INCLUDE REGEX "\\.cpp$")
  list(APPEND sources ${further})
  set(script ${PROJECT_SOURCE_DIR}/web/interface-characters.py)
  add_custom_command(OUTPUT ${file}
    COMMAND ${PYTHON3} ${script} ${file} ${sources}
    DEPENDS ${script} ${sources}
    COMMENT "Collecting the interface's characters" VERBATIM)
endfunction()

# quillet_add_library(<folder> SOURCES <file>... [DEPENDS <library>...] [PRIVATE_DEPENDS <library>...])
# The static library quillet_<folder>, built from the sources of that folder. Code names a header by
# its folder ("store/ChecksumList.h"), and a library sees only its own folder and those of the
# libraries it depends on: each publishes an include root of its own that holds nothing but a link
# to its folder. A header of a library that is not a dependency is not found, so an include that
# points the wrong way fails the build.
function(quillet_add_library folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  set(target quillet_${folder})
  add_library(${target} STATIC ${ARG_SOURCES})
  quillet_publish_folder(${target} ${folder} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target}
    PUBLIC ${ARG_DEPENDS} quillet_sanitize
    PRIVATE ${ARG_PRIVATE_DEPENDS} quillet_warnings)
endfunction()

# quillet_publish_folder(<target> <name> <folder>)
# Makes <folder> reachable as "<name>/..." from the target and from whatever links it, and nothing
# beside it.
function(quillet_publish_folder target name folder)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

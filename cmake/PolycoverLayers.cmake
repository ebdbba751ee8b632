# The subsystem folders under src/, lowest first, and what each may use.
# A folder includes only folders listed as its dependencies; there are no cycles.
set(POLYCOVER_LAYERS geometry parallel geos output problem regionio certify voronoi clipping circles optimizer penalty search api app)

set(POLYCOVER_DEPS_geometry "")
# The threads one run shares its work among.
set(POLYCOVER_DEPS_parallel "")
set(POLYCOVER_DEPS_geos geometry)
# What the runs put out, and the clock that times it: the result files, the
# pacing of reported lines.
set(POLYCOVER_DEPS_output geometry)
set(POLYCOVER_DEPS_problem geometry geos output)
# The region readers of every format, and the frames and maps of a region.
set(POLYCOVER_DEPS_regionio geometry geos problem)
set(POLYCOVER_DEPS_certify geometry geos output problem)
set(POLYCOVER_DEPS_voronoi geometry parallel)
set(POLYCOVER_DEPS_clipping geometry parallel geos problem)
set(POLYCOVER_DEPS_circles geometry parallel geos problem clipping)
set(POLYCOVER_DEPS_optimizer "")
set(POLYCOVER_DEPS_penalty geometry parallel geos problem voronoi clipping circles optimizer)
set(POLYCOVER_DEPS_search geometry parallel geos output problem certify voronoi clipping circles optimizer penalty)
set(POLYCOVER_DEPS_api geometry parallel geos output problem certify voronoi clipping circles optimizer penalty search regionio)
# The command-line program sees the solver only through the public header
# include/polycover/polycover.h, as any user of the library does.
set(POLYCOVER_DEPS_app "")
set(POLYCOVER_PUBLIC_API_USERS app)
# The region readers speak in the public header's format and error types,
# so that a caller sees the very ones they use; the header needs nothing of
# the project, so a lower layer may include it for its types.
set(POLYCOVER_PUBLIC_TYPE_USERS regionio)

# polycover_layer_objects(<out-var> <layer>): the object files of a layer and
# of every layer it depends on.
function(polycover_layer_objects out layer)
  set(result "")
  foreach(dep IN LISTS POLYCOVER_DEPS_${layer} ITEMS ${layer})
    if(TARGET pc_${dep})
      list(APPEND result $<TARGET_OBJECTS:pc_${dep}>)
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# polycover_check_layer_includes(<source-dir> <include-dir>): fails the
# configuration when a file of a layer includes a header of a folder that is
# not among its dependencies, or when the public header includes any header
# of the project, so that the layers cannot be crossed unnoticed.
function(polycover_check_layer_includes source_dir include_dir)
  foreach(layer IN LISTS POLYCOVER_LAYERS)
    set(allowed ${layer} ${POLYCOVER_DEPS_${layer}})
    if(layer STREQUAL "api" OR layer IN_LIST POLYCOVER_PUBLIC_API_USERS OR layer IN_LIST POLYCOVER_PUBLIC_TYPE_USERS)
      list(APPEND allowed polycover)
    endif()
    file(GLOB files ${source_dir}/${layer}/*.h ${source_dir}/${layer}/*.cpp)
    foreach(file IN LISTS files)
      file(STRINGS ${file} includes REGEX "^#include [<\"][^/\">]+/")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include [<\"]([^/\">]+)/.*" "\\1" folder "${line}")
        if((folder IN_LIST POLYCOVER_LAYERS OR folder STREQUAL "polycover") AND NOT folder IN_LIST allowed)
          message(FATAL_ERROR "${file}: the ${layer} layer may not include ${folder}/ headers (${line})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  file(STRINGS ${include_dir}/polycover/polycover.h includes REGEX "^#include \"")
  if(includes)
    message(FATAL_ERROR "include/polycover/polycover.h must include standard headers only: ${includes}")
  endif()
endfunction()

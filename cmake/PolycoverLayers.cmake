# The subsystem folders under src/, lowest first, and what each may use.
# A folder includes only folders listed as its dependencies; there are no cycles.
set(POLYCOVER_LAYERS geometry geos problem certify voronoi clipping circles optimizer penalty search regionio api app)

set(POLYCOVER_DEPS_geometry "")
set(POLYCOVER_DEPS_geos geometry)
set(POLYCOVER_DEPS_problem geometry geos)
set(POLYCOVER_DEPS_certify geometry geos problem)
set(POLYCOVER_DEPS_voronoi geometry)
set(POLYCOVER_DEPS_clipping geometry geos problem)
set(POLYCOVER_DEPS_circles geometry geos problem clipping)
set(POLYCOVER_DEPS_optimizer "")
set(POLYCOVER_DEPS_penalty geometry geos problem voronoi clipping circles optimizer)
set(POLYCOVER_DEPS_search geometry geos problem certify voronoi clipping circles optimizer penalty)
set(POLYCOVER_DEPS_regionio geometry geos problem)
set(POLYCOVER_DEPS_api geometry geos problem certify voronoi clipping circles optimizer penalty search)
set(POLYCOVER_DEPS_app geometry geos problem certify voronoi clipping circles optimizer penalty search regionio api)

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

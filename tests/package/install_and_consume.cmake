# cmake -DBUILD_DIR=... -DCONSUMER_DIR=... -DWORK=... [-DPYTHON=... -DPYTHON_DIR=...] -P install_and_consume.cmake
# Installs the build into a fresh prefix, then configures, builds and runs a
# project that finds it with find_package(polycover); with PYTHON, imports
# the Python package from PREFIX/PYTHON_DIR, stubs included, and covers with it.
file(REMOVE_RECURSE ${WORK})
function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGV}\n${out}\n${err}")
  endif()
  message(STATUS "${out}")
endfunction()
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix)
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK}/build -G Ninja -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_PREFIX_PATH=${WORK}/prefix)
run(${CMAKE_COMMAND} --build ${WORK}/build)
run(${WORK}/build/consumer)
if(DEFINED PYTHON)
  set(package ${WORK}/prefix/${PYTHON_DIR}/polycover)
  foreach(file __init__.py __init__.pyi py.typed)
    if(NOT EXISTS ${package}/${file})
      message(FATAL_ERROR "the installed Python package has no ${file}")
    endif()
  endforeach()
  run(${CMAKE_COMMAND} -E env PYTHONPATH=${WORK}/prefix/${PYTHON_DIR} ${PYTHON} -c
      "import polycover; r = polycover.cover([(0, 0), (1, 0), (0, 1)], 2, runs=1, cycles=0, seed=1); assert polycover.verify([(0, 0), (1, 0), (0, 1)], r.centres, r.radius); assert polycover.__file__.startswith('${package}')")
endif()

# The consumer of examples/api/ against an installed copy: the build tree
# installed into a fresh prefix, the consumer configured with only that prefix
# to find quorrel in, built, and both of its programs run.
#   cmake -DBUILD=<build tree> -DSOURCE=<source tree> -DWORK=<scratch folder>
#         -DLIBDIR=<lib> -DGENERATOR=<generator> -DCXX=<compiler> -P installedexample.cmake
file(REMOVE_RECURSE ${WORK})

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run("install" ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix)
foreach(file include/quorrel/quorrel.h ${LIBDIR}/libquorrel.a
    ${LIBDIR}/cmake/quorrel/quorrelConfig.cmake ${LIBDIR}/cmake/quorrel/quorrelConfigVersion.cmake)
  if(NOT EXISTS ${WORK}/prefix/${file})
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()
run("configure" ${CMAKE_COMMAND} -S ${SOURCE}/examples/api -B ${WORK}/build -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH=${WORK}/prefix
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run("build" ${CMAKE_COMMAND} --build ${WORK}/build)

run("inmemory" ${WORK}/build/inmemory)
message("${out}")
foreach(line "status optimal" "certificate holds" "inspect  starts at 15")
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "inmemory does not say \"${line}\"")
  endif()
endforeach()
# The NPV and iteration count that quorrel-tool solve gives the same file.
run("readfile" ${WORK}/build/readfile ${SOURCE}/examples/D1.gpr)
message("${out}")
if(NOT out STREQUAL "10 activities, npv 112.1913621, 2 iterations, certificate holds\n")
  message(FATAL_ERROR "readfile gives another result for examples/D1.gpr")
endif()

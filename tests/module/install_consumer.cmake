# Installs the build tree into a fresh prefix, then builds and runs a tiny consumer against it twice:
# through find_package(Beamweaver) and through pkg-config. Arguments: BUILD_DIR, SOURCE_DIR, WORK_DIR,
# CXX, CXX_FLAGS (the sanitizer flags the library was built with, which its consumers need too).
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nfailed (${status}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

# The refusal's reason comes from inside the library, so it shows that the program reads the error
# information the library left. sqrt(2) / 0.01 = 141.4: 142 points on the diagonal, with the
# pre-blanking, start-asymmetry and post-blanking points 145.
set(expected_output "put_Begin refused: Begin object is null\npoints 145\n")
function(expect_points program)
  run(${program})
  if(NOT output STREQUAL expected_output)
    message(FATAL_ERROR "${program} printed '${output}', not '${expected_output}'")
  endif()
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(installed lib/libbeamweaver.so lib/libbw_platform.a bin/beamweaver include/beamweaver/server.h
        include/platform/class_factory.h lib/cmake/Beamweaver/BeamweaverConfig.cmake lib/pkgconfig/beamweaver.pc)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "the install did not write ${installed}")
  endif()
endforeach()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/module/consumer -B ${WORK_DIR}/build -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    -DCMAKE_BUILD_TYPE=Debug)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
expect_points(${WORK_DIR}/build/consumer)

set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
run(pkg-config --cflags --libs beamweaver)
string(STRIP "${output}" pkg_flags)
separate_arguments(pkg_flags UNIX_COMMAND "${pkg_flags}")
separate_arguments(extra_flags UNIX_COMMAND "${CXX_FLAGS}")
run(${CXX} ${extra_flags} ${SOURCE_DIR}/tests/module/consumer/consumer.cpp ${pkg_flags} -Wl,-rpath,${prefix}/lib
    -o ${WORK_DIR}/consumer-pkg-config)
expect_points(${WORK_DIR}/consumer-pkg-config)

# What `cmake --install` (and `make install PREFIX=...`) puts in place: the library, the program, the
# public headers with the platform headers they are built on, the platform layer as a static library,
# a CMake package configuration and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(BW_VERSION 1.0.0)
set(BW_PLATFORM_ARCHIVE libbw_platform.a)
set(bw_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Beamweaver)

install(TARGETS beamweaver_module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS bw_platform ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(TARGET beamweaver)
  install(TARGETS beamweaver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/beamweaver DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/platform/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/platform
        FILES_MATCHING PATTERN "*.h")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BeamweaverConfig.cmake.in
               ${CMAKE_BINARY_DIR}/install/BeamweaverConfig.cmake @ONLY)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/install/BeamweaverConfigVersion.cmake
                                 VERSION ${BW_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/install/BeamweaverConfig.cmake
              ${CMAKE_BINARY_DIR}/install/BeamweaverConfigVersion.cmake
        DESTINATION ${bw_config_dir})

# The pkg-config file names the prefix it is installed under, so it is written at install time.
install(CODE "
  set(CMAKE_INSTALL_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(CMAKE_INSTALL_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(CMAKE_INSTALL_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(BW_VERSION \"${BW_VERSION}\")
  set(BW_PLATFORM_ARCHIVE \"${BW_PLATFORM_ARCHIVE}\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/beamweaver.pc.in\"
                 \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/beamweaver.pc\" @ONLY)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/beamweaver.pc\")
")

# What `cmake --install` lays out: the library, its headers, the message catalog, and the files by
# which pkg-config and CMake find them. The tree may be moved as a whole afterwards.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/tavrun)
set(catalog_folder ${CMAKE_INSTALL_DATADIR}/locale/C/LC_MESSAGES)

install(TARGETS tavrun EXPORT tavrun INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/tavrun TYPE INCLUDE)
install(FILES ${PROJECT_BINARY_DIR}/tavrun_msg.cat DESTINATION ${catalog_folder})

install(EXPORT tavrun NAMESPACE tavrun:: FILE tavrunConfig.cmake DESTINATION ${package_folder})
write_basic_package_version_file(tavrunConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tavrunConfigVersion.cmake DESTINATION ${package_folder})

file(RELATIVE_PATH pc_to_includes ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig
     ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(cmake/tavrun.pc.in tavrun.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tavrun.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

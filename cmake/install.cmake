# What `cmake --install` puts under the prefix, and so what the package holds:
# the game, and its manual page in section 6 (games) carrying the project's version.
include(GNUInstallDirs)

install(TARGETS x-and-0 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

configure_file(${PROJECT_SOURCE_DIR}/doc/x-and-0.6.in ${PROJECT_BINARY_DIR}/doc/x-and-0.6 @ONLY)
if(NOT WIN32)
  install(FILES ${PROJECT_BINARY_DIR}/doc/x-and-0.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

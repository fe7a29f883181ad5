# What `cmake --install` puts under the prefix: the game in bin/ and its manual
# page in section 6 (games) carrying the project's version. The Debian package
# takes its own set, the `deb` component, left out of a plain install: the game
# in games/, the page gzipped, the copyright and changelog (see package.cmake).
include(GNUInstallDirs)

install(TARGETS x-and-0 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)

configure_file(${PROJECT_SOURCE_DIR}/doc/x-and-0.6.in ${PROJECT_BINARY_DIR}/doc/x-and-0.6 @ONLY)
if(NOT WIN32)
  install(FILES ${PROJECT_BINARY_DIR}/doc/x-and-0.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # The licence as a machine-readable copyright file: its holders from the
  # copyright line, then its text after that line, indented by one space, each
  # blank line written " .".
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]*)\n(.*)$")
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDERS\"")
  endif()
  set(XO_COPYRIGHT "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" licence)
  string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " XO_LICENSE_PARAGRAPHS " ${licence}")
  set(doc ${PROJECT_BINARY_DIR}/deb)
  configure_file(${PROJECT_SOURCE_DIR}/pkg/copyright.in ${doc}/copyright @ONLY)

  # Debian keeps manual pages and changelogs gzipped, without name or time
  # stamp inside, so that the same sources give the same package.
  add_custom_command(OUTPUT ${doc}/x-and-0.6.gz ${doc}/changelog.gz
    COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/doc/x-and-0.6 > ${doc}/x-and-0.6.gz
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/pkg/changelog > ${doc}/changelog.gz
    DEPENDS ${PROJECT_BINARY_DIR}/doc/x-and-0.6 ${PROJECT_SOURCE_DIR}/pkg/changelog
    VERBATIM)
  add_custom_target(xo_deb_files ALL DEPENDS ${doc}/x-and-0.6.gz ${doc}/changelog.gz)

  install(TARGETS x-and-0 RUNTIME DESTINATION games COMPONENT deb EXCLUDE_FROM_ALL)
  # What Debian's own stripping removes beyond the symbols: the compiler's notes.
  install(CODE "
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/x-and-0\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"strip failed on games/x-and-0\")
    endif()" COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES ${doc}/x-and-0.6.gz DESTINATION share/man/man6 COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES ${doc}/copyright ${doc}/changelog.gz DESTINATION share/doc/x-and-0
    COMPONENT deb EXCLUDE_FROM_ALL)
endif()

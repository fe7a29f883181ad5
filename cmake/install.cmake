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
  # The licence as a machine-readable copyright file: its paragraphs indented
  # by one space, the blank lines between them written " .".
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
  list(FILTER licence_lines EXCLUDE REGEX "^(MIT License|Copyright .*)$")
  string(REGEX REPLACE "^;+" "" licence_lines "${licence_lines}")
  string(REPLACE ";;" ";." licence_lines "${licence_lines}")
  list(TRANSFORM licence_lines PREPEND " ")
  string(REPLACE ";" "\n" XO_LICENSE_PARAGRAPHS "${licence_lines}")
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

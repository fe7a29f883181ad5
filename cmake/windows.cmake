# What only the Windows build has: a version resource, a stripped release .exe,
# and a portable zip (`cpack`) holding the .exe at its top with the README and
# the licence.
if(NOT WIN32)
  return()
endif()

enable_language(RC)
configure_file(src/windows/version.rc.in ${PROJECT_BINARY_DIR}/version.rc @ONLY)
target_sources(x-and-0 PRIVATE ${PROJECT_BINARY_DIR}/version.rc)

# The static runtime brings its debug sections along: a release build leaves them out.
if(NOT MSVC)
  target_link_options(x-and-0 PRIVATE $<$<OR:$<CONFIG:Release>,$<CONFIG:MinSizeRel>>:-s>)
  # GNU ld stamps the .exe with SOURCE_DATE_EPOCH when set, else with the time
  # of linking: the source date, so that the same commit links the same bytes.
  set_target_properties(x-and-0 PROPERTIES
    CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;SOURCE_DATE_EPOCH=${XO_SOURCE_DATE_EPOCH}")
endif()

# A portable folder: the .exe at the top, next to what tells how to play it.
set(CMAKE_INSTALL_BINDIR . CACHE PATH "Where the .exe goes, in the zip and under the prefix")
install(FILES README.md DESTINATION .)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  install(FILES LICENSE DESTINATION .)
endif()

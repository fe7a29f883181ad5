# `cpack` in a build folder packs what install.cmake installs. On Linux that is a
# Debian package, x-and-0_VERSION_ARCH.deb, of the `deb` component alone, whose
# dependencies dpkg-shlibdeps reads off the binary; elsewhere a plain archive.
set(CPACK_PACKAGE_NAME x-and-0)
set(CPACK_PACKAGE_VENDOR "The X & 0 project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "noughts and crosses against the computer, in a text terminal")
# Set, or CPack would describe the package with its own placeholder text.
set(CPACK_PACKAGE_DESCRIPTION
  "X & 0 is noughts and crosses for one person against the computer, played\n\
with the keyboard in a text terminal. Rounds alternate who begins and which\n\
symbol each side plays, and the score is kept until you leave.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Read by cpack itself: the build's source date for the times in the package,
# and (for the Debian package) the tools it needs.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package-tools.cmake)
set(CPACK_XO_SOURCE_DATE_EPOCH ${XO_SOURCE_DATE_EPOCH})

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL deb)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${XO_MAINTAINER}")
  # Without dpkg-shlibdeps cpack refuses to pack (see package-tools.cmake), so
  # that configuring the game never needs Debian's packaging tools.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ)
endif()

include(CPack)

# Run by cpack before it packs. CPack stamps the times in a package from
# SOURCE_DATE_EPOCH when it is set: the build's own source date, unless the
# caller of cpack gives one.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_XO_SOURCE_DATE_EPOCH})
endif()
# A zip entry's time is also written as a local time: the same one wherever it is made.
set(ENV{TZ} UTC)

# Without dpkg-shlibdeps, or the `file` program CPack uses to find the binaries,
# CPack would write a package with no Depends and call it a success.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(missing "")
  foreach(tool dpkg-shlibdeps:dpkg-dev file:file)
    string(REPLACE ":" ";" tool ${tool})
    list(GET tool 0 program)
    list(GET tool 1 package)
    find_program(XO_HAVE_${program} ${program})
    if(NOT XO_HAVE_${program})
      list(APPEND missing "${program} (Debian: ${package})")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing " and " missing)
    message(FATAL_ERROR "The Debian package needs ${missing}")
  endif()
endif()

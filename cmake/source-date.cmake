# One date for everything the build stamps (the manual's date, the times in the
# packages), so that two builds of one commit give the same bytes: the caller's
# SOURCE_DATE_EPOCH, else the time of the last commit, else, outside a git
# checkout, the date of the release in pkg/changelog.
set(XO_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(XO_SOURCE_DATE_EPOCH STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE XO_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
      set(XO_SOURCE_DATE_EPOCH "")
    else()
      # A new commit configures again, to take its date.
      execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
      if(EXISTS ${git_dir}/logs/HEAD)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_dir}/logs/HEAD)
      endif()
    endif()
  endif()
  if(XO_SOURCE_DATE_EPOCH STREQUAL "")
    set(XO_SOURCE_DATE_EPOCH 1797404400)  # 2026-12-16 07:00:00 UTC
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${XO_SOURCE_DATE_EPOCH})
endif()
# string(TIMESTAMP) reads SOURCE_DATE_EPOCH.
string(TIMESTAMP XO_RELEASE_DATE "%Y-%m-%d" UTC)

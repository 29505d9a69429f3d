# Installs the build into a fresh prefix and starts the installed game there without --content:
# it must find its own content, say its version and run a few headless frames.
#   cmake -DBUILD_DIR=<build> -DWORK_DIR=<scratch> -P InstallCheck.cmake
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(f bin/grayport share/grayport/content/build.json share/grayport/content/scenes/gameplay_openworld.json
          share/applications/grayport.desktop share/icons/hicolor/256x256/apps/grayport.png)
  if(NOT EXISTS ${WORK_DIR}/prefix/${f})
    message(FATAL_ERROR "the install lacks ${f}")
  endif()
endforeach()
execute_process(COMMAND ${WORK_DIR}/prefix/bin/grayport --version OUTPUT_VARIABLE version RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT version MATCHES "^grayport [0-9]+\\.[0-9]+\\.[0-9]+")
  message(FATAL_ERROR "--version printed '${version}' (exit ${rc})")
endif()
# Run from elsewhere, with the cache sent to the scratch folder: nothing may be written to the prefix.
execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_CACHE_HOME=${WORK_DIR}/cache
                        ${WORK_DIR}/prefix/bin/grayport --headless --frames 5 --data-dir ${WORK_DIR}/data
                        --log-level error
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed (exit ${rc}):\n${err}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})

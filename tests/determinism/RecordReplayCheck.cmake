# Records a headless run of a scenario with --record, replays the recording as its header says, and
# requires the replay to end with the hash the recorded run ended with.
#   cmake -DGAME=<grayport> -DSCRIPT=<scenario> -DWORK_DIR=<scratch> -P RecordReplayCheck.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(record ${WORK_DIR}/session.txt)
execute_process(COMMAND ${GAME} --headless --seed 11 --data-dir ${WORK_DIR}/data1 --script ${SCRIPT} --record ${record}
                        --log-level error
                OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the recorded run failed (exit ${rc})")
endif()
file(READ ${record} text)
string(REGEX MATCH "ended with hash ([0-9a-f]+)" _ "${text}")
set(recorded ${CMAKE_MATCH_1})
string(REGEX MATCH "--scene \"([^\"]*)\"" _ "${text}")
set(scene ${CMAKE_MATCH_1})
if(recorded STREQUAL "" OR scene STREQUAL "")
  message(FATAL_ERROR "the recording lacks its header or its closing hash:\n${text}")
endif()
execute_process(COMMAND ${GAME} --headless --seed 11 --scene ${scene} --data-dir ${WORK_DIR}/data2 --script ${record}
                        --log-level error
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "hash = \"${recorded}\"")
  message(FATAL_ERROR "the replay did not end with the recorded hash ${recorded} (exit ${rc}):\n${out}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})

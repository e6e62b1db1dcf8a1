# Writes the bash completion that TOOL prints into OUTPUT.
execute_process(COMMAND "${TOOL}" completion bash OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "${TOOL} completion bash failed: ${result}")
endif()

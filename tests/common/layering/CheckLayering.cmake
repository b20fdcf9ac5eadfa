# Builds each probe, a file that includes a header of a library above its own or beside it, and
# passes only when every probe fails to compile because that header is not found.
# Arguments: BUILD_DIR, PROBES (target=header pairs separated by ';').
foreach(probe ${PROBES})
    string(REPLACE "=" ";" fields ${probe})
    list(GET fields 0 target)
    list(GET fields 1 header)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    string(REPLACE "." "\\." pattern ${header})
    if(result EQUAL 0)
        message(FATAL_ERROR "${target} compiled although it includes ${header}")
    elseif(NOT output MATCHES "${pattern}'?:? (No such file|file not found)")
        message(FATAL_ERROR "${target} failed for another reason than ${header}:\n${output}")
    endif()
    message(STATUS "${target}: ${header} is out of reach")
endforeach()

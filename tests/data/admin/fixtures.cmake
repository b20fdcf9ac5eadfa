# The administration tests run the built program itself (options without a display) and meet
# real Windows programs among the canton programs of an installation.
if(TARGET test_admin)
    add_dependencies(test_admin kuvero-start kv_system_pe_fixtures)
    target_compile_definitions(test_admin PRIVATE
        KUVERO_PROGRAM="$<TARGET_FILE:kuvero-start>"
        KUVERO_PE_FIXTURES="${CMAKE_BINARY_DIR}/tests/data/system")
endif()

# The stand-in for the exporter and the canton programs that the migration tests run.
add_executable(kv_migration_peer ${CMAKE_CURRENT_SOURCE_DIR}/data/migration/peer.cpp)
target_compile_features(kv_migration_peer PRIVATE cxx_std_20)
set_target_properties(kv_migration_peer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
if(TARGET test_migration)
    add_dependencies(test_migration kv_migration_peer)
    target_compile_definitions(test_migration PRIVATE
        KV_MIGRATION_PEER="$<TARGET_FILE:kv_migration_peer>")
endif()

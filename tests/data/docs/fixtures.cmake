# The documents name only files and folders that the tree holds (docs/architecture.md maps each
# feature to its files; a file moved or renamed without its document fails here).
if(KUVERO_TESTS)
    add_test(NAME docs_paths
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/check-paths ${CMAKE_SOURCE_DIR})
endif()

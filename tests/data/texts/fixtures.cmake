# The texts: the snapshot of every text (test_texts_gui, which reads the --check texts and runs
# the program for its command-line texts), and the check that the translation files hold every
# text of the code and agree with it (check-texts, with lupdate).
if(KUVERO_TESTS)
    target_link_libraries(test_texts_gui PRIVATE kv_admin)
    add_dependencies(test_texts_gui kuvero-start)
    add_test(NAME texts
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/check-texts ${CMAKE_SOURCE_DIR}
                     $<TARGET_FILE:Qt6::lupdate>)
endif()

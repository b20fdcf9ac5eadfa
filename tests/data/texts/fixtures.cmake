# The texts: the snapshot of every text (test_texts_gui, which reads the --check texts and runs
# the program for its command-line texts), and the check that the translation files hold every
# text of the code and agree with it (check-texts, with lupdate).
if(KUVERO_TESTS)
    target_link_libraries(test_texts_gui PRIVATE kv_admin)
    add_dependencies(test_texts_gui kuvero-start)
    add_test(NAME texts
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/check-texts ${CMAKE_SOURCE_DIR}
                     $<TARGET_FILE:Qt6::lupdate>)
    # The same check knows the words of a language that only a row and a file bring.
    add_test(NAME texts_fourth_language
             COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/check-fourth-language
                     ${CMAKE_SOURCE_DIR} $<TARGET_FILE:Qt6::lupdate>)
endif()

# A fourth language for test_texts_gui alone, from data: its translation file, compiled and
# embedded as the product's are, and its row of the language table.
if(KUVERO_TESTS)
    qt_add_lrelease(test_texts_gui TS_FILES ${CMAKE_CURRENT_LIST_DIR}/kuvero_rm.ts
        QM_FILES_OUTPUT_VARIABLE kv_romansh_qm OPTIONS -idbased -silent NO_GLOBAL_TARGET)
    qt_add_resources(test_texts_gui kv_romansh PREFIX /i18n BASE ${CMAKE_CURRENT_BINARY_DIR}
        FILES ${kv_romansh_qm})
    qt_add_resources(test_texts_gui kv_romansh_row PREFIX /i18n/languages
        BASE ${CMAKE_CURRENT_LIST_DIR} FILES ${CMAKE_CURRENT_LIST_DIR}/romansh.tsv)
endif()

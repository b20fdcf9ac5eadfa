# The demo installation that test_demo_gui reads: made once for a run of ctest, in the build
# folder, rather than once for each of its cases; make-demo's output is kept beside it. The folder
# lies deeper than make-demo looks for the built programs, so that it never finds its own copies.
if(KUVERO_TESTS)
    add_test(NAME demo_gui.make_demo
             COMMAND /bin/sh -c "mkdir -p \"$(dirname \"$3\")\" && \"$1\" --native --multi-user --migration --build-dir \"$2\" \"$3\" >\"$3.printed\""
                     make-demo ${CMAKE_SOURCE_DIR}/scripts/make-demo ${CMAKE_BINARY_DIR}
                     "${CMAKE_BINARY_DIR}/tests/demo_gui/installation/demo with blank")
    set_tests_properties(demo_gui.make_demo PROPERTIES FIXTURES_SETUP demo_installation
                         RESOURCE_LOCK demo_installation TIMEOUT 300)
endif()

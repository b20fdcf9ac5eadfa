# The window and its dialogs read over the real accessibility bus (AT-SPI), the way a screen
# reader meets them: a private D-Bus session, the program on Xvfb, a reader written with pyatspi.
# Skipped (77) only where at-spi2-core, python3-pyatspi, Xvfb or dbus-run-session are missing,
# and failed for that under CI=true and in scripts/test.
if(KUVERO_TESTS)
    add_test(NAME accessibility
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/run-accessibility-test
                     $<TARGET_FILE:kuvero-start> ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
    set_tests_properties(accessibility PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
                         ENVIRONMENT "LC_ALL=C.UTF-8;LANG=C.UTF-8;TZ=Europe/Zurich")
endif()

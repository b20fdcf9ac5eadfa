# The Wayland tests ask the compositor for activation tokens through the launcher's stand-in.
if(TARGET kv_activation_token)
    add_dependencies(test_app_gui kv_activation_token)
endif()

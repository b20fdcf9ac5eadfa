# PE files with known version resources for the file-version reader, made with mingw-w64 when
# the tests are built. Each entry: output name, toolchain prefix, product version ("" for none).
set(kv_pe_fixture_dir ${CMAKE_BINARY_DIR}/tests/data/system)
set(kv_pe_fixtures
    "pe32_2.15.0.7.exe|i686-w64-mingw32|2,15,0,7"
    "pe64_10.0.3.1.exe|x86_64-w64-mingw32|10,0,3,1"
    "pe32_40000.1.2.65535.exe|i686-w64-mingw32|40000,1,2,65535"
    "pe64_65535.32768.0.40000.exe|x86_64-w64-mingw32|65535,32768,0,40000"
    "pe32_none.exe|i686-w64-mingw32|"
    "pe32_1.0.0.5.exe|i686-w64-mingw32|1,0,0,5"
    "pe32_1.5.0.3.exe|i686-w64-mingw32|1,5,0,3"
    "pe64_1.5.9.2.exe|x86_64-w64-mingw32|1,5,9,2")
set(kv_pe_outputs)
foreach(fixture ${kv_pe_fixtures})
    string(REPLACE "|" ";" fields "${fixture}")
    list(GET fields 0 name)
    list(GET fields 1 prefix)
    list(LENGTH fields count)
    set(version "")
    if(count GREATER 2)
        list(GET fields 2 version)
    endif()
    set(entry _entry)
    if(prefix MATCHES "^x86_64")
        set(entry entry)
    endif()
    set(output ${kv_pe_fixture_dir}/${name})
    set(src ${CMAKE_CURRENT_LIST_DIR})
    if(version STREQUAL "")
        add_custom_command(OUTPUT ${output}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${kv_pe_fixture_dir}
            COMMAND ${prefix}-gcc -nostdlib -s -Wl,-e,${entry} -o ${output} ${src}/entry.c
            DEPENDS ${src}/entry.c VERBATIM)
    else()
        add_custom_command(OUTPUT ${output}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${kv_pe_fixture_dir}
            COMMAND ${prefix}-windres -DPV=${version} -O coff -i ${src}/version.rc -o ${output}.res
            COMMAND ${prefix}-gcc -nostdlib -s -Wl,-e,${entry} -o ${output} ${src}/entry.c ${output}.res
            DEPENDS ${src}/entry.c ${src}/version.rc VERBATIM)
    endif()
    list(APPEND kv_pe_outputs ${output})
endforeach()
add_custom_target(kv_system_pe_fixtures DEPENDS ${kv_pe_outputs})
foreach(kv_test test_system test_selection test_update)
    if(TARGET ${kv_test})
        add_dependencies(${kv_test} kv_system_pe_fixtures)
        target_compile_definitions(${kv_test} PRIVATE KUVERO_PE_FIXTURES="${kv_pe_fixture_dir}")
    endif()
endforeach()

# A libcurl that refuses the options named in KV_CURL_REFUSE, as an older libcurl refuses those
# it does not know, and hands everything else to the system's libcurl: the fetch tests put its
# folder first on LD_LIBRARY_PATH of a child process.
file(REAL_PATH "${CURL_LIBRARIES}" kv_system_curl)
set(kv_refusing_curl_dir ${CMAKE_BINARY_DIR}/tests/data/system/refusing-curl)
add_library(kv_refusing_curl SHARED ${CMAKE_CURRENT_LIST_DIR}/RefusingCurl.c)
target_include_directories(kv_refusing_curl PRIVATE
    $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(kv_refusing_curl PRIVATE KV_SYSTEM_CURL="${kv_system_curl}")
target_link_libraries(kv_refusing_curl PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(kv_refusing_curl PROPERTIES OUTPUT_NAME curl SOVERSION 4
    LIBRARY_OUTPUT_DIRECTORY ${kv_refusing_curl_dir})
if(TARGET test_system)
    add_dependencies(test_system kv_refusing_curl)
    target_compile_definitions(test_system PRIVATE KUVERO_REFUSING_CURL="${kv_refusing_curl_dir}")
endif()

# The demo's setup, which the signature tests sign with the tests' own authorities.
foreach(kv_test test_system test_selection)
    if(TARGET ${kv_test})
        add_dependencies(${kv_test} kv_demo_setup)
        target_compile_definitions(${kv_test} PRIVATE
            KUVERO_DEMO_SETUP="${CMAKE_BINARY_DIR}/tools/demo-setup/kuvero-demo-setup.exe")
    endif()
endforeach()

# parlex_add_test(<name> SOURCES <files...> LIBS <targets...> LABEL core|gui)
# Builds one QtTest program and registers it with CTest, offscreen, with the
# path of the shared test data, a private settings location and the engine
# host of the built program folder (tests move PARLEX_PROGRAM_DIR elsewhere).
set(PARLEX_TEST_DATA_DIR ${CMAKE_SOURCE_DIR}/tests/data)

function(parlex_add_test name)
    cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
    if(NOT T_LABEL)
        set(T_LABEL core)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    # Header-only helpers (tests/support) are there for every test.
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    target_compile_definitions(${name} PRIVATE PARLEX_TEST_DATA_DIR="${PARLEX_TEST_DATA_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    set(config_home ${CMAKE_BINARY_DIR}/test-home/${name})
    set_tests_properties(${name} PROPERTIES
        LABELS ${T_LABEL}
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;XDG_CONFIG_HOME=${config_home}/config;XDG_DATA_HOME=${config_home}/data;HOME=${config_home};PARLEX_TEST_DATA_DIR=${PARLEX_TEST_DATA_DIR};PARLEX_ENGINE_HOST=${PARLEX_PROGRAM_DIR}/parlex-enginehost")
endfunction()

# Static checks run by CTest with the tests (label "static"): the format of
# every C++ file, and clang-tidy (.clang-tidy) on every source file of our
# targets, one test per file so that CTest spreads them over the cores. A file
# whose preprocessed input is unchanged since a clean run keeps that verdict
# (scripts/tidy-file.py).

add_test(NAME format COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-format.sh)
set_tests_properties(format PROPERTIES LABELS static)

find_program(PARLEX_CLANG_TIDY NAMES clang-tidy clang-tidy-14)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(parlex_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        parlex_targets_below(${sub} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(parlex_add_tidy_tests)
    if(NOT PARLEX_CLANG_TIDY)
        message(WARNING "clang-tidy not found: the tidy checks are left out")
        return()
    endif()
    parlex_targets_below(${CMAKE_SOURCE_DIR} targets)
    set(seen)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        get_target_property(folder ${target} SOURCE_DIR)
        foreach(source ${sources})
            if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
                continue()
            endif()
            if(NOT IS_ABSOLUTE ${source})
                set(source ${folder}/${source})
            endif()
            cmake_path(NORMAL_PATH source)
            if(source IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${source})
            file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${source})
            add_test(NAME tidy:${name}
                COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/tidy-file.py
                        ${PARLEX_CLANG_TIDY} ${CMAKE_BINARY_DIR} ${source}
                        ${CMAKE_SOURCE_DIR}/.clang-tidy)
            set_tests_properties(tidy:${name} PROPERTIES LABELS static)
        endforeach()
    endforeach()
endfunction()

parlex_add_tidy_tests()

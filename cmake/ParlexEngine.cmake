# parlex_add_engine(<target> DIRECTION <0-5> SOURCES <files...> [LIBS <libs...>] [DEFINITIONS <defs...>])
# Builds one engine plug-in into Engines/<folder>/<Code>.so of the program folder.
set(PARLEX_ENGINE_CODES EnHans EnHant JaHans JaHant HansEn HantEn)
set(PARLEX_ENGINE_FOLDERS EnToHans EnToHant JaToHans JaToHant HansToEn HantToEn)

function(parlex_add_engine target)
    cmake_parse_arguments(E "" "DIRECTION" "SOURCES;LIBS;DEFINITIONS" ${ARGN})
    list(GET PARLEX_ENGINE_CODES ${E_DIRECTION} code)
    list(GET PARLEX_ENGINE_FOLDERS ${E_DIRECTION} folder)
    add_library(${target} MODULE ${E_SOURCES})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/engine/api)
    target_link_libraries(${target} PRIVATE ${E_LIBS})
    target_compile_definitions(${target} PRIVATE PARLEX_ENGINE_DIRECTION=${E_DIRECTION} ${E_DEFINITIONS})
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME ${code}
        LIBRARY_OUTPUT_DIRECTORY ${PARLEX_ENGINES_DIR}/${folder}
        CXX_VISIBILITY_PRESET hidden
        AUTOMOC OFF)
endfunction()

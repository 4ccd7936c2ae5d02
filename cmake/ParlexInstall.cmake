# Install layout, as the file-system hierarchy expects:
#   <prefix>/lib/parlex/                 the program folder, read-only once installed:
#                                        every program and engine built into it, with its data
#   <prefix>/bin/parlex                  a link to the program, so it is on PATH
#   <prefix>/share/applications/         the desktop entry
#   <prefix>/share/metainfo/             the AppStream metadata
#   <prefix>/share/icons/hicolor/        the icon, 16-256 pixels and scalable
# What a user writes never goes here (platform/userdata/UserDataPaths.h).
# Every rule belongs to the component "parlex": the tests install just that,
# so their installs leave the manifest of a full install (install_manifest.txt) alone.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME parlex)

# Every target defined in dir and below.
function(parlex_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        parlex_targets_below(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The programs and libraries built into the program folder are installed as
# targets (stripped for the package); the rest of the folder as files.
function(parlex_install_program_folder)
    parlex_targets_below(${CMAKE_SOURCE_DIR} targets)
    set(excluded)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
        elseif(type STREQUAL "MODULE_LIBRARY" OR type STREQUAL "SHARED_LIBRARY")
            get_target_property(folder ${target} LIBRARY_OUTPUT_DIRECTORY)
        else()
            continue()
        endif()
        if(NOT folder)
            continue()
        endif()
        string(FIND "${folder}/" "${PARLEX_PROGRAM_DIR}/" at)
        if(NOT at EQUAL 0)
            continue()
        endif()
        file(RELATIVE_PATH below ${PARLEX_PROGRAM_DIR} ${folder})
        install(TARGETS ${target}
            RUNTIME DESTINATION ${PARLEX_INSTALL_PROGRAM_DIR}/${below}
            LIBRARY DESTINATION ${PARLEX_INSTALL_PROGRAM_DIR}/${below})
        get_target_property(name ${target} OUTPUT_NAME)
        if(NOT name)
            set(name ${target})
        endif()
        if(type STREQUAL "EXECUTABLE")
            list(APPEND excluded PATTERN ${name} EXCLUDE)
        endif()
    endforeach()
    install(DIRECTORY ${PARLEX_PROGRAM_DIR}/ DESTINATION ${PARLEX_INSTALL_PROGRAM_DIR}
        USE_SOURCE_PERMISSIONS
        PATTERN "*.so" EXCLUDE
        ${excluded}
        # A build folder that was used keeps user data of an older layout.
        PATTERN "User" EXCLUDE
        PATTERN "UserDict.INI*" EXCLUDE
        PATTERN "engines.conf" EXCLUDE
        PATTERN "Recovery" EXCLUDE
        PATTERN "Cache" EXCLUDE
        PATTERN "portable" EXCLUDE)
endfunction()

parlex_install_program_folder()

# bin/parlex -> ../lib/parlex/parlex, relative so the tree can be moved.
file(RELATIVE_PATH parlex_link_target /prefix/${CMAKE_INSTALL_BINDIR}
    /prefix/${PARLEX_INSTALL_PROGRAM_DIR}/parlex)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
file(CREATE_LINK ${parlex_link_target} ${CMAKE_BINARY_DIR}/install-links/parlex SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install-links/parlex DESTINATION ${CMAKE_INSTALL_BINDIR})

# Desktop integration.
set(PARLEX_DESKTOP_FILE ${CMAKE_SOURCE_DIR}/res/desktop/${PARLEX_APP_ID}.desktop)
set(PARLEX_METAINFO_FILE ${CMAKE_BINARY_DIR}/desktop/${PARLEX_APP_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/res/desktop/${PARLEX_APP_ID}.metainfo.xml.in
    ${PARLEX_METAINFO_FILE} @ONLY)
install(FILES ${PARLEX_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PARLEX_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/res/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

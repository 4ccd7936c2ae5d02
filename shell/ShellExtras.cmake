# Shell services without widgets: reload offers, the recent-file list, the
# configuration module, the preference values.
add_library(parlex_shellextras_core STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ExternalChanges.cpp ${CMAKE_CURRENT_LIST_DIR}/ExternalChanges.h
    ${CMAKE_CURRENT_LIST_DIR}/RecentFileList.cpp ${CMAKE_CURRENT_LIST_DIR}/RecentFileList.h
    ${CMAKE_CURRENT_LIST_DIR}/ConfigModule.cpp ${CMAKE_CURRENT_LIST_DIR}/ConfigModule.h
    ${CMAKE_CURRENT_LIST_DIR}/Preferences.cpp ${CMAKE_CURRENT_LIST_DIR}/Preferences.h)
target_include_directories(parlex_shellextras_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(parlex_shellextras_core PUBLIC parlex_platform parlex_engine parlex_doccore Qt6::Core Qt6::Gui
    PRIVATE ${CMAKE_DL_LIBS})

# The options sheet, recent-file menu, about box, links, splash and help window.
add_library(parlex_shellextras STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ColourSwatch.cpp ${CMAKE_CURRENT_LIST_DIR}/ColourSwatch.h
    ${CMAKE_CURRENT_LIST_DIR}/PPPreference.cpp ${CMAKE_CURRENT_LIST_DIR}/PPPreference.h
    ${CMAKE_CURRENT_LIST_DIR}/PPTextStyle.cpp ${CMAKE_CURRENT_LIST_DIR}/PPTextStyle.h
    ${CMAKE_CURRENT_LIST_DIR}/PreferenceSheet.cpp ${CMAKE_CURRENT_LIST_DIR}/PreferenceSheet.h
    ${CMAKE_CURRENT_LIST_DIR}/RecentFileMenu.cpp ${CMAKE_CURRENT_LIST_DIR}/RecentFileMenu.h
    ${CMAKE_CURRENT_LIST_DIR}/HyperLink.cpp ${CMAKE_CURRENT_LIST_DIR}/HyperLink.h
    ${CMAKE_CURRENT_LIST_DIR}/AboutDlg.cpp ${CMAKE_CURRENT_LIST_DIR}/AboutDlg.h
    ${CMAKE_CURRENT_LIST_DIR}/SplashWnd.cpp ${CMAKE_CURRENT_LIST_DIR}/SplashWnd.h
    ${CMAKE_CURRENT_LIST_DIR}/HelpWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/HelpWindow.h
    ${CMAKE_SOURCE_DIR}/res/images/images.qrc)
target_include_directories(parlex_shellextras PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(parlex_shellextras PUBLIC parlex_shellextras_core parlex_res Qt6::Widgets)

# The user manual goes into the program folder's help/.
file(GLOB parlex_help_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/help/*)
set(parlex_help_outputs)
foreach(page ${parlex_help_pages})
    get_filename_component(name ${page} NAME)
    add_custom_command(OUTPUT ${PARLEX_PROGRAM_DIR}/help/${name}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page} ${PARLEX_PROGRAM_DIR}/help/${name}
        DEPENDS ${page} VERBATIM)
    list(APPEND parlex_help_outputs ${PARLEX_PROGRAM_DIR}/help/${name})
endforeach()
add_custom_target(parlex_help ALL DEPENDS ${parlex_help_outputs})
add_dependencies(parlex_shellextras parlex_help)

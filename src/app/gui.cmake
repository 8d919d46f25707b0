# The window program `focarix`, beside focarix-cli.
if(TARGET focarix_gui_main)
    # Its forms as the program wires them; the start-up bench makes them here too.
    add_library(focarix_window_program STATIC WindowProgram.cpp WindowProgram.h)
    target_link_libraries(focarix_window_program PUBLIC focarix_gui_main focarix_gui_applications focarix_gui_months
        focarix_gui_backup focarix_gui_net focarix_gui_documents focarix_gui_reports)

    add_executable(focarix main_gui.cpp)
    target_link_libraries(focarix PRIVATE focarix_window_program focarix_demo)
    set_target_properties(focarix PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endif()

# The updater program `upgrade`, started by the window program.
if(TARGET focarix_gui_updater)
    add_executable(upgrade main_upgrade.cpp)
    target_link_libraries(upgrade PRIVATE focarix_gui_updater focarix_gui_main)
    set_target_properties(upgrade PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endif()

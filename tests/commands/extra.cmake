# Scripted sessions of the history, information and settings commands against
# the real program through pipes, run by the protocols' session runner.
find_package(Python3 COMPONENTS Interpreter)
if(TARGET orvex AND Python3_Interpreter_FOUND)
  file(GLOB orvex_command_sessions CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sessions/*.session)
  foreach(session IN LISTS orvex_command_sessions)
    get_filename_component(session_name ${session} NAME_WE)
    add_test(NAME session.commands_${session_name}
             COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/protocols/run_session.py
                     $<TARGET_FILE:orvex> ${session})
    set_tests_properties(session.commands_${session_name} PROPERTIES LABELS "commands;sessions" TIMEOUT 300)
  endforeach()
endif()

# Scripted sessions against the real program through pipes, and whole games
# of the program against itself under a small referee (protocol 2, fast time
# control). Both run in the sanitizer build too.
find_package(Python3 COMPONENTS Interpreter)
if(TARGET orvex AND Python3_Interpreter_FOUND)
  file(GLOB orvex_sessions CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/sessions/*.session)
  foreach(session IN LISTS orvex_sessions)
    get_filename_component(session_name ${session} NAME_WE)
    add_test(NAME session.${session_name}
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_session.py $<TARGET_FILE:orvex> ${session})
    set_tests_properties(session.${session_name} PROPERTIES LABELS "protocols;sessions" TIMEOUT 300)
  endforeach()

  add_test(NAME referee.self_play
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/referee.py $<TARGET_FILE:orvex>
                   --games 2 --level "40 0:10 0" --max-plies 160)
  add_test(NAME referee.self_play_pondering
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/referee.py $<TARGET_FILE:orvex>
                   --games 1 --level "40 0:10 0" --max-plies 120 --ponder)
  set_tests_properties(referee.self_play referee.self_play_pondering
                       PROPERTIES LABELS "protocols;referee" TIMEOUT 900)
elseif(TARGET orvex)
  message(WARNING "python3 not found: the pipe sessions and the self-play games are not run")
endif()

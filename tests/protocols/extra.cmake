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

  # Every front-end switch word while a search, pondering or analysis runs.
  add_test(NAME session.switch_during_search
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/switch_during_search.py $<TARGET_FILE:orvex>)
  set_tests_properties(session.switch_during_search PROPERTIES LABELS "protocols;sessions" TIMEOUT 600)

  add_test(NAME referee.self_play
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/referee.py $<TARGET_FILE:orvex>
                   --games 2 --level "40 0:10 0" --max-plies 160)
  add_test(NAME referee.self_play_pondering
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/referee.py $<TARGET_FILE:orvex>
                   --games 1 --level "40 0:10 0" --max-plies 120 --ponder)
  # The referee calls flags (5 ms tolerance): no other test may take the
  # processor while the clocks run.
  set_tests_properties(referee.self_play referee.self_play_pondering
                       PROPERTIES LABELS "protocols;referee" TIMEOUT 900 RUN_SERIAL TRUE)
  # Short-control soak: no game may be lost on time at 40 moves in 4 s or at
  # 2 s sudden death. Not labelled long, so the sanitizer build runs it too.
  add_test(NAME referee.short_control_40_in_4s
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/referee.py $<TARGET_FILE:orvex>
                   --games 2 --level "40 0:04 0" --max-plies 160)
  add_test(NAME referee.short_control_sudden_death_2s
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/referee.py $<TARGET_FILE:orvex>
                   --games 4 --level "0 0:02 0" --max-plies 200)
  set_tests_properties(referee.short_control_40_in_4s referee.short_control_sudden_death_2s
                       PROPERTIES LABELS "protocols;referee;soak" TIMEOUT 300 RUN_SERIAL TRUE)
elseif(TARGET orvex)
  message(WARNING "python3 not found: the pipe sessions and the self-play games are not run")
endif()

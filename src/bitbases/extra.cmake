# The king-and-pawn-against-king table is solved at build time by a small
# generator and compiled into the bitbase library.
add_executable(orvex_kpk_generator ${PROJECT_SOURCE_DIR}/src/bitbases/gen/kpk_generator.cpp)
# It shares only the board geometry header with the engine.
target_include_directories(orvex_kpk_generator PRIVATE ${PROJECT_SOURCE_DIR}/src)
set(ORVEX_KPK_SOURCE ${CMAKE_BINARY_DIR}/generated/bitbases/single_pawn_bitbases_data.cpp)
add_custom_command(
  OUTPUT ${ORVEX_KPK_SOURCE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/bitbases
  COMMAND orvex_kpk_generator ${ORVEX_KPK_SOURCE}
  DEPENDS orvex_kpk_generator
  COMMENT "Solving king and pawn against king"
  VERBATIM)
target_sources(orvex_bitbases PRIVATE ${ORVEX_KPK_SOURCE})

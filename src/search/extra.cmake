# The benchmark program's search workload and `search` subcommand live in
# bench/search.cpp and need the search layer; the program is declared after
# this file is read, so the link is added at the end of the directory.
cmake_language(DEFER CALL target_link_libraries orvex_bench PRIVATE orvex_search)

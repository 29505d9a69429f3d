gp_bench(weapons_bench SOURCES weapons_bench.cpp DEPS game_weapons)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/weapons_bench.cpp PROPERTIES COMPILE_OPTIONS "-Wno-mismatched-new-delete")

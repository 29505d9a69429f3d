gp_bench(settings_store_bench SOURCES settings_store_bench.cpp ${PROJECT_SOURCE_DIR}/tests/support/FaultyDisk.cpp
         DEPS platform_device)
# The stalling disk is the tests' own (tests/support).
target_include_directories(settings_store_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(settings_store_bench PRIVATE SQLite::SQLite3)

gp_bench(city_bench SOURCES city_bench.cpp DEPS game_city)

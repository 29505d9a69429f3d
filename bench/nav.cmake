gp_bench(nav_bench SOURCES nav_bench.cpp DEPS platform_nav)

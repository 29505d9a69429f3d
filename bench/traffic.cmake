gp_bench(traffic_bench SOURCES traffic_bench.cpp DEPS platform_packages)

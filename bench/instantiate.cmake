gp_bench(instantiate_bench SOURCES instantiate_bench.cpp DEPS platform_core)

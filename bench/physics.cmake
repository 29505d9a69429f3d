gp_bench(physics_bench SOURCES physics_bench.cpp DEPS platform_physics)

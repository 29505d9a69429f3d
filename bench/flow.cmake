gp_bench(flow_bench SOURCES flow_bench.cpp DEPS game_flow)

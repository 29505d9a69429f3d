gp_bench(audio_bench SOURCES audio_bench.cpp DEPS platform_audio)

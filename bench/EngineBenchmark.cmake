# The trumpet engine against STK's Brass on the same note pattern.
corvane_add_stk_benchmark(engine_benchmark ${CMAKE_CURRENT_LIST_DIR}/EngineBenchmark.cpp)
if(TARGET engine_benchmark)
    target_link_libraries(engine_benchmark PRIVATE corvane_engine)
endif()

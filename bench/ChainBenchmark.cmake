# The whole sound path through processBlock against STK's Brass followed by its FreeVerb.
if(TARGET corvane_shared)
    corvane_add_stk_benchmark(chain_benchmark ${CMAKE_CURRENT_LIST_DIR}/ChainBenchmark.cpp)
    if(TARGET chain_benchmark)
        target_link_libraries(chain_benchmark PRIVATE corvane_shared)
    endif()
endif()

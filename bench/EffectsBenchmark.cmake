# The effects of the sound path per sample, beside STK's FreeVerb as the reference reverb.
corvane_add_stk_benchmark(effects_benchmark ${CMAKE_CURRENT_LIST_DIR}/EffectsBenchmark.cpp)
if(TARGET effects_benchmark)
    target_link_libraries(effects_benchmark PRIVATE corvane_engine)
endif()

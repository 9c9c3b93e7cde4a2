# The effects of the sound path per sample, beside STK's FreeVerb (Debian's libstk-dev) as
# the reference reverb. Skipped when STK is not installed.
find_path(CORVANE_STK_INCLUDE_DIR stk/FreeVerb.h)
find_library(CORVANE_STK_LIBRARY stk)

if(CORVANE_STK_INCLUDE_DIR AND CORVANE_STK_LIBRARY)
    corvane_add_benchmark(effects_benchmark ${CMAKE_CURRENT_LIST_DIR}/EffectsBenchmark.cpp)
    target_include_directories(effects_benchmark SYSTEM PRIVATE ${CORVANE_STK_INCLUDE_DIR})
    target_link_libraries(effects_benchmark PRIVATE corvane_dsp ${CORVANE_STK_LIBRARY})
else()
    message(STATUS "STK (stk/FreeVerb.h, libstk) not found: effects_benchmark is not built")
endif()

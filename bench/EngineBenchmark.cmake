# The trumpet engine against STK's Brass on the same note pattern. STK is the yardstick,
# so without it there is nothing to compare and the benchmark is skipped.
find_path(CORVANE_STK_INCLUDE_DIR stk/Brass.h)
find_library(CORVANE_STK_LIBRARY stk)

if(CORVANE_STK_INCLUDE_DIR AND CORVANE_STK_LIBRARY)
    corvane_add_benchmark(engine_benchmark ${CMAKE_CURRENT_LIST_DIR}/EngineBenchmark.cpp)
    target_include_directories(engine_benchmark SYSTEM PRIVATE ${CORVANE_STK_INCLUDE_DIR})
    target_link_libraries(engine_benchmark PRIVATE corvane_engine ${CORVANE_STK_LIBRARY})
else()
    message(STATUS "STK (stk/Brass.h, libstk) not found: engine_benchmark is skipped")
endif()

# The cost of a silent instance once its tails have died, and of playing at small block sizes.
if(TARGET corvane_shared)
    corvane_add_benchmark(rest_and_block_size_benchmark ${CMAKE_CURRENT_LIST_DIR}/RestAndBlockSizeBenchmark.cpp)
    target_link_libraries(rest_and_block_size_benchmark PRIVATE corvane_shared)
endif()

# The time an import takes per program when every program has the same name, at two sizes: equal
# times per program mean the import grows linearly.
if(TARGET corvane_shared)
    corvane_add_benchmark(import_benchmark ${CMAKE_CURRENT_LIST_DIR}/ImportBenchmark.cpp)
    target_link_libraries(import_benchmark PRIVATE corvane_shared)
endif()

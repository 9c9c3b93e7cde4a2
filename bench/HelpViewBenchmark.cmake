# Rendering the embedded manual, which every opening of the editor does, beside the framework's
# text editor laying out the same text in one style.
if(TARGET corvane_shared)
    corvane_add_benchmark(help_view_benchmark ${CMAKE_CURRENT_LIST_DIR}/HelpViewBenchmark.cpp)
    target_link_libraries(help_view_benchmark PRIVATE corvane_shared)
endif()

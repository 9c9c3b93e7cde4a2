# The CPU time to open the editor and its help panel, and what each instance costs to create and
# keep. Needs a display to run.
if(TARGET corvane_shared)
    corvane_add_benchmark(editor_and_instances_benchmark ${CMAKE_CURRENT_LIST_DIR}/EditorAndInstancesBenchmark.cpp
                          ${PROJECT_SOURCE_DIR}/tests/support/VirtualDisplay.cpp)
    target_link_libraries(editor_and_instances_benchmark PRIVATE corvane_shared X11)
    target_include_directories(editor_and_instances_benchmark PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endif()

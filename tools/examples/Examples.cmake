# corvane-voicing-examples: the short renders in examples/ that let a listener hear each voicing
# control at 0 and at 1, and the example tunings against equal temperament (run it with the
# examples folder as its argument).
add_executable(corvane-voicing-examples ${PROJECT_SOURCE_DIR}/tools/examples/RenderVoicingExamples.cpp)
target_link_libraries(corvane-voicing-examples PRIVATE corvane_engine corvane_midi corvane_warnings)

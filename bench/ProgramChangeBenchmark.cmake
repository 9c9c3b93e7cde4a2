# The audio thread's cost of a block that carries a MIDI program change, alone and while another
# holder keeps the bank file locked and the editor stores.
if(TARGET corvane_shared)
    corvane_add_benchmark(program_change_benchmark ${CMAKE_CURRENT_LIST_DIR}/ProgramChangeBenchmark.cpp)
    target_link_libraries(program_change_benchmark PRIVATE corvane_shared)
endif()

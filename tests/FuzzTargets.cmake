# libFuzzer targets, one per kind of outside input: every tests/fuzz/<Kind>Fuzzer.cpp becomes the
# program fuzz_<kind>, with its seed corpus in tests/fuzz/corpus/<kind>/. Included from
# tests/CMakeLists.txt when CORVANE_FUZZ is on.

file(GLOB fuzzSources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*Fuzzer.cpp)
set(fuzzTargets)

foreach(source ${fuzzSources})
    get_filename_component(stem ${source} NAME_WE)
    string(REGEX REPLACE "Fuzzer$" "" kind ${stem})
    string(TOLOWER ${kind} kind)

    add_executable(fuzz_${kind} ${source})
    target_include_directories(fuzz_${kind} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(fuzz_${kind} PRIVATE corvane_warnings corvane_shared)
    target_link_options(fuzz_${kind} PRIVATE -fsanitize=fuzzer)
    list(APPEND fuzzTargets fuzz_${kind})
endforeach()

add_custom_target(fuzzers DEPENDS ${fuzzTargets})

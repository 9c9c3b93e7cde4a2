# The built VST3 and VST2 as a host runs them, through the framework's hosting classes: what a
# resting instance costs per factory program, the block that carries a program change, and the
# whole chain beside STK's Brass followed by its FreeVerb, and beside the voice and effects alone.
# The VST3 is also driven through its component's interfaces alone, from the VST3 SDK's interface
# headers the framework carries (their identifiers are defined in the framework's hosting code).
if(TARGET Corvane_VST3 AND TARGET corvane_plugin_host)
    corvane_add_stk_benchmark(hosted_benchmark ${CMAKE_CURRENT_LIST_DIR}/HostedBenchmark.cpp ${CMAKE_CURRENT_LIST_DIR}/DirectVst3.cpp)
    if(TARGET hosted_benchmark)
        target_include_directories(hosted_benchmark SYSTEM PRIVATE
            ${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK)
        # The voice and effects are plain C++, so they link beside the hosting framework; the
        # processor, built on the plug-in's own framework, is only reached through the binaries.
        target_link_libraries(hosted_benchmark PRIVATE corvane_plugin_host corvane_engine)
        target_include_directories(hosted_benchmark PRIVATE ${PROJECT_SOURCE_DIR}/tests)
        add_dependencies(hosted_benchmark ${corvanePluginTargets})
        target_compile_definitions(hosted_benchmark PRIVATE
            CORVANE_VST3_PATH="${corvaneBuiltVst3}" CORVANE_VST2_PATH="${corvaneBuiltVst2}")
    endif()
endif()

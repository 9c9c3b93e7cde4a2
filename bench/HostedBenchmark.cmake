# The built VST3 and VST2 as a host runs them, through the framework's hosting classes: what a
# resting instance costs per factory program, the block that carries a program change, and the
# whole chain beside STK's Brass followed by its FreeVerb.
if(TARGET Corvane_VST3 AND TARGET corvane_plugin_host)
    corvane_add_stk_benchmark(hosted_benchmark ${CMAKE_CURRENT_LIST_DIR}/HostedBenchmark.cpp)
    if(TARGET hosted_benchmark)
        target_link_libraries(hosted_benchmark PRIVATE corvane_plugin_host)
        target_include_directories(hosted_benchmark PRIVATE ${PROJECT_SOURCE_DIR}/tests)
        add_dependencies(hosted_benchmark ${corvanePluginTargets})
        target_compile_definitions(hosted_benchmark PRIVATE
            CORVANE_VST3_PATH="${corvaneBuiltVst3}" CORVANE_VST2_PATH="${corvaneBuiltVst2}")
    endif()
endif()

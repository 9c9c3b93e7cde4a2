# The render tool's tests run the built corvane-render as a user does, in a child process that
# inherits the test program's temporary HOME. Included from tests/FrameworkTests.cmake.

corvane_add_test_program(render_tests render support/FrameworkTestMain.cpp)
if(TARGET render_tests)
    # The tests write program files with the code the editor exports them with.
    target_sources(render_tests PRIVATE ${corvaneProgramFileSources})
    target_include_directories(render_tests PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(render_tests PRIVATE corvane_plugin_host)
    add_dependencies(render_tests corvane-render ${corvanePluginTargets})
    target_compile_definitions(render_tests PRIVATE
        CORVANE_RENDER_PATH="$<TARGET_FILE:corvane-render>"
        CORVANE_VST3_PATH="${corvaneBuiltVst3}")
endif()

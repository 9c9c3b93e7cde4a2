# Checks of the Windows binaries themselves, run on the build machine. Included from
# tests/FrameworkTests.cmake in a Windows build.

# Each DLL and program is copied alone to a user's machine: it must import only Windows' own
# DLLs, and the plug-ins must export what hosts look for.
add_test(NAME WindowsBinariesAreSelfContained
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/check-windows-binaries.sh ${CMAKE_OBJDUMP}
        "$<GENEX_EVAL:$<TARGET_PROPERTY:Corvane_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>/Contents/x86_64-win/Corvane.vst3"
        "$<TARGET_FILE:Corvane_VST>" "$<TARGET_FILE:Corvane_Standalone>" "$<TARGET_FILE:corvane-render>")

# The same plug-in code gives the same sound on both systems: the demo rendered through the
# Windows VST3 under Wine matches the render of the Linux build beside this one, up to the last
# place of the C runtimes' mathematical functions (see compare-renders.sh).
set(CORVANE_LINUX_BUILD_DIR ${PROJECT_SOURCE_DIR}/build CACHE PATH "The Linux build whose render the Windows build must equal")
add_test(NAME WindowsRenderEqualsLinuxRender
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/compare-renders.sh
        ${CORVANE_LINUX_BUILD_DIR}/corvane-render "$<TARGET_FILE:corvane-render>"
        ${PROJECT_SOURCE_DIR}/examples/demo.mid ${CMAKE_CURRENT_BINARY_DIR}/render-comparison)
set_tests_properties(WindowsRenderEqualsLinuxRender PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 600 RESOURCE_LOCK user-profile
    ENVIRONMENT "${CORVANE_WINE_ENVIRONMENT}")

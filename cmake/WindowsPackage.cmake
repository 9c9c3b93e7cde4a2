# The Windows zip: the VST3 bundle, the VST2 DLL, the standalone app and the render tool, side by
# side, each self-contained. tools/build-windows.sh builds the target corvane_windows_zip.
# Included from cmake/Plugin.cmake, after tools/Tools.cmake.

set(windowsZip ${PROJECT_SOURCE_DIR}/dist/Corvane-${PROJECT_VERSION}-windows-x64.zip)
set(windowsStaging ${CMAKE_BINARY_DIR}/windows-zip)

add_custom_target(corvane_windows_zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${windowsStaging}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${windowsStaging} ${PROJECT_SOURCE_DIR}/dist
    COMMAND ${CMAKE_COMMAND} -E copy_directory
        "$<GENEX_EVAL:$<TARGET_PROPERTY:Corvane_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>" ${windowsStaging}/Corvane.vst3
    COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:Corvane_VST>" ${windowsStaging}/Corvane.dll
    COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:Corvane_Standalone>" ${windowsStaging}/Corvane.exe
    COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:corvane-render>" ${windowsStaging}/corvane-render.exe
    COMMAND ${CMAKE_COMMAND} -E rm -f ${windowsZip}
    COMMAND ${CMAKE_COMMAND} -E chdir ${windowsStaging}
        ${CMAKE_COMMAND} -E tar cf ${windowsZip} --format=zip Corvane.vst3 Corvane.dll Corvane.exe corvane-render.exe
    DEPENDS Corvane_VST3 Corvane_VST Corvane_Standalone corvane-render
    VERBATIM)

# corvane-render: plays a MIDI file through the built plug-in into a WAV file (tools/render).
# Included from cmake/Plugin.cmake.

include(${PROJECT_SOURCE_DIR}/cmake/PluginHost.cmake)

file(GLOB renderSources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/render/*.cpp)
file(GLOB renderHeaders CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/render/*.h)

# The parameter table is compiled in, so --set checks identifiers and ranges against the very
# table the plug-in is built from; so is the program file reader, so --program-file reads a file
# exactly as the editor imports it.
set(corvaneProgramFileSources
    ${PROJECT_SOURCE_DIR}/model/ParameterTable.cpp
    ${PROJECT_SOURCE_DIR}/model/WellFormedText.cpp
    ${PROJECT_SOURCE_DIR}/model/NumberText.cpp
    ${PROJECT_SOURCE_DIR}/programs/ProgramFile.cpp)
# So are the tuning readers, so --tuning reads the files as the editor loads them and writes
# them as a session keeps them.
set(corvaneTuningFileSources
    ${PROJECT_SOURCE_DIR}/model/TuningFiles.cpp
    ${PROJECT_SOURCE_DIR}/midi/KeyboardMapping.cpp
    ${PROJECT_SOURCE_DIR}/midi/ScalaLineReader.cpp
    ${PROJECT_SOURCE_DIR}/midi/ScalaScale.cpp
    ${PROJECT_SOURCE_DIR}/midi/Tuning.cpp
    ${PROJECT_SOURCE_DIR}/processor/LoadedTuning.cpp)
add_executable(corvane-render ${renderSources} ${renderHeaders} ${corvaneProgramFileSources} ${corvaneTuningFileSources})
target_include_directories(corvane-render PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(corvane-render PRIVATE corvane_warnings corvane_plugin_host)
target_compile_definitions(corvane-render PRIVATE
    CORVANE_BUILD_FOLDER="${corvaneRunPathPrefix}$<TARGET_FILE_DIR:corvane-render>"
    CORVANE_BUILT_VST3_PATH="${corvaneBuiltVst3}"
    CORVANE_BUILT_VST2_PATH="${corvaneBuiltVst2}"
    CORVANE_BUILT_LV2_PATH="${corvaneBuiltLv2}"
    CORVANE_LV2_URI="${CORVANE_LV2_URI}")

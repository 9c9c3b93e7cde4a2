# The framework compiled as a plug-in host (VST3, VST2 and LV2), for the host-side tests and
# tools. VST2 hosting goes through a shim that fixes one struct of the fst headers (see the shim).

if(TARGET corvane_plugin_host)
    return()
endif()

add_library(corvane_plugin_host STATIC)
target_link_libraries(corvane_plugin_host
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
        juce::juce_recommended_config_flags)
target_compile_definitions(corvane_plugin_host
    PUBLIC
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_VST=1
        JUCE_PLUGINHOST_LV2=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_FLAC=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STANDALONE_APPLICATION=1)
# The framework links the system's image codecs only into targets it creates itself.
target_link_libraries(corvane_plugin_host PRIVATE corvane_image_codecs)
target_include_directories(corvane_plugin_host PUBLIC ${PROJECT_SOURCE_DIR}/cmake/vst2-host-shim)

# Consumers compile against the same module configuration the library was built with.
set_property(TARGET corvane_plugin_host APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS
    $<TARGET_PROPERTY:corvane_plugin_host,COMPILE_DEFINITIONS>)
set_property(TARGET corvane_plugin_host APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES
    $<TARGET_PROPERTY:corvane_plugin_host,INCLUDE_DIRECTORIES>)

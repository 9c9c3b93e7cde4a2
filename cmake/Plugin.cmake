# The plug-in in all its formats, built from one shared-code target that the tests link too.

find_package(JUCE CONFIG REQUIRED)
include(${PROJECT_SOURCE_DIR}/cmake/ImageCodecs.cmake)

juce_set_vst2_sdk_path(${PROJECT_SOURCE_DIR}/cmake/vst2-plugin-shim)

# The fst headers both VST2 shims include live in the build machine's /usr/include, where a cross
# compiler must not look (the rest is the build machine's C library): a cross build sees their
# folder alone, through a link in the build tree.
if(CMAKE_CROSSCOMPILING)
    find_path(CORVANE_FST_INCLUDE_DIR pluginterfaces/fst/fst.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(fstLinkFolder ${CMAKE_BINARY_DIR}/fst-headers/pluginterfaces)
    file(MAKE_DIRECTORY ${fstLinkFolder})
    file(CREATE_LINK ${CORVANE_FST_INCLUDE_DIR}/pluginterfaces/fst ${fstLinkFolder}/fst SYMBOLIC)
    include_directories(${CMAKE_BINARY_DIR}/fst-headers)
endif()

set(CORVANE_LV2_URI "https://brindlework.org/plugins/corvane")

# Windows hosts load VST3 and VST2. An LV2 build would have its turtle files written by running
# the built DLL, which a cross build cannot do on the build machine.
if(WIN32)
    set(corvaneFormats VST3 VST Standalone)
else()
    set(corvaneFormats VST3 VST LV2 Standalone)
endif()

juce_add_plugin(Corvane
    PRODUCT_NAME "Corvane"
    COMPANY_NAME "Brindlework"
    COMPANY_WEBSITE "https://brindlework.org"
    PLUGIN_MANUFACTURER_CODE Zel0
    PLUGIN_CODE KVBZ
    VERSION 1.0.0
    DESCRIPTION "Physical-model brass instrument"
    FORMATS ${corvaneFormats}
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Instrument Synth
    VST2_CATEGORY kPlugCategSynth
    LV2URI ${CORVANE_LV2_URI}
    COPY_PLUGIN_AFTER_BUILD FALSE)

# The standalone application is our own (standalone/): its window, title, icon and devices.
target_compile_definitions(Corvane_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)

# The app offers JACK (and PipeWire's JACK service) beside ALSA. The device code is compiled once,
# in the shared-code target, so the plug-ins carry it unused; it opens libjack only when the app
# looks for JACK devices, so nothing links against it.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_compile_definitions(Corvane PRIVATE JUCE_JACK=1)
endif()

# The framework writes the LV2 bundle's turtle files when the library is built; a script then
# corrects the triples it gets wrong (see the script), before anything installs or loads them.
# An edited script links the library again, which runs the generator and the script afresh.
if(TARGET Corvane_LV2)
    set(lv2Corrections ${PROJECT_SOURCE_DIR}/cmake/CorrectLv2Turtle.cmake)
    add_custom_command(TARGET Corvane_LV2 POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DBUNDLE=$<TARGET_FILE_DIR:Corvane_LV2> -DPLUGIN_URI=${CORVANE_LV2_URI}
            -P ${lv2Corrections}
        VERBATIM)
    set_property(TARGET Corvane_LV2 APPEND PROPERTY LINK_DEPENDS ${lv2Corrections})
endif()

# Hosts name a VST2 plug-in after its file, and users install it as Corvane.so (Corvane.dll).
set_target_properties(Corvane_VST PROPERTIES PREFIX "")

file(GLOB_RECURSE corvaneResources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/resources/*.xml
    ${PROJECT_SOURCE_DIR}/resources/*.htm
    ${PROJECT_SOURCE_DIR}/resources/*.png)
if(corvaneResources)
    juce_add_binary_data(corvane_resources NAMESPACE CorvaneResources SOURCES ${corvaneResources})

    # The framework regenerates the data only when the list of files changes; an edited picture
    # or document must be embedded again too.
    add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_corvane_resources/JuceLibraryCode/BinaryData1.cpp
        APPEND DEPENDS ${corvaneResources})
    set_target_properties(corvane_resources PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
else()
    add_library(corvane_resources INTERFACE)
endif()

add_dependencies(Corvane corvane_layers)

# The framework as the plug-in is compiled against it: its headers and the very definitions the
# shared-code target gets (a library built with others would see other layouts of the
# framework's classes). Its sources are compiled once, inside the shared-code target.
add_library(corvane_framework INTERFACE)
target_compile_definitions(corvane_framework INTERFACE $<TARGET_PROPERTY:Corvane,COMPILE_DEFINITIONS>)
target_include_directories(corvane_framework INTERFACE $<TARGET_PROPERTY:Corvane,INCLUDE_DIRECTORIES>)
target_link_libraries(corvane_framework INTERFACE juce::juce_recommended_config_flags)

# One library per folder of framework code, linked to the folders it uses and nothing else.
# Each names the shared-code target as a link dependency too, since that is where the
# framework's own symbols are; symbols stay hidden as the plug-in's are, so two Corvane
# binaries in one host never bind to each other's code.
function(corvane_add_folder_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES")
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name}
        PUBLIC ${arg_USES}
        PRIVATE corvane_framework corvane_warnings
        INTERFACE Corvane)
    set_target_properties(${name} PROPERTIES
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
    add_dependencies(${name} corvane_layers)
endfunction()

# The arrows, as cmake/CheckLayers.cmake also checks them include by include.
add_subdirectory(${PROJECT_SOURCE_DIR}/model ${CMAKE_BINARY_DIR}/model)
add_subdirectory(${PROJECT_SOURCE_DIR}/programs ${CMAKE_BINARY_DIR}/programs)
add_subdirectory(${PROJECT_SOURCE_DIR}/widgets ${CMAKE_BINARY_DIR}/widgets)
add_subdirectory(${PROJECT_SOURCE_DIR}/editor ${CMAKE_BINARY_DIR}/editor)

# The shared-code target itself is the processor (with the standalone application around it):
# the sound path and the host's side, which creates the editor.
file(GLOB corvaneSources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/processor/*.cpp
    ${PROJECT_SOURCE_DIR}/standalone/*.cpp)
target_sources(Corvane PRIVATE ${corvaneSources})

# The shared-code target also compiles the framework's modules: only our files get our warnings.
set_source_files_properties(${corvaneSources} PROPERTIES COMPILE_OPTIONS "${CORVANE_WARNING_FLAGS}")
target_include_directories(Corvane PUBLIC ${PROJECT_SOURCE_DIR})

target_compile_definitions(Corvane
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_FLAC=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        # The framework's CMake drops the LV2 URI on this platform; without it hosts cannot
        # instantiate the LV2 build.
        JucePlugin_LV2URI="${CORVANE_LV2_URI}")

target_link_libraries(Corvane
    PRIVATE
        juce::juce_audio_utils
        juce::juce_recommended_config_flags
        corvane_image_codecs
        corvane_model
        corvane_programs
        corvane_editor
    PUBLIC
        corvane_engine
        corvane_midi
        corvane_resources)

# What the test programs and tools link: the plug-in's shared code with the framework compiled
# once inside it, and the same definitions and include paths the plug-in is built with.
add_library(corvane_shared INTERFACE)
target_link_libraries(corvane_shared INTERFACE Corvane)
target_compile_definitions(corvane_shared INTERFACE $<TARGET_PROPERTY:Corvane,COMPILE_DEFINITIONS>)
target_include_directories(corvane_shared INTERFACE $<TARGET_PROPERTY:Corvane,INCLUDE_DIRECTORIES>)

# The built plug-ins as the built programs name them (the render tool, the host-side tests): a
# Windows build running under Wine on the build machine sees its / as drive Z:.
if(WIN32 AND CMAKE_HOST_UNIX)
    set(corvaneRunPathPrefix "Z:")
else()
    set(corvaneRunPathPrefix "")
endif()
set(corvaneBuiltVst3 "${corvaneRunPathPrefix}$<GENEX_EVAL:$<TARGET_PROPERTY:Corvane_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
if(WIN32)
    # The framework's VST3 host loads the module file itself on Windows, not the bundle folder.
    string(APPEND corvaneBuiltVst3 "/Contents/x86_64-win/Corvane.vst3")
endif()
set(corvaneBuiltVst2 "${corvaneRunPathPrefix}$<TARGET_FILE:Corvane_VST>")
set(corvaneBuiltLv2 "")
set(corvanePluginTargets Corvane_VST3 Corvane_VST)
if(TARGET Corvane_LV2)
    set(corvaneBuiltLv2 "$<GENEX_EVAL:$<TARGET_PROPERTY:Corvane_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>")
    list(APPEND corvanePluginTargets Corvane_LV2)
endif()

include(${PROJECT_SOURCE_DIR}/tools/Tools.cmake OPTIONAL)

# The framework's own translation units (its modules and format wrappers; the VST2 ones, compiled
# against Debian's fst headers, print deprecations and #warning lines) are not ours to mend: they
# build without warnings, so a warning in the log is always one of our own code's.
file(GLOB frameworkSources ${JUCE_MODULES_DIR}/*/*.cpp)
set_source_files_properties(${frameworkSources} PROPERTIES COMPILE_OPTIONS -w)

if(WIN32)
    include(${PROJECT_SOURCE_DIR}/cmake/WindowsPackage.cmake)
else()
    include(${PROJECT_SOURCE_DIR}/cmake/Packaging.cmake)
endif()

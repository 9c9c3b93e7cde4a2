# Test programs that need the framework. Included from tests/CMakeLists.txt.

# Processor, programs, widgets and editor run against the plug-in's own shared code. The Windows
# build runs its tests under Wine without a desktop: the processor's, and the host side's below.
corvane_add_test_program(processor_tests processor support/FrameworkTestMain.cpp)
if(NOT WIN32)
    corvane_add_test_program(programs_tests programs support/FrameworkTestMain.cpp)
    foreach(area widgets editor)
        corvane_add_test_program(${area}_tests ${area} support/FrameworkTestMain.cpp ON_DESKTOP)
    endforeach()
endif()
foreach(area processor programs widgets editor)
    if(TARGET ${area}_tests)
        target_link_libraries(${area}_tests PRIVATE corvane_shared)
    endif()
endforeach()

# The help-document checker reads the manual from the source tree; the compiler's file names
# may be relative, so the folder is passed in.
if(TARGET editor_tests)
    target_compile_definitions(editor_tests PRIVATE CORVANE_RESOURCE_FOLDER="${corvaneRunPathPrefix}${PROJECT_SOURCE_DIR}/resources")
endif()

# The real-time tests count allocations, contended locks, file calls and waits around the audio
# callback.
corvane_count_allocations(processor_tests)
corvane_watch_audio_thread(processor_tests)

# The host side loads the BUILT plug-in binaries through the framework's own hosting classes,
# as a real host does.
include(${PROJECT_SOURCE_DIR}/cmake/PluginHost.cmake)

# On Windows: no LV2 build, no JACK, and no desktop for the editor, the gestures, MIDI learn's
# menu or the audio-thread watchdog (which needs the Linux dynamic linker).
set(hostTestsLeftOut "")
if(WIN32)
    set(hostTestsLeftOut EXCLUDE Lv2BundleTest.cpp HostEditorTest.cpp HostGestureTest.cpp HostAudioThreadRulesTest.cpp
        HostMidiLearnTest.cpp StandaloneJackTest.cpp)
endif()
corvane_add_test_program(host_tests host support/FrameworkTestMain.cpp ON_DESKTOP ${hostTestsLeftOut})
if(TARGET host_tests)
    target_link_libraries(host_tests PRIVATE corvane_plugin_host)
    # The engine tests' pitch estimator measures the built binaries' output too (header only).
    target_include_directories(host_tests PRIVATE ${PROJECT_SOURCE_DIR})
    add_dependencies(host_tests ${corvanePluginTargets})
    corvane_watch_audio_thread(host_tests)
    target_compile_definitions(host_tests PRIVATE
        CORVANE_VST3_PATH="${corvaneBuiltVst3}"
        CORVANE_VST2_PATH="${corvaneBuiltVst2}"
        CORVANE_LV2_PATH="${corvaneBuiltLv2}"
        CORVANE_LV2_URI="${CORVANE_LV2_URI}"
        CORVANE_RESOURCE_FOLDER="${corvaneRunPathPrefix}${PROJECT_SOURCE_DIR}/resources")
endif()

# Debian's Ardour plays the built binaries headless, one format after the other (host/ardour/).
# Sanitizer configurations build no plug-in binaries, so they leave it out.
if(TARGET host_tests AND CORVANE_SANITIZER STREQUAL "" AND NOT WIN32)
    add_test(NAME ArdourPlaysEachFormat
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/host/ardour/run-ardour-export.sh
            "$<GENEX_EVAL:$<TARGET_PROPERTY:Corvane_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
            "$<GENEX_EVAL:$<TARGET_PROPERTY:Corvane_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
            "$<TARGET_FILE:Corvane_VST>")
    set_tests_properties(ArdourPlaysEachFormat PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)
endif()

# The LV2 checker on the built bundle, with the checker and the LV2 data unpacked from Debian's
# packages into the build folder (host/lv2/).
if(TARGET host_tests AND CORVANE_SANITIZER STREQUAL "" AND NOT WIN32)
    add_test(NAME Lv2BundlePassesTheChecker
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/host/lv2/run-lv2-validate.sh
            "$<GENEX_EVAL:$<TARGET_PROPERTY:Corvane_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>" ${CMAKE_BINARY_DIR}/lv2-checker)
    set_tests_properties(Lv2BundlePassesTheChecker PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)
endif()

# The Debian package made from this build with tools/make-package.sh, unpacked into a scratch root
# and played through each format (tests/package/). Only a plain Release build makes the package.
if(TARGET host_tests AND CORVANE_SANITIZER STREQUAL "" AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT WIN32)
    add_test(NAME DebianPackageInstallsAndPlays
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package/test-package.sh ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
    set_tests_properties(DebianPackageInstallsAndPlays PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)
endif()

# The other process of the cross-process bank test: it stores programs into a bank it is given.
if(TARGET programs_tests)
    add_executable(bank_writer support/BankWriterProcess.cpp)
    target_include_directories(bank_writer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(bank_writer PRIVATE corvane_warnings corvane_shared)
    add_dependencies(programs_tests bank_writer)
    target_compile_definitions(programs_tests PRIVATE CORVANE_BANK_WRITER_PATH="$<TARGET_FILE:bank_writer>")
endif()

# The render tool's tests drive it through a POSIX shell; the Windows build compares its render
# with the Linux build's instead (windows/).
if(WIN32)
    include(${CMAKE_CURRENT_SOURCE_DIR}/windows/WindowsTests.cmake)
else()
    include(${CMAKE_CURRENT_SOURCE_DIR}/RenderTests.cmake)
endif()

# The programs that open real desktop windows on the virtual display (X11) and read back what
# it shows.
if(UNIX AND NOT APPLE)
    find_package(X11 REQUIRED)
    foreach(program widgets_tests editor_tests host_tests)
        if(TARGET ${program})
            target_sources(${program} PRIVATE support/VirtualDisplay.cpp)
            target_link_libraries(${program} PRIVATE X11::X11)
        endif()
    endforeach()

    # The host side also moves and presses the display's pointer, as a person at the screen
    # does, through the X server's test extension.
    if(TARGET host_tests)
        if(NOT TARGET X11::Xtst)
            message(FATAL_ERROR "The X test extension (libxtst-dev) is missing: run tools/install-dependencies.sh")
        endif()
        target_sources(host_tests PRIVATE support/VirtualPointer.cpp)
        target_link_libraries(host_tests PRIVATE X11::Xtst)

        # The standalone app runs on a JACK server of the test's own, heard by a JACK client of
        # the test's.
        find_library(CORVANE_JACK_LIBRARY jack)
        find_path(CORVANE_JACK_INCLUDE_DIR jack/jack.h)
        if(NOT CORVANE_JACK_LIBRARY OR NOT CORVANE_JACK_INCLUDE_DIR)
            message(FATAL_ERROR "The JACK client library (libjack-jackd2-dev) is missing: run tools/install-dependencies.sh")
        endif()
        target_include_directories(host_tests PRIVATE ${CORVANE_JACK_INCLUDE_DIR})
        target_link_libraries(host_tests PRIVATE ${CORVANE_JACK_LIBRARY})
        target_compile_definitions(host_tests PRIVATE CORVANE_STANDALONE_PATH="$<TARGET_FILE:Corvane_Standalone>")
        add_dependencies(host_tests Corvane_Standalone)
    endif()
endif()

# The programs that test the code alone, without the built plug-in binaries: what a sanitizer
# configuration builds and runs (tools/run-tests.sh), sparing it the plug-in formats.
add_custom_target(shared_code_tests)
foreach(program engine_tests dsp_tests midi_tests processor_tests programs_tests widgets_tests editor_tests)
    if(TARGET ${program})
        add_dependencies(shared_code_tests ${program})
    endif()
endforeach()

# Fails when a source file includes a header from a folder its layer may not use. Run as a script:
#   cmake -DSOURCE_ROOT=<folder holding the layer folders> -P cmake/CheckLayers.cmake
#
# The layers, each with the folders it may include from (besides its own):
#   model        the parameter model, embedded resources, text checks; nothing of ours
#   engine       the sound: the voice, the effects and the output stage; plain C++, nothing of ours
#   midi         MIDI input: raw MIDI into the instrument's calls, and the keys' tuning; plain C++,
#                nothing of ours
#   programs     the bank and program files: model
#   widgets      the skin's controls; nothing of ours
#   editor       the window: widgets, model, programs (never the processor: it sees only its
#                EditorConnection)
#   processor    the sound path and the host's side: model, engine, midi, programs,
#                editor (to create the editor)
#   standalone   the application around the processor: everything above
# Tests, benchmarks and tools may include anything.

set(layers model engine midi programs widgets editor processor standalone)

set(allowed_model "")
set(allowed_engine "")
set(allowed_midi "")
set(allowed_programs model)
set(allowed_widgets "")
set(allowed_editor widgets model programs)
set(allowed_processor model engine midi programs editor)
set(allowed_standalone model engine midi programs widgets editor processor)

if(NOT SOURCE_ROOT)
    message(FATAL_ERROR "CheckLayers: SOURCE_ROOT is not set")
endif()

# The layer a path inside the tree belongs to: the longest layer folder it starts with.
function(layer_of path result)
    set(found "")
    foreach(layer IN LISTS layers)
        string(LENGTH "${layer}/" prefixLength)
        string(SUBSTRING "${path}" 0 ${prefixLength} prefix)
        string(LENGTH "${found}" foundLength)
        if(prefix STREQUAL "${layer}/" AND prefixLength GREATER foundLength)
            set(found "${layer}")
        endif()
    endforeach()
    set(${result} "${found}" PARENT_SCOPE)
endfunction()

set(violations "")

foreach(layer IN LISTS layers)
    file(GLOB sources RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/${layer}/*.h" "${SOURCE_ROOT}/${layer}/*.cpp")

    foreach(source IN LISTS sources)
        file(STRINGS "${SOURCE_ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")

        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
            layer_of("${header}" target)

            if(target STREQUAL "" OR target STREQUAL layer)
                continue()
            endif()

            list(FIND allowed_${layer} "${target}" position)
            if(position EQUAL -1)
                list(APPEND violations "${source} includes ${header}: ${layer} may not use ${target}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n  " report)
    message(FATAL_ERROR "Includes that cross a layer the wrong way:\n  ${report}")
endif()

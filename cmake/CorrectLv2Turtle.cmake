# Corrects the turtle files the framework's LV2 generator writes into the bundle, so that the LV2
# checker (lv2_validate) finds nothing wrong with them. Runs after the generator, on every build of
# the LV2 target; running it twice changes nothing.
#
# Usage: cmake -DBUNDLE=<folder of Corvane.lv2> -DPLUGIN_URI=<the plug-in's URI> -P CorrectLv2Turtle.cmake

foreach(required BUNDLE PLUGIN_URI)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "CorrectLv2Turtle.cmake needs -D${required}=...")
    endif()
endforeach()

# One edit of one file: REGEX or REPLACE pattern by replacement, or APPEND pattern once. The texts
# come as named arguments, which keep the semicolons of turtle intact where a list would split them.
function(editTurtle fileName edit pattern replacement)
    set(file ${BUNDLE}/${fileName})
    file(READ ${file} before)

    if(edit STREQUAL "REGEX")
        string(REGEX REPLACE "${pattern}" "${replacement}" text "${before}")
    elseif(edit STREQUAL "REPLACE")
        string(REPLACE "${pattern}" "${replacement}" text "${before}")
    elseif(edit STREQUAL "APPEND")
        set(text "${before}")
        string(FIND "${before}" "${pattern}" found)
        if(found EQUAL -1)
            string(APPEND text "${pattern}")
        endif()
    else()
        message(FATAL_ERROR "editTurtle: ${edit} is neither REGEX, REPLACE nor APPEND")
    endif()

    if(NOT text STREQUAL before)
        file(WRITE ${file} "${text}")
    endif()
endfunction()

# The generator marks switch and choice parameters with lv2:portProperty (enumeration, toggled),
# a property of ports only; their scale points still name every choice.
# It also gives the plug-in doap:maintainer and doap:release, which belong to a doap:Project,
# without saying the plug-in is one.
editTurtle(dsp.ttl REGEX "\tlv2:portProperty lv2:enumeration[^;\n]*;\n" "")
editTurtle(dsp.ttl REPLACE "\ta lv2:InstrumentPlugin ;\n" "\ta lv2:InstrumentPlugin , doap:Project ;\n")

# The generator lists the feature ui:noUserResize as extension data the UI offers, and the
# extension data opts:interface as a feature it may use.
editTurtle(ui.ttl REPLACE "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;\n" "\t\topts:interface ,\n\t\tui:resize ;\n")
editTurtle(ui.ttl REPLACE "\t\topts:interface ,\n\t\topts:options ;\n" "\t\topts:options ;\n")

# Each factory preset's state is the one property through which the framework selects a program,
# and the generator never declares that property.
editTurtle(manifest.ttl APPEND "<${PLUGIN_URI}:Program>
\ta <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;
\trdfs:label \"program\" ;
\trdfs:comment \"The position in the program bank of the program a preset selects.\" ;
\trdfs:range xsd:int .
" "")

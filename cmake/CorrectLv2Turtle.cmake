# Corrects the turtle files the framework's LV2 generator writes into the bundle: the triples the
# LV2 checker (lv2_validate) finds wrong, and scale points a host would misread. Runs after the
# generator, on every build of the LV2 target; running it twice changes nothing.
#
# Usage: cmake -DBUNDLE=<folder of Corvane.lv2> -DPLUGIN_URI=<the plug-in's URI> -P CorrectLv2Turtle.cmake

cmake_minimum_required(VERSION 3.22)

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

# The generator writes the scale points of a stepped parameter as normalised values (0 … 1), while
# the parameter's range is in its own units (the instrument type 0 … 4, the bend ranges 0 … 12
# semitones): a host would name and set the wrong values. The points are the range's steps in
# order, so the k-th of n is minimum + k × (maximum − minimum) / (n − 1).
function(scalePointsInPlainUnits)
    file(READ ${BUNDLE}/dsp.ttl rest)
    set(done "")

    while(TRUE)
        string(FIND "${rest}" "\tlv2:minimum " minimumAt)
        if(minimumAt EQUAL -1)
            break()
        endif()
        string(FIND "${rest}" " .\n" blockEnd)
        if(blockEnd LESS minimumAt)
            math(EXPR blockEnd "${blockEnd} + 3")
            string(SUBSTRING "${rest}" 0 ${blockEnd} block)
            string(APPEND done "${block}")
            string(SUBSTRING "${rest}" ${blockEnd} -1 rest)
            continue()
        endif()
        math(EXPR blockEnd "${blockEnd} + 3")
        string(SUBSTRING "${rest}" 0 ${blockEnd} block)
        string(SUBSTRING "${rest}" ${blockEnd} -1 rest)

        string(REGEX MATCH "\tlv2:minimum (-?[0-9]+)[ \t]*;" minimumLine "${block}")
        set(minimum "${CMAKE_MATCH_1}")
        string(REGEX MATCH "\tlv2:maximum (-?[0-9]+)[ \t]*;" maximumLine "${block}")
        set(maximum "${CMAKE_MATCH_1}")
        string(REGEX MATCHALL "rdf:value [^;]*" points "${block}")
        list(LENGTH points count)

        if(minimumLine AND maximumLine AND count GREATER 1 AND NOT (minimum EQUAL 0 AND maximum EQUAL 1))
            math(EXPR steps "${count} - 1")
            math(EXPR span "${maximum} - ${minimum}")
            math(EXPR remainder "${span} % ${steps}")
            if(remainder EQUAL 0)
                set(corrected "")
                foreach(k RANGE ${steps})
                    string(FIND "${block}" "rdf:value " valueAt)
                    string(SUBSTRING "${block}" 0 ${valueAt} before)
                    string(SUBSTRING "${block}" ${valueAt} -1 block)
                    string(FIND "${block}" ";" valueEnd)
                    string(SUBSTRING "${block}" ${valueEnd} -1 block)
                    math(EXPR plain "${minimum} + ${k} * ${span} / ${steps}")
                    string(APPEND corrected "${before}rdf:value ${plain} ")
                endforeach()
                set(block "${corrected}${block}")
            endif()
        endif()

        string(APPEND done "${block}")
    endwhile()

    string(APPEND done "${rest}")
    file(READ ${BUNDLE}/dsp.ttl before)
    if(NOT done STREQUAL before)
        file(WRITE ${BUNDLE}/dsp.ttl "${done}")
    endif()
endfunction()

scalePointsInPlainUnits()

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

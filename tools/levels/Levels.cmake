# corvane-measure-levels: renders the voice alone and writes the level tables it reads back
# (engine/MeasuredLevels.h). The scan is a library of its own, so that the engine tests measure
# with the very code that wrote the table. Plain C++, like the voice: it builds with the DSP only.
add_library(corvane_level_scan STATIC ${CMAKE_CURRENT_LIST_DIR}/LevelScan.cpp ${CMAKE_CURRENT_LIST_DIR}/LevelScan.h)
target_link_libraries(corvane_level_scan PUBLIC corvane_engine PRIVATE corvane_warnings)

add_executable(corvane-measure-levels ${CMAKE_CURRENT_LIST_DIR}/MeasureLevels.cpp)
target_link_libraries(corvane-measure-levels PRIVATE corvane_level_scan corvane_warnings)

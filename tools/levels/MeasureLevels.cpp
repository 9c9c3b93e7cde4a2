#include "tools/levels/LevelScan.h"

#include <cstdio>
#include <fstream>

/** Renders the written voice and writes the measured level tables to the header named on the
    command line (engine/MeasuredLevels.h in the source tree). */
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: corvane-measure-levels <engine/MeasuredLevels.h>\n");
        return 2;
    }

    std::ofstream file (argv[1], std::ios::binary);
    file << LevelScan::formatHeader (LevelScan::measure());
    return file.good() ? 0 : 1;
}

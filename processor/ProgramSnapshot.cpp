#include "processor/ProgramSnapshot.h"

#include "programs/ProgramBank.h"

#include <limits>

std::unique_ptr<ProgramSnapshot> ProgramSnapshot::fromBank (const ProgramBank& bank)
{
    auto snapshot = std::make_unique<ProgramSnapshot>();
    const auto count = bank.getNumPrograms();
    snapshot->programs.reserve ((size_t) count);

    for (int position = 0; position < count; ++position)
    {
        Values values;

        for (int index = 0; index < numParameters; ++index)
            values[(size_t) index] = valueWhenMissing (index).value_or (std::numeric_limits<float>::quiet_NaN());

        // As when a program is loaded from the file: the last entry of an ID counts, and a
        // negative value marks a parameter stored as text, which keeps its value.
        for (const auto& stored : bank.getProgram (position).values)
        {
            const auto index = parameterIndexForId (stored.id);

            if (index >= 0 && stored.value >= 0.0f)
                values[(size_t) index] = stored.value;
        }

        snapshot->programs.push_back (values);
    }

    return snapshot;
}

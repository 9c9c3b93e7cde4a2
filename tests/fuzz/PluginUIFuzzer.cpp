// Skins built into a surface: whatever a skin describes (sizes, ranges, frame counts, pictures,
// colours, nesting), building its panels and controls, setting every control's value, switching
// panels, painting and tearing it all down again must not crash, hang or leak. Any well-formed
// UTF-8 is tried: the skin reader's checks (see WellFormedText) keep out the rest.

#include "fuzz/FuzzEnvironment.h"

#include "editor/PluginUI.h"
#include "editor/SkinDescription.h"
#include "model/WellFormedText.h"

namespace
{
    // Values the editor hands a control: parameter values, which the processor keeps finite and
    // inside their ranges (the widest runs 0...4), an unrounded step among them. What the skin
    // itself says (ranges, defaults, steps) is the fuzzed input.
    constexpr double probeValues[] = { 0.0, 0.5, 1.0, 2.9, 4.0 };

    constexpr int snapshotSize = 64;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    FuzzEnvironment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (! WellFormedText::isUtf8 (data, size))
        return -1;

    const auto skinText = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    const SkinDescription skin (skinText);

    PluginUI ui;
    ui.buildFromSkin (skinText);
    ui.setVisible (true);
    ui.resized();

    int probe = 0;

    for (const auto& panel : skin.panels)
    {
        ui.showPanel (panel.name);

        for (const auto& parameter : panel.parameters)
            ui.setControlValue (parameter.id, probeValues[probe++ % (int) std::size (probeValues)]);
    }

    // A corner of the surface only: a skin may be any size, a snapshot need not be.
    juce::Image snapshot (juce::Image::ARGB, snapshotSize, snapshotSize, true);
    juce::Graphics g (snapshot);
    ui.paintEntireComponent (g, false);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return 0;
}

#include "editor/GlobalSettingsControls.h"

#include "editor/EditorConnection.h"
#include "model/ListedControllers.h"

namespace
{
    /** One control of the settings page and the option it edits. The controller lists start
        their item IDs at 1 while the stored option counts from 0, hence the offset. */
    struct SettingControl
    {
        const char* controlId;
        const char* key;
        const char* defaultText;
        int itemOffset;
    };

    // The dynamics' source as stored, which the expression list shows too.
    constexpr const char* dynamicsSourceKey = "DynamicsSource";
    constexpr const char* dynamicsSourceDefault = "11";

    constexpr SettingControl settingControls[] {
        { "cmb_GlobalTuning",  "GlobalTuning",  "11", 0 },
        { "cmb_MidiChannel",   "MidiChannel",   "17", 0 },
        { "cmb_ExpressionCC",  "ExpressionCC",  "3",  1 },
        { "cmb_VibratoCC",     "VibratoCC",     "0",  1 },
        { "btn_ReceiveMidiPC", "ReceiveMidiPC", "1",  0 },
        // How the instrument's dynamics are played: a way of playing, then its parts. The source
        // list starts with channel pressure (stored as -1) before controllers 0 ... 119.
        { "cmb_Playing",          "Playing",          "0",   1 },
        { "cmb_DynamicsSource",   dynamicsSourceKey,  dynamicsSourceDefault, 2 },
        { "btn_Dynamics14Bit",    "Dynamics14Bit",    "0",   0 },
        { "btn_DynamicsInvert",   "DynamicsInvert",   "0",   0 },
        { "sld_DynamicsMinimum",  "DynamicsMinimum",  "0",   0 },
        { "sld_DynamicsMaximum",  "DynamicsMaximum",  "127", 0 },
        { "sld_DynamicsCurve",    "DynamicsCurve",    "0",   0 },
        { "btn_BreathStart",      "BreathStart",      "0",   0 },
        { "sld_BreathThreshold",  "BreathThreshold",  "10",  0 },
        { "btn_PedalPolarity",    "PedalPolarity",    "0",   0 },
        // Per-note expression; a range of 0 is the controller's own.
        { "btn_MpeMode",          "MpeMode",          "0",   0 },
        { "sld_MpeNoteRange",     "MpeNoteRange",     "0",   0 },
    };

    /** Whole numbers without a decimal point ("11", "0"), as the settings file expects. */
    juce::String generalNotation (double number)
    {
        return juce::String::formatted ("%g", number);
    }
}

bool GlobalSettingsControls::handleChange (EditorConnection& processor, const juce::String& controlId, double value,
                                           const std::function<void()>& onSaveFailed)
{
    for (const auto& control : settingControls)
    {
        if (controlId == control.controlId)
        {
            if (! processor.setGlobalSetting (control.key, generalNotation (value - control.itemOffset)))
                onSaveFailed();

            return true;
        }
    }

    return false;
}

void GlobalSettingsControls::refresh (const EditorConnection& processor,
                                      const std::function<void (const juce::String&, double)>& setControlValue)
{
    for (const auto& control : settingControls)
    {
        const auto stored = processor.getSetting (control.key, control.defaultText).getIntValue();
        setControlValue (control.controlId, stored + control.itemOffset);
    }

    // The expression list is a view of the dynamics' source, whichever control chose it: the
    // listed controller that is the source, or no item for another controller or the pressure.
    const auto source = processor.getSetting (dynamicsSourceKey, dynamicsSourceDefault).getIntValue();
    setControlValue ("cmb_ExpressionCC", ListedControllers::placeOf (source) + 1);
}

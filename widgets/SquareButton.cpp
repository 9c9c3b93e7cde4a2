/*
 * Implements a flat rounded button whose face, text colour and caption follow its own on flag, not
 * the framework's toggle state. mouseUp does the acting: it clears the framework's pressed look,
 * ignores disabled or dragged releases, flips the flag in toggle mode, then calls onClick and
 * repaints. paintButton reads the flag, the icon and both texts on each paint.
 */
#include "widgets/SquareButton.h"

namespace
{
    const juce::Colour offFaceColour { 0xFF404244 };
    const juce::Colour onFaceColour { 0xFFFFFAFA };
    const juce::Colour offTextColour { 0xFFFFFFFF };
    const juce::Colour onTextColour { 0xFF000000 };
    const juce::Colour disabledTextColour { 0xFF808080 };
    constexpr float cornerSize = 2.0f;
    constexpr float textHeightRatio = 0.6f;
    constexpr float maximumTextHeight = 14.0f;
}

SquareButton::SquareButton (const juce::String& buttonText, int modeToUse)
    : juce::Button (buttonText),
      onText (buttonText),
      offText (buttonText)
{
    setMode (modeToUse);
}

SquareButton::~SquareButton() = default;

void SquareButton::setMode (int newMode)
{
    mode = newMode;

    // Only push mode sets a cursor here; toggle mode leaves the cursor as it is.
    if (mode == pushMode)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SquareButton::setOn (bool shouldBeOn)
{
    isOn = shouldBeOn;
    repaint();
}

void SquareButton::setIcon (const juce::Image& newIcon)
{
    icon = newIcon;
    repaint();
}

void SquareButton::setStateTexts (const juce::String& newOffText, const juce::String& newOnText)
{
    offText = newOffText;
    onText = newOnText;
    repaint();
}

float SquareButton::getTextHeight() const noexcept
{
    // Example: height 20 gives 12, while height 30 gives 18, capped to 14.
    return juce::jmin (textHeightRatio * (float) getHeight(), maximumTextHeight);
}

void SquareButton::mouseUp (const juce::MouseEvent& e)
{
    // The framework button is not told of the release (it would raise its own click), so its
    // pressed state is cleared here.
    setState (buttonNormal);

    // isEnabled is also false when any ancestor is disabled.
    if (! isEnabled() || e.mouseWasDraggedSinceMouseDown())
        return;

    // The flag flips before onClick, so the callback reads the new state through isSwitchedOn.
    if (mode == toggleMode)
        isOn = ! isOn;

    if (onClick != nullptr)
        onClick (e);

    repaint();
}

void SquareButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto width = getWidth();
    const auto height = getHeight();

    g.setColour (isOn ? onFaceColour : offFaceColour);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerSize);

    if (icon.isValid())
    {
        // The icon is scaled into a square of the shorter side at the left, so on a wide button it
        // fills the height.
        const auto side = juce::jmin (width, height);
        g.drawImage (icon, 0, 0, side, side, 0, 0, icon.getWidth(), icon.getHeight());
    }

    g.setFont (getTextHeight());
    g.setColour (! isEnabled() ? disabledTextColour : (isOn ? onTextColour : offTextColour));
    // With one line allowed, a long caption is squeezed or cut to fit the face.
    g.drawFittedText (isOn ? onText : offText, 0, 0, width, height, juce::Justification::centred, 1);
}

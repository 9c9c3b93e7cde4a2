/*
 * Drives the text-entry overlay through a desktop host window, as a user would. It checks how the
 * overlay closes, how it lays out caption, field, OK button and hint, how it filters input and how
 * it clears the field. The fixture's open builds a fresh overlay over the whole 1024 × 384 host
 * and shows it with a caption and the initial text "Init". It then runs the message loop so the
 * overlay settles before anything is clicked. Clicks go to the host in host coordinates, and
 * inHost converts a point local to any child. onDone records both the reported text and how often
 * it was called.
 */
#include "widgets/MobileStyleTextEditor.h"

#include "WidgetTestSupport.h"

#include <optional>

using namespace WidgetTestSupport;

namespace
{
    // How long, in milliseconds, the message loop runs after opening and after each action, so
    // pending work finishes before the checks.
    constexpr int settleMs = 400;
    const juce::Colour overlayColour { 0xF02A2A2A };

    /** The write dialog as the editor opens it: the whole 1024 x 384 panel, a 480 x 36 field. */
    struct OverlayFixture : public ::testing::Test
    {
        void open (int maxLength = 32, const juce::String& allowed = {})
        {
            // Each call replaces the previous overlay, so every case in a loop starts from a newly
            // shown one.
            overlay = std::make_unique<MobileStyleTextEditor> (maxLength, allowed);
            overlay->setBounds (0, 0, 1024, 384);
            overlay->setColour (juce::Label::backgroundColourId, overlayColour);
            overlay->setHint ("Keep the same name to overwrite the current Program. Type a different name to create a new Program.");
            // done keeps only the latest text, while doneCalls would reveal a second report.
            overlay->onDone = [this] (const juce::String& text) { done = text; ++doneCalls; };
            // The last two arguments are the field width and height, 480 × 36.
            overlay->show (true, "Save Program as:", "Init", 480, 36);
            host.addAndMakeVisible (*overlay);
            runMessageLoop (settleMs);
        }

        juce::Point<float> inHost (juce::Component& component, juce::Point<float> local)
        {
            return host.getLocalPoint (&component, local);
        }

        DesktopHost host { 1024, 384 };
        std::unique_ptr<MobileStyleTextEditor> overlay;
        std::optional<juce::String> done;
        int doneCalls = 0;
    };
}

TEST_F (OverlayFixture, ConfirmReportsTheTextAndCancelDoesNot)
{
    struct Case { const char* name; std::function<void (OverlayFixture&)> act; bool confirms; bool closes; };
    // Each case gives the action, whether onDone should fire and whether the overlay should be
    // hidden afterwards.
    const std::vector<Case> cases = {
        { "Return", [] (OverlayFixture& f) { f.overlay->getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, true, true },
        { "OK", [] (OverlayFixture& f) {
              auto* ok = f.overlay->getOkButton();
              f.host.click (f.inHost (*ok, ok->getLocalBounds().getCentre().toFloat())); }, true, true },
        { "Escape", [] (OverlayFixture& f) { f.overlay->getEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, false, true },
        { "click outside the field", [] (OverlayFixture& f) { f.host.click ({ 10.0f, 370.0f }); }, false, true },
        { "click on the caption", [] (OverlayFixture& f) { f.host.click ({ 512.0f, 19.0f }); }, false, true },
        { "click in the field", [] (OverlayFixture& f) {
              f.host.click (f.inHost (f.overlay->getEditor(), { 20.0f, 18.0f })); }, false, false },
    };

    for (const auto& c : cases)
    {
        open();
        done.reset();
        doneCalls = 0;
        // The text is changed after opening, so a confirm must report the edited "Brass Lead" and
        // not the initial "Init".
        overlay->getEditor().setText ("Brass Lead", false);

        c.act (*this);
        runMessageLoop (settleMs);

        // Cancelling actions must not call onDone at all, not even with empty text.
        EXPECT_EQ (doneCalls, c.confirms ? 1 : 0) << c.name;
        if (c.confirms)
        {
            EXPECT_EQ (done, std::optional<juce::String> ("Brass Lead")) << c.name;
        }
        EXPECT_EQ (overlay->isVisible(), ! c.closes) << c.name;
    }
}

TEST_F (OverlayFixture, ShowLaysOutCaptionFieldButtonAndHint)
{
    open();
    auto& editor = overlay->getEditor();

    // Field centred at 46 % of the width and 16 % of the height, OK button 5 pixels to its right.
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (231, 43, 480, 36));
    // 0.46 × 1024 = 471, minus half of 480 gives x 231. 0.16 × 384 = 61, minus half of 36 gives y
    // 43. The button starts at 231 + 480 + 5 = 716 and has the field's height.
    EXPECT_EQ (overlay->getOkButton()->getBounds(), juce::Rectangle<int> (716, 43, 80, 36));
    EXPECT_EQ (editor.getText(), "Init");
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), overlayColour);
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), overlayColour.contrasting (1.0f));

    const juce::Label* caption = nullptr;
    const juce::Label* hint = nullptr;
    // The caption is recognised by its text and any other label is taken as the hint, so an extra
    // label would be mistaken for it.
    for (auto* child : overlay->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            (label->getText() == "Save Program as:" ? caption : hint) = label;

    ASSERT_NE (caption, nullptr);
    ASSERT_NE (hint, nullptr);
    EXPECT_EQ (caption->getBounds().getCentre(), juce::Point<int> (512, 19));
    EXPECT_EQ (caption->getHeight(), 36);
    // The caption matches the field height and uses 85 % of it as its font height: 0.85 × 36 =
    // 30.6.
    EXPECT_FLOAT_EQ (caption->getFont().getHeight(), 0.85f * 36.0f);
    EXPECT_EQ (hint->getBounds().getCentre(), juce::Point<int> (512, 96));
    EXPECT_EQ (hint->getHeight(), 160);
    EXPECT_TRUE (hint->getFont().isItalic());
}

TEST_F (OverlayFixture, InputIsLimitedInLengthAndCharacters)
{
    open (5, "abc");
    auto& editor = overlay->getEditor();
    editor.setText ({}, false);
    // With at most 5 characters drawn from "abc", the x is dropped and "abcabc" is cut to "abcab".
    editor.insertTextAtCaret ("abxcabc");

    EXPECT_EQ (editor.getText(), "abcab");
}

TEST_F (OverlayFixture, ReleaseOnTheClearMarkEmptiesTheField)
{
    struct Case { const char* name; juce::Point<float> at; juce::String expected; };
    const Case cases[] = {
        { "on the mark", { 462.0f, 18.0f }, {} },
        { "left of the mark", { 440.0f, 18.0f }, "Init" },
    };

    for (const auto& c : cases)
    {
        open();
        auto& editor = overlay->getEditor();
        // The clear area is a 24-pixel square, 6 pixels in from the field's right edge (480 − 6 −
        // 24 = 450) and centred in the 36-pixel height.
        EXPECT_EQ (editor.getClearArea(), juce::Rectangle<float> (450.0f, 6.0f, 24.0f, 24.0f));

        host.click (inHost (editor, c.at));
        EXPECT_EQ (editor.getText(), c.expected) << c.name;
        // Clearing the field, or clicking beside the mark, leaves the overlay open.
        EXPECT_TRUE (overlay->isVisible()) << c.name;
    }
}

TEST_F (OverlayFixture, ClearMarkShowsOverTheFieldBackground)
{
    open();
    auto& editor = overlay->getEditor();
    const auto image = paintToImage (editor);

    // Inside the round mark, clear of its cross: the background's contrast at alpha 0x59 over the background.
    const auto expected = overlayColour.overlaidWith (overlayColour.contrasting().withAlpha ((juce::uint8) 0x59));
    // The tolerance of 3 allows for rounding where the mark is blended over the background.
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (453, 18), expected, 3)) << image.getPixelAt (453, 18).toDisplayString (true);
    // x 440 is left of the clear area, which starts at 450, so it must show the plain background.
    EXPECT_TRUE (nearlyEqual (image.getPixelAt (440, 18), overlayColour, 1)) << "outside the mark";
}

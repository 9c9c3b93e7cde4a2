/*
 * Checks ZelDialogWindow as the editor uses it: a hidden child of a 1024 x 384 window that show
 * makes visible, modal and centred, fading in and out over about 300 ms. The callback given to
 * show records the answer in result and counts calls, so tests see whether an answer came and that
 * it came once; dismiss closes the dialog without calling it. Keys are sent through keyPressed and
 * clicks through the window. The notice and busy timers are advanced by calling timerCallback
 * directly when show is told not to wait.
 */
#include "widgets/ZelDialogWindow.h"

#include "WidgetTestSupport.h"

#include <optional>
#include <thread>

using namespace WidgetTestSupport;

namespace
{
    // Each wait spans a full fade, so the dialog is either fully shown or gone when checked.
    constexpr int fadeMs = 300;
    const juce::Colour editorAlertColour { 0xFA1A1010 };

    /** The editor's arrangement: the dialog is a hidden child of a 1024 x 384 window and
        takes its body colour from the alert-window colour set on it. */
    struct DialogFixture : public ::testing::Test
    {
        DialogFixture()
        {
            // The alert-window background set here becomes the body colour of every type except
            // error.
            dialog.setColour (juce::AlertWindow::backgroundColourId, editorAlertColour);
            host.addChildComponent (dialog);
        }

        /** Shows the dialog and, unless the test drives the timer itself, lets it fade in. */
        void show (int type, const juce::String& title = "Delete", const juce::String& message = {}, bool settle = true)
        {
            // Cleared before each show, so a loop over cases sees only this dialog's answer.
            result.reset();
            calls = 0;
            dialog.show (type, title, message, [this] (bool confirmed) { result = confirmed; ++calls; });

            if (settle)
                runMessageLoop (fadeMs);
        }

        juce::Button* button (const juce::String& text)
        {
            // Buttons are found by their text among the dialog's children; nullptr if none has
            // that text.
            for (auto* child : dialog.getChildren())
                if (auto* b = dynamic_cast<juce::Button*> (child); b != nullptr && b->getButtonText() == text)
                    return b;

            return nullptr;
        }

        void clickButton (const juce::String& text)
        {
            auto* b = button (text);
            host.click (host.getLocalArea (b, b->getLocalBounds()).getCentre().toFloat());
        }

        bool press (int keyCode, juce::ModifierKeys modifiers = {})
        {
            // The dialog itself is passed as the originating component; the return value tells
            // whether the dialog consumed the key.
            return dialog.keyPressed (juce::KeyPress (keyCode, modifiers, 0), &dialog);
        }

        DesktopHost host { 1024, 384 };
        ZelDialogWindow dialog;
        std::optional<bool> result;
        int calls = 0;
    };
}

TEST_F (DialogFixture, QuestionAnswersAndFadesOut)
{
    struct Case { const char* name; std::function<void (DialogFixture&)> answer; std::optional<bool> expected; };
    // Return and Escape answer like OK and Cancel but report the key as unhandled. With Shift or
    // Ctrl held they do nothing, so there is no callback and the dialog stays open and modal.
    const std::vector<Case> cases = {
        { "OK", [] (DialogFixture& f) { f.clickButton ("OK"); }, true },
        { "Return", [] (DialogFixture& f) { EXPECT_FALSE (f.press (juce::KeyPress::returnKey)) << "never handled"; }, true },
        { "Cancel", [] (DialogFixture& f) { f.clickButton ("Cancel"); }, false },
        { "Escape", [] (DialogFixture& f) { EXPECT_FALSE (f.press (juce::KeyPress::escapeKey)) << "never handled"; }, false },
        { "Shift+Return", [] (DialogFixture& f) { f.press (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier); }, std::nullopt },
        { "Ctrl+Escape", [] (DialogFixture& f) { f.press (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier); }, std::nullopt },
    };

    for (const auto& c : cases)
    {
        show (ZelDialogWindow::question, "Delete Program", "Are you sure?");
        ASSERT_TRUE (dialog.isVisible()) << c.name;
        EXPECT_TRUE (dialog.isCurrentlyModal());
        EXPECT_EQ (dialog.getBounds().getCentre(), host.getLocalBounds().getCentre()) << "centred in its parent";

        c.answer (*this);
        runMessageLoop (fadeMs);

        EXPECT_EQ (result, c.expected) << c.name;
        EXPECT_EQ (calls, c.expected.has_value() ? 1 : 0) << c.name;
        EXPECT_EQ (dialog.isVisible(), ! c.expected.has_value()) << c.name;
        EXPECT_EQ (dialog.isCurrentlyModal(), ! c.expected.has_value()) << c.name;

        // Closes the unanswered dialogs before the next case; for answered ones it checks that a
        // second close adds no call.
        dialog.dismiss();
        EXPECT_EQ (calls, c.expected.has_value() ? 1 : 0) << "dismiss never calls back: " << c.name;
    }
}

TEST_F (DialogFixture, EachTypeShowsItsButtons)
{
    struct Case { int type; bool okVisible; juce::Rectangle<int> okBounds; bool cancelVisible; int timerMs; };
    // The dialog is 400 wide, so a lone OK button is centred at 140 + 60 = 200, while OK and
    // Cancel sit side by side at 40 and 240. The notice runs a 33 ms timer, the busy form a 40 ms
    // one, and the busy form shows no buttons.
    const Case cases[] = {
        { ZelDialogWindow::information, true, { 140, 160, 120, 30 }, false, 0 },
        { ZelDialogWindow::notice, true, { 140, 160, 120, 30 }, false, 33 },
        { ZelDialogWindow::error, true, { 140, 160, 120, 30 }, false, 0 },
        { ZelDialogWindow::question, true, { 40, 160, 120, 30 }, true, 0 },
        { ZelDialogWindow::busy, false, {}, false, 40 },
    };

    for (const auto& c : cases)
    {
        show (c.type);
        EXPECT_EQ (button ("OK")->isVisible(), c.okVisible) << "type " << c.type;
        EXPECT_EQ (button ("Cancel")->isVisible(), c.cancelVisible) << "type " << c.type;
        EXPECT_EQ (dialog.getTimerInterval(), c.timerMs) << "type " << c.type;

        if (c.okVisible)
        {
            EXPECT_EQ (button ("OK")->getBounds(), c.okBounds) << "type " << c.type;
        }

        if (c.cancelVisible)
        {
            EXPECT_EQ (button ("Cancel")->getBounds(), juce::Rectangle<int> (240, 160, 120, 30));
        }

        dialog.dismiss();
    }
}

TEST_F (DialogFixture, NoticeClosesItselfAfterTwoHundredTicksWithoutAnswering)
{
    // Without the wait, the loop dispatches no timer messages, so only the direct timerCallback
    // calls below advance the countdown.
    show (ZelDialogWindow::notice, {}, "Program stored.", false);

    // The shrinking bar over the title bar: full width at first, half after 100 ticks.
    const auto barPixel = [this] (int x) { return paintToImage (dialog).getPixelAt (x, 16); };
    // The bar is white at alpha 0x80 over the grey title bar; the comparison allows 2 per channel
    // for blending.
    const auto barOverGrey = juce::Colour (0xFFA0A0A0).overlaidWith (juce::Colour (0x80FFFFFF));
    EXPECT_TRUE (nearlyEqual (barPixel (300), barOverGrey, 2));

    // These 99 ticks plus one more make 100, half of the 200-tick life. The bar then ends before x
    // 300 but still covers x 100.
    for (int tick = 1; tick < 100; ++tick)
        dialog.timerCallback();
    dialog.timerCallback();

    EXPECT_TRUE (nearlyEqual (barPixel (100), barOverGrey, 2));
    EXPECT_EQ (barPixel (300), juce::Colour (0xFFA0A0A0));

    // 99 more ticks reach 199. The 200th, about 6.6 s at 33 ms, closes the dialog, stops its timer
    // and calls no callback.
    for (int tick = 100; tick < 199; ++tick)
        dialog.timerCallback();

    EXPECT_TRUE (dialog.isVisible()) << "still open after 199 ticks of 33 ms";
    dialog.timerCallback();
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (dialog.isTimerRunning());
    EXPECT_EQ (calls, 0);
}

TEST_F (DialogFixture, ErrorBodyIsRedWhateverTheAlertColour)
{
    struct Case { int type; juce::Colour body; };
    // Error uses its own red body over the alert colour set in the fixture, while the other types
    // use that colour. (200, 130) lies in the body below the title bar.
    const Case cases[] = {
        { ZelDialogWindow::error, juce::Colour (0xFAC02020) },
        { ZelDialogWindow::information, editorAlertColour },
        { ZelDialogWindow::question, editorAlertColour },
    };

    for (const auto& c : cases)
    {
        show (c.type, "ERROR!", "There was an error trying to save the Program Bank file.");
        EXPECT_TRUE (nearlyEqual (paintToImage (dialog).getPixelAt (200, 130), c.body, 3)) << "type " << c.type;
        dialog.dismiss();
    }
}

TEST_F (DialogFixture, BusyDialogClosesOnlyByDismissOrAKey)
{
    show (ZelDialogWindow::busy, "Please wait", {}, false);

    // The pendulum hangs straight down at first: its bob is centred on (w / 2, h - 20).
    EXPECT_EQ (paintToImage (dialog).getPixelAt (200, 180), juce::Colour (0xFFFAFAFA));

    // The dialog is 200 high, so the bob centre checked above, (w / 2, h - 20), is (200, 180).
    // Fifty ticks, 2 s at the 40 ms interval, still leave it open.
    for (int tick = 0; tick < 50; ++tick)
        dialog.timerCallback();
    EXPECT_TRUE (dialog.isVisible()) << "the busy form never closes itself";

    dialog.dismiss();
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (calls, 0);

    // Shown again, this time with the fade wait; Escape closes even the busy form and answers
    // false.
    show (ZelDialogWindow::busy, "Please wait");
    press (juce::KeyPress::escapeKey);
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (result, std::optional<bool> (false));
}

TEST_F (DialogFixture, ShowFromABackgroundThreadWaitsForTheMessageThread)
{
    // show is called from another thread while this thread runs the message loop, so the dialog
    // appears once the message thread handles it. The join comes after the loop so that the thread
    // has finished before the checks.
    std::thread background ([this] { dialog.show (ZelDialogWindow::error, "ERROR!", "Saving failed.", nullptr); });

    runMessageLoop (fadeMs);
    background.join();

    EXPECT_TRUE (dialog.isVisible());
    EXPECT_TRUE (nearlyEqual (paintToImage (dialog).getPixelAt (200, 130), juce::Colour (0xFAC02020), 3));
    dialog.dismiss();
}

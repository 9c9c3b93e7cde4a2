#include "editor/CorvaneAudioProcessorEditor.h"

#include "editor/CZelLogo.h"
#include "editor/GlobalSettingsControls.h"
#include "editor/KeyboardStrip.h"
#include "editor/PluginUI.h"
#include "editor/ProgramControls.h"
#include "editor/ProgramFileControls.h"
#include "editor/TuningControls.h"
#include "editor/ValueBubbleText.h"
#include "editor/ZelAnimatedAboutScreen.h"
#include "editor/ZelHtmlTextEdit.h"
#include "editor/EditorConnection.h"
#include "model/EmbeddedResources.h"
#include "model/ParameterTable.h"
#include "widgets/ZelCustomComboBox.h"
#include "widgets/ZelDialogWindow.h"

#include <algorithm>

namespace
{
    const juce::String updateUiMessage { "UpdateUI" };

    const juce::String mainPanelName { "MAIN" };
    const juce::String helpPanelName { "HELP" };
    const juce::String skinFileName { "Corvane.xml" };

    constexpr int logoTimerIntervalMs = 33;
    constexpr int mainSliderDragDistance = 200;

    constexpr float dialogScale = 1.25f;
    constexpr juce::uint32 dialogBackground = 0xFA1A1010;

    constexpr int logoWidth = 150;
    constexpr int logoHeight = 50;
    constexpr int logoMargin = 2;
    constexpr juce::uint32 logoStartColour = 0x40FFFFFF;

    const juce::String errorTitle { "ERROR!" };
    const juce::String settingsSaveError { "There was an error trying to save the settings file." };
    const juce::String recoveryTitle { "PROGRAM BANK" };

    constexpr int bubbleFadeOutMs = 150;
    constexpr int bubbleShowMs = 1000;

    /** The skin as 8-bit text: one character per byte, up to the count or the first zero. */
    juce::String readSkinText()
    {
        const auto skin = findEmbeddedResource (skinFileName);

        if (! skin.has_value() || skin->size <= 0)
            return {};

        const auto length = (size_t) skin->size;
        const auto end = std::find (skin->data, skin->data + length, '\0');
        return juce::String (skin->data, (size_t) (end - skin->data));
    }

    bool isComboBoxId (const juce::String& controlId)
    {
        return controlId.startsWith ("cmb");
    }
}

CorvaneAudioProcessorEditor::CorvaneAudioProcessorEditor (juce::AudioProcessor& host, EditorConnection& connection)
    : AudioProcessorEditor (host), processor (connection)
{
    setSize (baseWidth, baseHeight);

    buildSurface();
    createDialogWindow();
    speedUpMainSliders();
    createLogo();
    createValueBubble();
    connectControls();

    // Without a host there may be no MIDI keyboard: the standalone application brings its own.
    setKeyboardStripVisible (processor.isStandaloneApplication());

    programControls->refreshProgramList();
    refreshGlobalSettings();
    actionListenerCallback (updateUiMessage);
    showRecoveryNotice();

    startTimer (logoTimerIntervalMs);
}

CorvaneAudioProcessorEditor::~CorvaneAudioProcessorEditor()
{
    processor.getEditorMessages().removeActionListener (this);
    removeActionListener (this);
    stopTimer();

    // An editor closed in the middle of a drag must not leave the host recording.
    for (int index = 0; index < numParameters; ++index)
        if (parametersInGesture[(size_t) index])
            processor.getParameterAt (index).endChangeGesture();

    // The strip releases its held keys into the surface's keyboard state as it goes.
    keyboardStrip.reset();
    valueBubble.reset();
    aboutScreen.reset();
    logo.reset();
    dialogWindow.reset();
    tuningControls.reset();
    programControls.reset();
    ui.reset();
}

//==============================================================================
void CorvaneAudioProcessorEditor::buildSurface()
{
    ui = std::make_unique<PluginUI>();
    addAndMakeVisible (*ui);
    ui->getTabbedComponent().setTabBarDepth (0);
    ui->buildFromSkin (readSkinText());
    ui->addMouseListener (this, true);
    resized();
}

void CorvaneAudioProcessorEditor::createDialogWindow()
{
    dialogWindow = std::make_unique<ZelDialogWindow>();
    dialogWindow->setTransform (juce::AffineTransform::scale (dialogScale));
    dialogWindow->setColour (juce::AlertWindow::backgroundColourId, juce::Colour (dialogBackground));
    ui->addChildComponent (*dialogWindow);
}

void CorvaneAudioProcessorEditor::speedUpMainSliders()
{
    if (auto* mainPanel = ui->getPanel (mainPanelName))
        for (auto* child : mainPanel->getChildren())
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                slider->setMouseDragSensitivity (mainSliderDragDistance);
}

void CorvaneAudioProcessorEditor::createLogo()
{
    logo = std::make_unique<CZelLogo>();
    logo->setBounds (getWidth() - logoWidth - logoMargin, logoMargin, logoWidth, logoHeight);
    logo->setLogoColour (juce::Colour (logoStartColour));
    logo->onClick = [this] { openAboutScreen(); };

    if (auto* mainPanel = ui->getPanel (mainPanelName))
        mainPanel->addAndMakeVisible (*logo);
}

void CorvaneAudioProcessorEditor::createValueBubble()
{
    valueBubble = std::make_unique<juce::BubbleMessageComponent> (bubbleFadeOutMs);
    valueBubble->setColour (juce::BubbleComponent::backgroundColourId, juce::Colours::black);
    valueBubble->setColour (juce::BubbleComponent::outlineColourId, juce::Colours::white);
    valueBubble->setAllowedPlacement (juce::BubbleComponent::above);
    // Shown over the control being dragged: it must not take the drag over.
    valueBubble->setInterceptsMouseClicks (false, false);
    ui->addChildComponent (*valueBubble);
}

/** Finds the controls the editor drives itself and wires the surface to the processor. */
void CorvaneAudioProcessorEditor::connectControls()
{
    programCombo = dynamic_cast<ZelCustomComboBox*> (findMainControl ("cmb_SelectProgram"));

    if (auto* versionLabel = ui->findLabel ("lbl_VersionInfo"))
        versionLabel->setText (juce::String ("v.") + JucePlugin_VersionString, juce::dontSendNotification);

    // Nothing writes the status bar; an empty strip would only cover the background.
    if (auto* statusBar = findMainControl ("lbl_StatusBar"))
        statusBar->setVisible (false);

    if (auto* help = dynamic_cast<ZelHtmlTextEdit*> (ui->findControl ("text_Help", ui->getPanel (helpPanelName))))
        help->onLinkClicked = [help] (const juce::String& target) { help->showEmbeddedDocument (target); };

    programControls = std::make_unique<ProgramControls> (processor, *ui, *dialogWindow, *this);
    programControls->setProgramCombo (programCombo);
    programControls->onShowPanel = [this] (const juce::String& panelName) { ui->showPanel (panelName); };
    programControls->onOpenAboutScreen = [this] { openAboutScreen(); };
    tuningControls = std::make_unique<TuningControls> (processor, *dialogWindow, *ui, programControls->getFileControls().askForFile);

    ui->onControlChanged = [this] (const juce::String&, const juce::String& controlId, double value)
    {
        handleControlChange (controlId, value);
    };

    ui->onControlGesture = [this] (const juce::String&, const juce::String& controlId, bool isStarting)
    {
        setParameterGesture (controlId, isStarting);
    };

    ui->onKeyboardMidi = [this] (const juce::MidiMessage& message) { processor.addKeyboardMidi (message); };

    // A value shown for a control of the page just left would point at nothing on the new one.
    ui->onPanelChanged = [this] (int, const juce::String&) { valueBubble->setVisible (false); };

    addActionListener (this);
}

juce::Component* CorvaneAudioProcessorEditor::findMainControl (const juce::String& controlId) const
{
    return ui->findControl (controlId, ui->getPanel (mainPanelName));
}

void CorvaneAudioProcessorEditor::refreshGlobalSettings()
{
    GlobalSettingsControls::refresh (processor, [this] (const juce::String& controlId, double value)
    {
        ui->setControlValue (controlId, value);
    });

    if (auto* learned = ui->findLabel ("lbl_MidiLearn"))
    {
        const auto lines = processor.describeLearnedControllers();
        learned->setText ("MIDI learn (right-click a control): " + (lines.isEmpty() ? juce::String ("none") : lines),
                          juce::dontSendNotification);
    }

    tuningControls->refresh();
}

/** What the bank or the settings store had to set aside or recover, told once. Not modal: the
    editor may open while the host is still loading a project, and nothing here needs an answer. */
void CorvaneAudioProcessorEditor::showRecoveryNotice()
{
    const auto notice = processor.takeRecoveryNotices();

    if (notice.isEmpty())
        return;

    dialogWindow->setModal (false);
    dialogWindow->show (ZelDialogWindow::information, recoveryTitle, notice, [] (bool) {});
    dialogWindow->setModal (true);
}

//==============================================================================
void CorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

/** Hosts that resize the window get the whole surface, with the keyboard strip below it when
    shown, scaled evenly and centred. */
void CorvaneAudioProcessorEditor::resized()
{
    if (ui == nullptr)
        return;

    const auto stripHeight = keyboardStrip != nullptr ? KeyboardStrip::stripHeight : 0;
    const auto contentHeight = baseHeight + stripHeight;
    const auto scale = juce::jmin ((float) getHeight() / (float) contentHeight, (float) getWidth() / (float) baseWidth);
    const juce::Rectangle<int> content (juce::roundToInt (((float) getWidth() / scale - (float) baseWidth) * 0.5f),
                                        juce::roundToInt (((float) getHeight() / scale - (float) contentHeight) * 0.5f),
                                        baseWidth, contentHeight);
    auto area = content;

    ui->setTransform (juce::AffineTransform::scale (scale));
    ui->setBounds (area.removeFromTop (baseHeight));

    if (keyboardStrip != nullptr)
    {
        keyboardStrip->setTransform (juce::AffineTransform::scale (scale));
        keyboardStrip->setBounds (area);
    }
}

void CorvaneAudioProcessorEditor::setKeyboardStripVisible (bool shouldBeVisible)
{
    if (shouldBeVisible == (keyboardStrip != nullptr))
        return;

    if (shouldBeVisible)
    {
        keyboardStrip = std::make_unique<KeyboardStrip> (ui->getKeyboardState());
        addAndMakeVisible (*keyboardStrip);
        showPlayingRange();
        keyboardStripFocused = false;
    }
    else
    {
        keyboardStrip.reset();
    }

    setSize (baseWidth, baseHeight + (shouldBeVisible ? KeyboardStrip::stripHeight : 0));
    resized();
}

void CorvaneAudioProcessorEditor::showPlayingRange()
{
    if (keyboardStrip == nullptr)
        return;

    const auto [lowest, highest] = processor.getPlayingRange();
    keyboardStrip->setPlayingRange (lowest, highest);
}

void CorvaneAudioProcessorEditor::timerCallback()
{
    if (logo != nullptr)
        logo->showOutputLevel (processor.getOutputLevel());

    if (keyboardStrip != nullptr)
    {
        // Notes from a MIDI device or the host show on the keys too.
        keyboardStrip->setSoundingNotes (processor.getSoundingNotes());
        focusKeyboardStripOnce();
    }
}

/** Once the window is up, the computer keys play at once, unless the user is busy elsewhere. */
void CorvaneAudioProcessorEditor::focusKeyboardStripOnce()
{
    if (keyboardStripFocused || ! keyboardStrip->isShowing())
        return;

    const auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == nullptr || focused == this)
        keyboardStrip->grabKeyboardFocus();

    keyboardStripFocused = true;
}

//==============================================================================
bool CorvaneAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return ProgramFileControls::canImport (files) || TuningControls::canLoad (files);
}

void CorvaneAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    if (TuningControls::canLoad (files))
        tuningControls->loadFiles (files);
    else
        programControls->getFileControls().importFiles (files);
}

//==============================================================================
void CorvaneAudioProcessorEditor::actionListenerCallback (const juce::String& message)
{
    if (message.startsWith (EditorConnection::updateParameterPrefix))
        updateParameterControl (message.substring (EditorConnection::updateParameterPrefix.length()).getIntValue());
    else if (message == updateUiMessage)
        updateAllParameterControls();
    else if (message == EditorConnection::programChangedMessage)
    {
        // A bank operation, of this instance or another, may have something to say (refused,
        // waiting, landed): said where the bank's other messages are.
        programControls->showCurrentProgram();
        showRecoveryNotice();
    }
    else if (message == EditorConnection::settingsChangedMessage)
        refreshGlobalSettings();
}

void CorvaneAudioProcessorEditor::updateParameterControl (int index)
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return;

    const auto& row = parameterTable[(size_t) index];
    auto value = (double) plainValue (row, processor.getParameterAt (index).getValue());

    // Combo-box item IDs start at 1 where the parameter's values start at 0.
    if (isComboBoxId (row.id))
        value += 1.0;

    ui->setControlValue (row.id, value);

    if (index == (int) ParameterIndex::instrumentType)
        showPlayingRange();
}

void CorvaneAudioProcessorEditor::updateAllParameterControls()
{
    for (int index = 0; index < numParameters; ++index)
        updateParameterControl (index);
}

//==============================================================================
void CorvaneAudioProcessorEditor::handleControlChange (const juce::String& controlId, double value)
{
    if (GlobalSettingsControls::handleChange (processor, controlId, value, [this] { showSettingsSaveError(); }))
    {
        // A way of playing changes its parts too: the page shows what is now stored.
        refreshGlobalSettings();
        return;
    }

    if (handlePanelCommand (controlId) || programControls->handleCommand (controlId, value)
        || tuningControls->handleCommand (controlId, value, [this] { showSettingsSaveError(); }))
        return;

    applyControlToParameter (controlId, value);
}

/** Other instances may have changed the shared options since this one last read them. */
void CorvaneAudioProcessorEditor::openSettingsPage()
{
    processor.loadGlobalSettings();
    refreshGlobalSettings();
    ui->showPanel ("SETTINGS");
}

/** The option stays in force in this instance and is written with the next change that succeeds. */
void CorvaneAudioProcessorEditor::showSettingsSaveError()
{
    dialogWindow->show (ZelDialogWindow::error, errorTitle, settingsSaveError, [] (bool) {});
}

bool CorvaneAudioProcessorEditor::handlePanelCommand (const juce::String& controlId)
{
    if (controlId == "btn_Settings")
        openSettingsPage();
    else if (controlId == "btn_OpenDeviceSettings")
        ui->showPanel ("DEVICE SETTINGS");
    else if (controlId == "btn_Help_close" || controlId == "btn_Settings_close" || controlId == "btn_CloseAudioMidiSettingsPanel")
        ui->getTabbedComponent().setCurrentTabIndex (0);
    else
        return false;

    return true;
}

/** The processor answers with "UpdateParameter=", whose setControlValue reports nothing, so
    the change does not come back here. */
void CorvaneAudioProcessorEditor::applyControlToParameter (const juce::String& controlId, double value)
{
    const auto index = parameterIndexForId (controlId);

    if (index < 0 || index >= numParameters)
        return;

    const auto& row = parameterTable[(size_t) index];

    if (isComboBoxId (controlId))
        value -= 1.0;

    const auto normalised = normalisedValue (row, (float) value);
    auto& parameter = processor.getParameterAt (index);

    // Hosts record touch automation between a gesture's begin and end: a drag is one gesture
    // (see setParameterGesture), a click or a choice is a gesture of its own.
    const auto isSingleChange = ! parametersInGesture[(size_t) index];

    if (isSingleChange)
        parameter.beginChangeGesture();

    parameter.setValueNotifyingHost (normalised);

    if (isSingleChange)
        parameter.endChangeGesture();

    showValueBubble (controlId, value);
}

void CorvaneAudioProcessorEditor::setParameterGesture (const juce::String& controlId, bool isStarting)
{
    const auto index = parameterIndexForId (controlId);

    if (! juce::isPositiveAndBelow (index, numParameters))
        return;

    if (isStarting == parametersInGesture[(size_t) index])
        return;

    parametersInGesture.flip ((size_t) index);
    auto& parameter = processor.getParameterAt (index);

    if (isStarting)
        parameter.beginChangeGesture();
    else
        parameter.endChangeGesture();
}

//==============================================================================
void CorvaneAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    auto* pressed = event.eventComponent;

    if (pressed == nullptr || ! ui->isParentOf (pressed))
        return;

    // In the surface's coordinates, where the bubble lives, whatever panel holds the control.
    pressedBounds = ui->getLocalArea (pressed->getParentComponent(), pressed->getBoundsInParent());

    const auto index = parameterIndexForId (pressed->getComponentID());

    if (! juce::isPositiveAndBelow (index, numParameters))
        return;

    if (event.mods.isPopupMenu())
    {
        midiLearnMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (pressed),
                                       [safeThis = juce::Component::SafePointer<CorvaneAudioProcessorEditor> (this), index] (int result)
                                       {
                                           if (safeThis != nullptr)
                                               safeThis->handleMidiLearnChoice (index, result);
                                       });
        return;
    }

    showValueBubble (pressed->getComponentID(),
                     plainValue (parameterTable[(size_t) index], processor.getParameterAt (index).getValue()));
}

namespace
{
    enum MidiLearnItem { learnItem = 1, forgetItem = 2 };
}

juce::PopupMenu CorvaneAudioProcessorEditor::midiLearnMenu()
{
    juce::PopupMenu menu;
    menu.addItem (learnItem, "Learn MIDI controller");
    menu.addItem (forgetItem, "Forget");
    return menu;
}

void CorvaneAudioProcessorEditor::handleMidiLearnChoice (int parameterIndex, int menuResult)
{
    if (menuResult == learnItem)
        processor.learnMidiController (parameterIndex);

    if (menuResult == forgetItem)
    {
        processor.forgetMidiController (parameterIndex);
        refreshGlobalSettings();
    }
}

void CorvaneAudioProcessorEditor::showValueBubble (const juce::String& controlId, double value)
{
    const auto text = ValueBubbleText::forControl (controlId, value);

    if (text.isEmpty())
        return;

    juce::AttributedString words;
    words.append (text, juce::Font(), juce::Colours::white);
    valueBubble->showAt (pressedBounds, words, bubbleShowMs, false, false);
}

void CorvaneAudioProcessorEditor::openAboutScreen()
{
    aboutScreen = std::make_unique<ZelAnimatedAboutScreen>();
    aboutScreen->showOver (*this);
}

/*
 * Builds a tabbed plugin interface from a skin description text. Each accepted panel becomes a
 * page of the tabbed component, and each parameter on it becomes a control, made by a builder that
 * is looked up by the parameter's type name. The interface owns every page and control in two
 * lists. It keeps setter functions under control IDs, so the owner can push values into controls
 * without any notification echoing back. User changes travel the other way through reportChange
 * into onControlChanged, tagged with the skin's product code; slider drags also report gesture
 * start and end. The shared keyboard state turns played notes into MIDI messages for
 * onKeyboardMidi. Nothing exists to set, show or find until buildFromSkin has run with a valid
 * skin.
 */
#include "editor/PluginUI.h"

#include "editor/SkinRules.h"
#include "editor/ZelHtmlTextEdit.h"
#include "widgets/ImgAnimation.h"
#include "widgets/ImgRotaryKnob.h"
#include "widgets/ImgToggleButton.h"
#include "widgets/ImgVerticalSlider.h"
#include "widgets/MidiKeyboardWithOverlays.h"
#include "widgets/NeedleVuMeter.h"
#include "widgets/SingleFrameImgButton.h"
#include "widgets/TextFieldWithLabel.h"
#include "widgets/ZelCustomComboBox.h"
#include "widgets/ZelCustomSlider.h"
#include "widgets/ZelImageSlideSelector.h"
#include "widgets/ZelPadXY.h"
#include "widgets/ZelRockerSwitch.h"
#include "widgets/ZelSlideMenu.h"
#include "widgets/ZelTableList.h"
#include "widgets/ZelVuMeter2.h"

#include <utility>

#if JucePlugin_Build_Standalone
 #include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>
#endif

namespace
{
    // Special function that marks a panel as the audio and MIDI device page; buildFromSkin builds
    // at most one such panel.
    const juce::String deviceSettingsFunction { "AudioMidiSettings" };
    // ID of the device page's close button. The button reports through buttonClicked like any
    // other button, so the owner receives this ID and decides what a close means.
    const juce::String deviceCloseButtonId { "btn_CloseAudioMidiSettingsPanel" };
    // An unnamed label gets this prefix plus the number of labels owned so far, captions included.
    // For example, with two labels already owned, the next one becomes "_unnamed_label_2".
    const juce::String unnamedLabelPrefix { "_unnamed_label_" };
    // When a close button is shown, the device viewport starts at this rectangle's bottom, 40
    // pixels down.
    const juce::Rectangle<int> deviceCloseButtonBounds { 10, 10, 80, 30 };

    // skinFont uses the control height minus fontInset, but never less than this. A 20-pixel
    // control gets a 16-point font; a 10-pixel control gets 8 rather than 6.
    constexpr int smallestFontHeight = 8;
    constexpr int fontInset = 4;
    // Width of the value box drawn right of a horizontal slider; the box is as tall as the
    // slider's skin bounds.
    constexpr int sliderTextBoxWidth = 40;
    // Fallback for a keyboard's VisibleNotes; key width is the bounds width divided by it, so a
    // 600-pixel keyboard gets 40-pixel keys.
    constexpr int defaultVisibleNotes = 15;
    // The key-down overlay is this opaque, over a colour that contrasts with the white keys.
    constexpr float keyDownOverlayAlpha = 0.5f;

    // Tells the standalone application from a hosted plugin; panel creation and parameter
    // restrictions both depend on it.
    bool isStandaloneRun()
    {
        return juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone;
    }

    /** A picture of the skin, or an invalid image when the file is not embedded. */
    juce::Image loadPicture (const juce::String& fileName)
    {
        const auto file = SkinRules::findEmbeddedFile (fileName);

        // A missing or empty file gives an invalid image. Builders check their main picture for
        // this and build nothing when it is invalid.
        if (! file.exists() || file.size <= 0)
            return {};

        // Images come through the image cache, so loading the same embedded picture again can
        // reuse the decoded image.
        return juce::ImageCache::getFromMemory (file.data, file.size);
    }

    /** The skin's font for a text of the given height: the embedded typeface it names, if any. */
    juce::Font skinFont (const juce::String& fontFile, int height)
    {
        // For a 30-pixel control the font is 26 points high, whether or not a typeface is found.
        const auto fontHeight = (float) juce::jmax (smallestFontHeight, height - fontInset);
        const auto file = SkinRules::findEmbeddedFile (fontFile);

        // With no font name, no embedded file or a typeface that cannot be made, the default font
        // is used at the same height.
        if (fontFile.isNotEmpty() && file.exists() && file.size > 0)
            if (auto typeface = juce::Typeface::createSystemTypefaceFor (file.data, (size_t) file.size))
                return juce::Font (typeface).withHeight (fontHeight);

        return juce::Font (fontHeight);
    }

    /** Pixels of mouse travel for a slider's whole range: longer controls move more slowly. */
    int fullRangeDrag (const SkinParameter& parameter)
    {
        return SkinRules::dragDistance (parameter.bounds.getWidth(), parameter.bounds.getHeight());
    }

    // Shared placement for controls whose skin bounds are used as they stand. The component ID set
    // here is what reportChange sends and what findControl searches for.
    void place (juce::Component& control, const SkinParameter& parameter, juce::Component& panel)
    {
        panel.addAndMakeVisible (control);
        control.setComponentID (parameter.id);
        control.setName (parameter.label);
        control.setBounds (parameter.bounds);
    }

    /** Frame or page index for a value 0..1 of a strip of `frames` pictures. */
    int frameForValue (int frames, double value)
    {
        // Scales and clamps. With 10 frames, value 0.5 gives (int)(9 * 0.5) = 4, value 1 gives 9
        // and value 1.3 is clamped to 9. With 0 or 1 frames every value gives 0.
        return juce::jlimit (0, juce::jmax (0, frames - 1), (int) ((frames - 1) * value));
    }
}

//==============================================================================
PluginUI::ClickableLabel::ClickableLabel (const juce::String& labelName, const juce::String& labelText)
    : juce::Label (labelName, labelText)
{
    // The hand cursor is the only visual sign that this label reacts to clicks.
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// Reports a click only on release, and only when the pointer is still inside the label.
void PluginUI::ClickableLabel::mouseUp (const juce::MouseEvent& event)
{
    // The base class still receives the release, so the label keeps its usual mouse handling.
    juce::Label::mouseUp (event);

    // Pressing and then sliding off is the usual way to take a click back.
    if (onClick != nullptr && getLocalBounds().contains (event.getPosition()))
        onClick();
}

//==============================================================================
PluginUI::PluginUI()
{
    // Colours of the look-and-feel shared by this component and its children. Sliders and plain
    // combo boxes also have it set on them explicitly.
    lookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFFA0A0A8));
    lookAndFeel.setColour (juce::TextButton::buttonColourId, juce::Colour (0xFF000000));
    lookAndFeel.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xFA101010));
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xFA101010));
    lookAndFeel.setColour (juce::TooltipWindow::outlineColourId, juce::Colour (0xFF2D0F02));
    lookAndFeel.setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xFFE2DD20));
    lookAndFeel.setColour (juce::TooltipWindow::textColourId, juce::Colour (0xFF101010));

    // One keyboard state serves every Keyboard control, so notes from any of them reach
    // handleNoteOn and handleNoteOff. The listener is removed in the destructor.
    keyboardState.addListener (this);

    // Documents of the newly shown page are revealed before the owner hears of the change, so they
    // are already displayed when it reacts.
    tabs.onTabChanged = [this] (int index, const juce::String& name)
    {
        showDeferredDocuments (tabs.getTabContentComponent (index));

        if (onPanelChanged != nullptr)
            onPanelChanged (index, name);
    };
    // The tabbed component holds the pages; resized keeps it filling this component.
    addAndMakeVisible (tabs);

    // Children that have no look-and-feel of their own, including pages added later by
    // buildFromSkin, take this one from their parent.
    setLookAndFeel (&lookAndFeel);
}

PluginUI::~PluginUI()
{
    // Removing the pages switches the current one; the owner must not hear of it any more.
    tabs.onTabChanged = nullptr;

    // Controls look their colours up while they are deleted, so the look-and-feel goes last of all.
    setLookAndFeel (nullptr);

    // Stops note callbacks before the keyboards that drive the shared state are destroyed.
    keyboardState.removeListener (this);

    // The viewport shows the device page without owning it. The page is deleted first, which takes
    // it out of the viewport, and then the viewport itself.
    devicePage.reset();
    devicePageView.reset();

    // Every setter holds a reference or pointer to a control. Clearing them first means no setter
    // outlives the control it writes to.
    valueSetters.clear();

    // Controls that had the shared look-and-feel set on them explicitly drop it before they are
    // deleted.
    for (auto& control : controls)
        control->setLookAndFeel (nullptr);

    // Newest first: a caption goes before the control it is attached to.
    while (! controls.empty())
        controls.pop_back();

    // The tabbed component does not own the pages; this list does, and it goes after them.
    tabs.clearTabs();
    // Pages go only after the tabbed component has let go of them, since it holds plain pointers
    // to the pages.
    panels.clear();
}

//==============================================================================
void PluginUI::buildFromSkin (const juce::String& skinText)
{
    // Parsing the text is left entirely to SkinDescription; this method only reads the result.
    const SkinDescription skin (skinText);

    // An invalid skin builds nothing and leaves the size unchanged.
    if (! skin.isValid())
        return;

    // Stored so that every reported change and gesture carries it.
    productCode = skin.productCode;
    productName = skin.productName;
    // Sized before the panels are built, because the device page and slide menus size themselves
    // from this component.
    setSize (skin.width, skin.height);

    bool devicePanelBuilt = false;

    for (const auto& panel : skin.panels)
    {
        // Whether a panel exists at all depends on its special function and on the kind of run,
        // decided by SkinRules.
        if (! SkinRules::isPanelCreated (panel.specialFunction, isStandaloneRun()))
            continue;

        // The standalone application has one set of devices, so one page for them.
        if (panel.specialFunction == deviceSettingsFunction)
        {
            // Later device panels are skipped, so only the first one becomes a page.
            if (devicePanelBuilt)
                continue;

            devicePanelBuilt = true;
        }

        buildPanel (panel);
    }

    // A tab bar depth of 0 hides the bar when there is only one page to show.
    if (panels.size() == 1)
        tabs.setTabBarDepth (0);

    // The first current page gets its documents here; later pages get theirs through onTabChanged.
    showDeferredDocuments (tabs.getCurrentContentComponent());
}

void PluginUI::showDeferredDocuments (juce::Component* panel)
{
    // Null when no page exists, for example after an invalid skin.
    if (panel == nullptr)
        return;

    // Every owned control is scanned. isParentOf matches views nested at any depth inside the
    // page, not only its direct children.
    for (auto& control : controls)
        if (auto* view = dynamic_cast<ZelHtmlTextEdit*> (control.get()); view != nullptr && panel->isParentOf (view))
            view->showDeferredDocument();
}

void PluginUI::buildPanel (const SkinDescription::Panel& description)
{
    // The panels list owns the page. The tab is given it with false, so the tabbed component never
    // deletes it.
    auto* panel = panels.add (new juce::Component (description.id));
    panel->setDescription ("Panel: " + description.name);
    tabs.addTab (description.name, description.colour, panel, false);

    // The background picture is drawn at its natural size from the top-left corner; a missing
    // picture just leaves the page black.
    if (description.background.isNotEmpty())
    {
        const auto picture = loadPicture (description.background);

        if (picture.isValid())
        {
            auto* pictureComponent = own (new juce::ImageComponent());
            pictureComponent->setImage (picture);
            pictureComponent->setBounds (0, 0, picture.getWidth(), picture.getHeight());
            // The picture is added before any control, so controls sit above it. Passing clicks
            // through keeps it from taking clicks meant for the page.
            pictureComponent->setInterceptsMouseClicks (false, false);
            panel->addAndMakeVisible (pictureComponent);
        }
    }

    // The device page's close button and viewport are added before the skin's controls, which
    // therefore lie on top of them.
    if (description.specialFunction == deviceSettingsFunction)
        buildDevicePage (description, *panel);

    // Worked out once per panel and then checked against each parameter's restriction.
    const auto platformWords = SkinRules::currentPlatformWords (isStandaloneRun());

    // Parameters that fail either check are skipped without notice, as are those whose type has no
    // builder.
    for (const auto& parameter : description.parameters)
        if (SkinRules::passesRestriction (parameter.restriction, platformWords) && SkinRules::isBuildable (parameter))
            buildParameter (parameter, *panel);
}

void PluginUI::buildDevicePage (const SkinDescription::Panel& description, juce::Component& panel)
{
    // Vertical offset of the device viewport: 0, or the close button's bottom when the panel asks
    // for one.
    auto top = 0;

    if (description.withCloseButton)
    {
        auto* closeButton = own (new juce::TextButton ("CLOSE"));
        closeButton->setComponentID (deviceCloseButtonId);
        closeButton->setBounds (deviceCloseButtonBounds);
        closeButton->addListener (this);
        panel.addAndMakeVisible (closeButton);
        top = deviceCloseButtonBounds.getBottom();
    }

   #if JucePlugin_Build_Standalone
    // Without a standalone holder there are no devices to show, and the page keeps only its close
    // button.
    auto* holder = juce::StandalonePluginHolder::getInstance();

    if (holder == nullptr)
        return;

    // No audio inputs, zero to two outputs, MIDI inputs shown, no MIDI output selector, channels
    // as stereo pairs, and advanced options not hidden behind a button.
    devicePage = std::make_unique<juce::AudioDeviceSelectorComponent> (holder->deviceManager, 0, 0, 0, 2,
                                                                       true, false, true, false);

    // The skin's optional content colour is applied to four colour IDs, so the page's combo boxes,
    // lists, menus and buttons match the panel.
    if (description.contentColour.has_value())
        for (const int colourId : { (int) juce::ComboBox::backgroundColourId, (int) juce::ListBox::backgroundColourId,
                                    (int) juce::PopupMenu::backgroundColourId, (int) juce::TextButton::buttonColourId })
            devicePage->setColour (colourId, *description.contentColour);

    devicePageView = std::make_unique<juce::Viewport>();
    // The viewport fills the interface below the close button. At 600 pixels high with a button,
    // it spans 40 to 600 and is 560 high.
    devicePageView->setBounds (0, top, getWidth(), getHeight() - top);
    // The page is as wide as the viewport minus its scroll bar, so the viewport scrolls vertically
    // only.
    devicePage->setSize (devicePageView->getMaximumVisibleWidth(), devicePageView->getHeight());
    // With false the viewport does not delete the page; the unique pointer does.
    devicePageView->setViewedComponent (devicePage.get(), false);
    panel.addAndMakeVisible (devicePageView.get());
   #else
    // Only the standalone build places the viewport at this offset.
    juce::ignoreUnused (top);
   #endif
}

//==============================================================================
const std::map<juce::String, PluginUI::Builder>& PluginUI::builders()
{
    // The one place a skin type's name is tied to the control it builds.
    static const std::map<juce::String, Builder> table {
        { "ImgKnob",          &PluginUI::buildImageKnob },
        { "ImgButton",        &PluginUI::buildImageButton },
        { "SingleImgButton",  &PluginUI::buildSingleFrameButton },
        { "ImgSlider",        &PluginUI::buildImageSlider },
        { "Slider",           &PluginUI::buildSlider },
        { "CustomSlider",     &PluginUI::buildCustomSlider },
        { "ComboBox",         &PluginUI::buildComboBox },
        { "CustomComboBox",   &PluginUI::buildCustomComboBox },
        { "ToggleButton",     &PluginUI::buildToggleButton },
        { "TextButton",       &PluginUI::buildTextButton },
        { "Label",            &PluginUI::buildLabel },
        { "PadXY",            &PluginUI::buildPad },
        { "NeedleVuMeter",    &PluginUI::buildNeedleMeter },
        { "Keyboard",         &PluginUI::buildKeyboard },
        { "HtmlView",         &PluginUI::buildHtmlView },
        { "TableList",        &PluginUI::buildTable },
        { "ImgSlideSelector", &PluginUI::buildSlideSelector },
        { "TextField",        &PluginUI::buildTextField },
        { "TextEditor",       &PluginUI::buildTextEditor },
        { "vuMeter",          &PluginUI::buildLevelMeter },
        { "ImgAnimation",     &PluginUI::buildAnimation },
        { "SlideMenu",        &PluginUI::buildSlideMenu },
        { "RockerSwitch",     &PluginUI::buildRockerSwitch },
        { "Group",            &PluginUI::buildGroup },
    };

    // The table is built once, on first use, and is shared by every later lookup.
    return table;
}

void PluginUI::buildParameter (const SkinParameter& parameter, juce::Component& panel)
{
    const auto& table = builders();

    // Types missing from the table build nothing. A found entry is called as a member function on
    // this interface.
    if (const auto builder = table.find (parameter.type); builder != table.end())
        (this->*(builder->second)) (parameter, panel);
}

// Takes ownership of a newly created control and returns it for further setup. Controls are kept
// in creation order, and the destructor deletes them newest first.
template <typename Control>
Control* PluginUI::own (Control* control)
{
    controls.emplace_back (control);
    return control;
}

void PluginUI::bindValue (const juce::String& controlId, std::function<void (double)> setValue)
{
    // setControlValue calls every setter stored under the ID, so the owner updates controls by ID
    // without holding pointers to them.
    valueSetters.emplace (controlId, std::move (setValue));
}

void PluginUI::bindSlider (juce::Slider& slider)
{
    // The value is set without notification, so a value pushed by the owner is not reported back
    // through sliderValueChanged.
    bindValue (slider.getComponentID(), [&slider] (double value) { slider.setValue (value, juce::dontSendNotification); });
}

void PluginUI::bindButton (juce::Button& button)
{
    // Any value above zero turns the button on: 0.5 and 1 mean on, while 0 and negatives mean off.
    bindValue (button.getComponentID(), [&button] (double value) { button.setToggleState (value > 0.0, juce::dontSendNotification); });
}

void PluginUI::setUpValue (juce::Slider& slider, const SkinParameter& parameter, int dragDistance)
{
    // Alt with a double-click returns the slider to the skin's default.
    slider.setDoubleClickReturnValue (true, parameter.defaultValue, juce::ModifierKeys::altModifier);
    // The range is set before the value. The slider's earlier range would otherwise clamp a
    // default that lies outside it.
    slider.setRange (parameter.minimum, parameter.maximum, parameter.step);
    slider.setValue (parameter.defaultValue, juce::dontSendNotification);
    slider.setMouseDragSensitivity (dragDistance);
    // This listener reports both value changes and the start and end of drags.
    slider.addListener (this);
}

void PluginUI::attachLabel (juce::Component& control, const SkinParameter& parameter, juce::Component& panel)
{
    const auto placement = SkinRules::labelPlacement (parameter);

    // SkinRules decides from the parameter whether a caption is drawn, and where.
    if (placement == SkinRules::LabelPlacement::none)
        return;

    // The caption is owned like a control and created after it, so the destructor deletes it
    // first.
    auto* label = own (new juce::Label ({}, parameter.label));
    label->setColour (juce::Label::textColourId, parameter.labelColour);
    label->setFont (juce::Font ((float) parameter.labelSize));
    panel.addAndMakeVisible (label);
    // True puts the caption left of the control; false puts it above.
    label->attachToComponent (&control, placement == SkinRules::LabelPlacement::leftOfControl);
}

void PluginUI::buildImageKnob (const SkinParameter& parameter, juce::Component& panel)
{
    const auto picture = loadPicture (parameter.getText ("KnobImage"));

    if (! picture.isValid())
        return;

    // Frames tells the knob how many pictures its strip holds.
    auto* knob = own (new ImgRotaryKnob (picture, parameter.getInteger ("Frames")));
    place (*knob, parameter, panel);
    setUpValue (*knob, parameter, fullRangeDrag (parameter));
    bindSlider (*knob);
    // A disabled knob is still bound, so values pushed by the owner still move it.
    knob->setEnabled (! parameter.getBoolean ("Disabled"));
}

void PluginUI::buildImageButton (const SkinParameter& parameter, juce::Component& panel)
{
    const auto picture = loadPicture (parameter.getText ("ButtonImage"));

    if (! picture.isValid())
        return;

    // A latching button reports its toggle state, 1 or 0, through buttonClicked. Any other button
    // reports 0.0 on every click through onClick.
    const bool latching = parameter.getText ("ButtonType") == "Latch";
    auto* button = own (new ImgToggleButton (picture, parameter.getInteger ("Frames"), latching,
                                                          parameter.getText ("Action") == "Reversed"));
    place (*button, parameter, panel);
    bindButton (*button);

    if (latching)
        button->addListener (this);
    else
        button->onClick = [this, button] { reportChange (*button, 0.0); };
}

void PluginUI::buildSingleFrameButton (const SkinParameter& parameter, juce::Component& panel)
{
    const auto picture = loadPicture (parameter.getText ("ButtonImage"));

    if (! picture.isValid())
        return;

    // Opacity defaults to fully opaque when the skin does not give it.
    auto* button = own (new SingleFrameImgButton (picture, (float) parameter.getNumber ("Opacity", 1.0)));
    place (*button, parameter, panel);
    // Every click is reported as 0.0. No setter is bound, so the owner cannot change this button.
    button->onClick = [this, button] (const juce::MouseEvent&) { reportChange (*button, 0.0); };

    // With Mouse false the button only shows its picture, and clicks pass to whatever lies
    // beneath.
    if (! parameter.getBoolean ("Mouse", true))
        button->setInterceptsMouseClicks (false, false);
}

void PluginUI::buildImageSlider (const SkinParameter& parameter, juce::Component& panel)
{
    const auto picture = loadPicture (parameter.getText ("SliderImage"));

    if (! picture.isValid())
        return;

    auto* slider = own (new ImgVerticalSlider());
    place (*slider, parameter, panel);
    slider->setThumbImage (picture);
    // Image sliders use their own drag distance rule from SkinRules instead of fullRangeDrag.
    setUpValue (*slider, parameter,
                SkinRules::imageSliderDragDistance (parameter.bounds.getWidth(), parameter.bounds.getHeight()));
    bindSlider (*slider);
}

void PluginUI::buildSlider (const SkinParameter& parameter, juce::Component& panel)
{
    auto* slider = own (new juce::Slider());
    // Added and named by hand rather than with place, because the bounds depend on the orientation
    // worked out below.
    panel.addAndMakeVisible (slider);

    const auto orientation = parameter.getText ("Orientation");
    const bool vertical = orientation == "Vertical";

    // "IncDec" gives up and down buttons. "Vertical" gives a vertical slider, and any other text,
    // including none, gives a horizontal one.
    if (orientation == "IncDec")
        slider->setSliderStyle (juce::Slider::IncDecButtons);
    else
        slider->setSliderStyle (vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);

    slider->setComponentID (parameter.id);
    slider->setName (parameter.label);
    setUpValue (*slider, parameter, fullRangeDrag (parameter));
    bindSlider (*slider);

    // A step of 0 means a continuous range, shown with two decimals.
    if (parameter.step == 0.0)
        slider->setNumDecimalPlacesToDisplay (2);

    slider->setColour (juce::Slider::thumbColourId, juce::Colour (0xFFFFFFFF));
    slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    slider->setColour (juce::Slider::trackColourId, juce::Colour (0xFF555555));
    slider->setColour (juce::Slider::backgroundColourId, juce::Colour (0xFF555555));
    // Set explicitly; the destructor removes it again before deleting the slider.
    slider->setLookAndFeel (&lookAndFeel);

    if (vertical)
    {
        // A vertical slider has no value box and takes its full skin bounds.
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider->setBounds (parameter.bounds);
    }
    else
    {
        // The skin's LabelWidth is cut from the left for the caption. With bounds 200 wide and
        // LabelWidth 60, the slider is 140 wide including its 40-pixel value box; missing text
        // gives 0.
        const auto labelWidth = parameter.getText ("LabelWidth").getIntValue();
        slider->setTextBoxStyle (juce::Slider::TextBoxRight, false, sliderTextBoxWidth, parameter.bounds.getHeight());
        slider->setBounds (parameter.bounds.withTrimmedLeft (labelWidth));
    }

    attachLabel (*slider, parameter, panel);
}

void PluginUI::buildCustomSlider (const SkinParameter& parameter, juce::Component& panel)
{
    // The size goes to the constructor, so only the top-left corner is taken from the skin bounds.
    auto* slider = new ZelCustomSlider (parameter.bounds.getWidth(), parameter.bounds.getHeight(),
                                        parameter.getBoolean ("MobileStyle"));
    own (slider);
    panel.addAndMakeVisible (slider);
    slider->setTopLeftPosition (parameter.bounds.getPosition());
    slider->setComponentID (parameter.id);
    slider->setName (parameter.label);
    setUpValue (*slider, parameter, fullRangeDrag (parameter));
    bindSlider (*slider);
    slider->setSliderColour (parameter.getColour ("Color"));
    attachLabel (*slider, parameter, panel);
}

void PluginUI::buildComboBox (const SkinParameter& parameter, juce::Component& panel)
{
    auto* comboBox = own (new juce::ComboBox());
    place (*comboBox, parameter, panel);
    // Any Editable text containing "true", in any case, makes the text editable.
    comboBox->setEditableText (parameter.getText ("Editable").containsIgnoreCase ("true"));
    comboBox->setLookAndFeel (&lookAndFeel);
    comboBox->addListener (this);

    for (const auto& item : parameter.items)
        comboBox->addItem (item.text, item.id);

    // The default value is read as an item ID; a fractional default such as 2.9 selects ID 2.
    comboBox->setSelectedId ((int) parameter.defaultValue, juce::dontSendNotification);
    // Values pushed by the owner are also truncated to item IDs and set without notification.
    bindValue (parameter.id, [comboBox] (double value) { comboBox->setSelectedId ((int) value, juce::dontSendNotification); });
    attachLabel (*comboBox, parameter, panel);
}

void PluginUI::buildCustomComboBox (const SkinParameter& parameter, juce::Component& panel)
{
    auto* comboBox = own (new ZelCustomComboBox (parameter.getInteger ("AnimationTime"),
                                                                  parameter.getBoolean ("DrawArrow", true),
                                                                  parameter.getBoolean ("MenuMode")));
    place (*comboBox, parameter, panel);

    // Skin attribute names paired with the colour IDs they set; attributes the skin leaves out
    // keep the control's defaults.
    const std::pair<const char*, int> colourAttributes[] = {
        { "BackgroundColor", juce::ComboBox::backgroundColourId },
        { "LabelBackgroundColor", juce::Label::backgroundColourId },
        { "TextColor", juce::ComboBox::textColourId },
        { "OutlineColor", juce::ComboBox::outlineColourId }
    };

    for (const auto& [attribute, colourId] : colourAttributes)
        if (const auto colour = parameter.getOptionalColour (attribute))
            comboBox->setColour (colourId, *colour);

    // A zero or negative item width or height leaves the control's own default in place.
    if (const auto itemWidth = parameter.getInteger ("ItemWidth"); itemWidth > 0)
        comboBox->setItemWidth (itemWidth);

    if (const auto itemHeight = parameter.getInteger ("ItemHeight"); itemHeight > 0)
        comboBox->setItemHeight (itemHeight);

    comboBox->setForceOpenBelow (parameter.getBoolean ("ForceOpenBelow"));
    // The font follows the control height through skinFont, as for labels.
    comboBox->setFont (skinFont (parameter.getText ("FontFace"), parameter.bounds.getHeight()));
    // Reports the selected item ID under the combo box's component ID.
    comboBox->onChange = [this, comboBox] { reportChange (*comboBox, comboBox->getSelectedId()); };

    for (const auto& item : parameter.items)
        comboBox->addItem (item.text, item.id, 0);

    comboBox->setSelectedId ((int) parameter.defaultValue);
    bindValue (parameter.id, [comboBox] (double value)
    {
        // The box is repainted after every value pushed by the owner.
        comboBox->setSelectedId ((int) value);
        comboBox->repaint();
    });
    attachLabel (*comboBox, parameter, panel);
}

void PluginUI::buildToggleButton (const SkinParameter& parameter, juce::Component& panel)
{
    auto* button = own (new juce::ToggleButton (parameter.label));
    place (*button, parameter, panel);
    button->addListener (this);
    // The toggle starts on when the skin's default is above zero.
    button->setToggleState (parameter.defaultValue > 0.0, juce::dontSendNotification);
    bindButton (*button);
}

void PluginUI::buildTextButton (const SkinParameter& parameter, juce::Component& panel)
{
    auto* button = own (new juce::TextButton (parameter.label));
    place (*button, parameter, panel);
    button->addListener (this);
    // The button colour comes from the skin's Color attribute.
    button->setColour (juce::TextButton::buttonColourId, parameter.getColour ("Color"));
}

void PluginUI::buildLabel (const SkinParameter& parameter, juce::Component& panel)
{
    // Labels without an ID still get a unique one, based on the current label count, so findLabel
    // can tell them apart.
    const auto id = parameter.id.isNotEmpty() ? parameter.id : unnamedLabelPrefix + juce::String (getLabels().size());
    juce::Label* label = nullptr;

    // A Mouse label reports 0.0 when clicked. Other labels ignore the mouse so that clicks reach
    // the controls beneath them.
    if (parameter.getBoolean ("Mouse"))
    {
        auto* clickable = new ClickableLabel (id, parameter.text);
        clickable->onClick = [this, clickable] { reportChange (*clickable, 0.0); };
        label = clickable;
    }
    else
    {
        label = new juce::Label (id, parameter.text);
        label->setInterceptsMouseClicks (false, false);
    }

    own (label);
    // Set again after construction, because findLabel searches by component ID, not by the label's
    // name.
    label->setComponentID (id);
    panel.addAndMakeVisible (label);
    label->setBounds (parameter.bounds);

    auto font = skinFont (parameter.getText ("FontFace"), parameter.bounds.getHeight());
    const auto style = parameter.getText ("Style");

    // The font style is changed only when the skin names one; SkinRules turns the text into style
    // flags.
    if (style.isNotEmpty())
        font.setStyleFlags (SkinRules::labelFontStyle (style));

    label->setFont (font);
    label->setColour (juce::Label::textColourId, parameter.getColour ("Color"));

    // Only text containing "Centered" changes the justification; anything else keeps the default.
    if (parameter.getText ("Justify").containsIgnoreCase ("Centered"))
        label->setJustificationType (juce::Justification::centred);
}

void PluginUI::buildPad (const SkinParameter& parameter, juce::Component& panel)
{
    // Only the knob picture is required; an invalid background picture still builds the pad.
    const auto knobPicture = loadPicture (parameter.getText ("KnobImage"));

    if (! knobPicture.isValid())
        return;

    auto* pad = own (new ZelPadXY (loadPicture (parameter.getText ("BackgroundImage")), knobPicture,
                                        parameter.getInteger ("MarginX"), parameter.getInteger ("MarginY")));
    place (*pad, parameter, panel);
    // The pad starts centred, and this starting position is not reported.
    pad->setPosition (0.5, 0.5);

    const auto idX = parameter.getText ("ParameterID_X");
    const auto idY = parameter.getText ("ParameterID_Y");

    // X and Y are reported as two separate changes, under the IDs the skin names, not under the
    // pad's own ID. No setter is bound, so the owner cannot move the pad.
    pad->onPositionChange = [this, idX, idY] (double x, double y)
    {
        reportChange (idX, x);
        reportChange (idY, y);
    };
}

void PluginUI::buildNeedleMeter (const SkinParameter& parameter, juce::Component& panel)
{
    const auto needle = loadPicture (parameter.getText ("NeedleImage"));

    if (! needle.isValid())
        return;

    // The background picture may be invalid; only the needle picture is required.
    auto* meter = own (new NeedleVuMeter (loadPicture (parameter.getText ("BackgroundImage")), needle,
                                                       parameter.getInteger ("Frames")));
    place (*meter, parameter, panel);
    meter->setLevel (0.0);
    // Each pushed value goes straight to the meter; the meter is never reported as changed.
    bindValue (parameter.id, [meter] (double value) { meter->setLevel (value); });
}

void PluginUI::buildKeyboard (const SkinParameter& parameter, juce::Component& panel)
{
    auto* keyboard = own (new MidiKeyboardWithOverlays (keyboardState));
    panel.addAndMakeVisible (keyboard);
    keyboard->setComponentID (parameter.id);
    keyboard->setBounds (parameter.bounds);
    // The skin's StartNote and EndNote limit which keys are drawn.
    keyboard->setAvailableRange (parameter.getInteger ("StartNote"), parameter.getInteger ("EndNote"));
    keyboard->setScrollButtonsVisible (parameter.getBoolean ("Scroll"));

    const auto whiteColour = parameter.getColour ("WhiteColor");
    keyboard->setColour (juce::MidiKeyboardComponent::whiteNoteColourId, whiteColour);
    keyboard->setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, juce::Colours::transparentBlack);
    // Pressed keys get a half-transparent colour that contrasts with the white keys, so they show
    // on any skin colour.
    keyboard->setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId,
                         whiteColour.contrasting().withAlpha (keyDownOverlayAlpha));

    // A message on channel 0 would carry a status byte of another kind; the skin's default is 0.
    const auto channel = juce::jlimit (1, 16, parameter.getInteger ("Channel"));
    // Out-of-range channels are clamped: 0 becomes 1 and 17 becomes 16.
    keyboard->setMidiChannel (channel);
    // A one-bit mask shows only this keyboard's own channel; channel 3 gives 1 << 2 = 4.
    keyboard->setMidiChannelsToDisplay (1 << (channel - 1));

    const auto visibleNotes = parameter.getInteger ("VisibleNotes", defaultVisibleNotes);

    // A zero or negative count keeps the keyboard's own key width instead of dividing by it.
    if (visibleNotes > 0)
        keyboard->setKeyWidth ((float) parameter.bounds.getWidth() / (float) visibleNotes);
}

void PluginUI::buildHtmlView (const SkinParameter& parameter, juce::Component& panel)
{
    auto* view = own (new ZelHtmlTextEdit());
    panel.addAndMakeVisible (view);
    view->setComponentID (parameter.id);
    view->setBounds (parameter.bounds);
    // The background defaults to black when the skin has no Color.
    view->setBackgroundColour (parameter.getColour ("Color", juce::Colour (0xFF000000)));
    view->setScrollBarsShown (parameter.getBoolean ("Scroll", true));
    view->setMobileStyle (parameter.getBoolean ("MobileStyle"));

    // Rendered when its panel is first shown.
    view->deferEmbeddedDocument (parameter.getText ("src"));
}

void PluginUI::buildTable (const SkinParameter& parameter, juce::Component& panel)
{
    auto* table = own (new ZelTableList());
    table->setComponentID (parameter.id);
    panel.addAndMakeVisible (table);
    table->setBounds (parameter.bounds);
    // Header and row heights are taken as given by the skin.
    table->setHeaderHeight (parameter.getInteger ("HeaderHeight"));
    table->setRowHeight (parameter.getInteger ("RowHeight"));

    const auto selection = parameter.getText ("AllowSelection");

    // Matched without regard to case; any other text, including none, allows no selection.
    if (selection.equalsIgnoreCase ("Single"))
        table->setSelectionMode (ZelTableList::SelectionMode::single);
    else if (selection.equalsIgnoreCase ("Multi"))
        table->setSelectionMode (ZelTableList::SelectionMode::multiple);
    else
        table->setSelectionMode (ZelTableList::SelectionMode::none);

    table->setMobileStyle (parameter.getBoolean ("MobileStyle"));
    table->setBackgroundColour (parameter.getColour ("BackgroundColor", juce::Colour (0xFF000000)));
    table->setReadOnly (parameter.getBoolean ("ReadOnly"));

    // Columns are added in the skin's order.
    for (const auto& column : parameter.columns)
        table->addColumn (column.title, column.width, column.sortable, column.toolTip);
}

void PluginUI::buildSlideSelector (const SkinParameter& parameter, juce::Component& panel)
{
    const auto picture = loadPicture (parameter.getText ("SlideImage"));

    if (! picture.isValid())
        return;

    auto* selector = own (new ZelImageSlideSelector (picture, parameter.getInteger ("Frames")));
    place (*selector, parameter, panel);

    bindValue (parameter.id, [selector] (double value)
    {
        // A value is mapped to a page: with 5 pages, 0.75 gives (int)(4 * 0.75) = 3.
        const auto page = frameForValue (selector->getNumPages(), value);

        // The page is set only when it differs from the current one.
        if (page != selector->getPage())
            selector->setPage (page);
    });

    selector->onPageChange = [this, selector] (int page)
    {
        // A one-picture strip has a single position, reported as the start of the range.
        const auto lastPage = selector->getNumPages() - 1;
        // With 5 pages, page 3 reports 3 / 4 = 0.75, which the setter above maps back to page 3.
        reportChange (*selector, lastPage > 0 ? page / (double) lastPage : 0.0);
    };

    // With Mouse false the selector shows pages but does not take clicks.
    if (! parameter.getBoolean ("Mouse", true))
        selector->setInterceptsMouseClicks (false, false);

    // Arrows are drawn only on request, in the skin's ArrowColor.
    if (parameter.getBoolean ("ShowArrows"))
    {
        selector->setArrowColour (parameter.getColour ("ArrowColor"));
        selector->setShowArrows (true);
    }
}

void PluginUI::buildTextField (const SkinParameter& parameter, juce::Component& panel)
{
    // The field gets its label width and size at construction, so only its top-left corner comes
    // from the skin bounds.
    auto* field = own (new TextFieldWithLabel (parameter.id, parameter.label, {},
                                                          parameter.getInteger ("LabelWidth"),
                                                          parameter.bounds.getWidth(), parameter.bounds.getHeight()));
    panel.addAndMakeVisible (field);
    field->setComponentID (parameter.id);
    field->setTopLeftPosition (parameter.bounds.getPosition());
}

void PluginUI::buildTextEditor (const SkinParameter& parameter, juce::Component& panel)
{
    auto* editor = own (new juce::TextEditor (parameter.id));
    panel.addAndMakeVisible (editor);
    editor->setComponentID (parameter.id);
    editor->setBounds (parameter.bounds);
    editor->setColour (juce::TextEditor::backgroundColourId, parameter.getColour ("Color"));

    // Always multi-line with word wrap. A read-only editor also stops Return from starting a new
    // line.
    const bool readOnly = parameter.getBoolean ("ReadOnly");
    editor->setMultiLine (true, true);
    editor->setReturnKeyStartsNewLine (! readOnly);
    editor->setReadOnly (readOnly);
}

void PluginUI::buildLevelMeter (const SkinParameter& parameter, juce::Component& panel)
{
    auto* meter = own (new ZelVuMeter2());
    place (*meter, parameter, panel);
    // No user input is reported for the meter; it only shows values pushed by the owner.
    bindValue (parameter.id, [meter] (double value) { meter->setLevel (value); });
    meter->setBackgroundColour (parameter.getColour ("Color"));
    // The Green, Yellow and Red thresholds and the decibel range below are taken as whole numbers.
    meter->setThresholds (parameter.getInteger ("Green"), parameter.getInteger ("Yellow"), parameter.getInteger ("Red"));
    meter->setLinearScale (parameter.getBoolean ("LinearScale"));
    meter->setReversed (parameter.getBoolean ("Reversed"));
    meter->setPeakHold (parameter.getBoolean ("HoldPeak"));
    meter->setHoldTime (parameter.getInteger ("HoldTime"));
    meter->setDecibelRange (parameter.getInteger ("dbMin"), parameter.getInteger ("dbMax"));
}

void PluginUI::buildAnimation (const SkinParameter& parameter, juce::Component& panel)
{
    const auto picture = loadPicture (parameter.getText ("AnimationImage"));

    if (! picture.isValid())
        return;

    auto* animation = own (new ImgAnimation (picture, parameter.getInteger ("Frames")));
    place (*animation, parameter, panel);
    animation->setPosition (0.0);
    bindValue (parameter.id, [animation] (double value) { animation->setPosition (value); });
}

void PluginUI::buildSlideMenu (const SkinParameter& parameter, juce::Component& panel)
{
    // The menu covers the whole interface, while setMenuSize below gives it the size from the skin
    // bounds.
    auto* menu = own (new ZelSlideMenu (panel.getWidth(), panel.getHeight(), parameter.label));
    panel.addAndMakeVisible (menu);
    menu->setComponentID (parameter.id);
    menu->setName (parameter.label);
    menu->setBounds (getLocalBounds());
    menu->setMenuColour (parameter.getColour ("Color"));
    // Item height defaults to 30 and animation time to 250 when the skin gives none.
    menu->setItemHeight (parameter.getInteger ("ItemHeight", 30));
    menu->setItemSpacing (parameter.getInteger ("ItemSpacing"));
    menu->setAnimationTime (parameter.getInteger ("AnimationTime", 250));
    menu->setMenuSize (parameter.bounds.getWidth(), parameter.bounds.getHeight());

    // Items are added with the text, ID and shortcut from the skin, in order.
    for (const auto& item : parameter.items)
        menu->addItem (item.text, item.id, item.shortcut);
}

void PluginUI::buildRockerSwitch (const SkinParameter& parameter, juce::Component& panel)
{
    auto* rocker = new ZelRockerSwitch (parameter.label);
    own (rocker);
    place (*rocker, parameter, panel);
    rocker->addListener (this);
    // The switch starts on when the skin's default is above zero, without notification.
    rocker->setToggleState (parameter.defaultValue > 0.0, juce::dontSendNotification);
    bindButton (*rocker);
    // The off and on texts default to "OFF" and "ON".
    rocker->setStateTexts (parameter.getText ("OffLabel", "OFF"), parameter.getText ("OnLabel", "ON"));
    attachLabel (*rocker, parameter, panel);
}

void PluginUI::buildGroup (const SkinParameter& parameter, juce::Component& panel)
{
    // The group only draws a frame and a title; it is not the parent of the controls inside its
    // bounds.
    auto* group = own (new juce::GroupComponent (parameter.id, parameter.label));
    group->setColour (juce::GroupComponent::textColourId, parameter.labelColour);
    panel.addAndMakeVisible (group);
    group->setBounds (parameter.bounds);
}

//==============================================================================
void PluginUI::setControlValue (const juce::String& controlId, double value)
{
    // Every setter stored under the ID runs in turn; an unknown ID does nothing.
    const auto [first, last] = valueSetters.equal_range (controlId);

    for (auto setter = first; setter != last; ++setter)
        setter->second (value);
}

void PluginUI::showPanel (const juce::String& panelName)
{
    auto index = -1;

    // When several tabs share a name, the loop runs on and the last match wins.
    for (int i = 0; i < tabs.getNumTabs(); ++i)
        if (tabs.getTabNames()[i] == panelName)
            index = i;

    // An unknown name leaves the current page as it is.
    if (index >= 0)
        tabs.setCurrentTabIndex (index);
}

juce::Component* PluginUI::getPanel (const juce::String& panelName) const
{
    const auto names = tabs.getTabNames();

    // Unlike showPanel, this returns the first tab with the name.
    for (int i = 0; i < tabs.getNumTabs(); ++i)
        if (names[i] == panelName)
            return tabs.getTabContentComponent (i);

    return nullptr;
}

juce::Component* PluginUI::findControl (const juce::String& controlId, juce::Component* panel) const
{
    if (panel == nullptr)
        return nullptr;

    // Only the panel's direct children are searched, and the first child with the ID is returned.
    for (auto* child : panel->getChildren())
        if (child->getComponentID() == controlId)
            return child;

    return nullptr;
}

juce::Label* PluginUI::findLabel (const juce::String& controlId) const
{
    // Searches every owned label, clickable labels and captions included, in creation order; the
    // first match wins.
    for (auto* label : getLabels())
        if (label->getComponentID() == controlId)
            return label;

    return nullptr;
}

juce::Array<juce::Label*> PluginUI::getLabels() const
{
    juce::Array<juce::Label*> labels;

    // dynamic_cast also picks up subclasses of juce::Label, such as ClickableLabel.
    for (auto& control : controls)
        if (auto* label = dynamic_cast<juce::Label*> (control.get()))
            labels.add (label);

    return labels;
}

//==============================================================================
void PluginUI::paint (juce::Graphics& g)
{
    // Black shows wherever the pages leave gaps.
    g.fillAll (juce::Colour (0xFF000000));
}

void PluginUI::resized()
{
    // The tabbed component is resized only while this component is visible; it then fills it
    // completely.
    if (isVisible())
        tabs.setBounds (getLocalBounds());
}

//==============================================================================
void PluginUI::reportChange (const juce::String& controlId, double value)
{
    // With no callback set, changes are dropped.
    if (onControlChanged != nullptr)
        onControlChanged (productCode, controlId, value);
}

void PluginUI::reportChange (const juce::Component& control, double value)
{
    // The control's component ID, as set by its builder, names the change.
    reportChange (control.getComponentID(), value);
}

void PluginUI::sliderValueChanged (juce::Slider* slider)
{
    // Reports the slider's current value, within the skin's range.
    reportChange (*slider, slider->getValue());
}

void PluginUI::sliderDragStarted (juce::Slider* slider)
{
    // Paired with sliderDragEnded, so the owner can group the values of one drag as a single
    // gesture.
    if (onControlGesture != nullptr)
        onControlGesture (productCode, slider->getComponentID(), true);
}

void PluginUI::sliderDragEnded (juce::Slider* slider)
{
    if (onControlGesture != nullptr)
        onControlGesture (productCode, slider->getComponentID(), false);
}

void PluginUI::buttonClicked (juce::Button* button)
{
    // Reports 1 or 0 from the toggle state; a text button, which does not toggle, reports 0.0 on
    // each click.
    reportChange (*button, button->getToggleState() ? 1.0 : 0.0);
}

void PluginUI::comboBoxChanged (juce::ComboBox* comboBox)
{
    // Reports the newly selected item ID, or 0 when nothing is selected.
    reportChange (*comboBox, comboBox->getSelectedId());
}

// The status byte carries the channel minus one: channel 1 gives 0x90 and channel 10 gives 0x99.
// Velocity 0.5 becomes (int) 63.5 = 63.
void PluginUI::handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    // A click at the very top of a key gives velocity 0, which MIDI reads as a note-off.
    if (onKeyboardMidi != nullptr)
        onKeyboardMidi (juce::MidiMessage (0x90 | (midiChannel - 1), midiNoteNumber, juce::jmax (1, (int) (velocity * 127.0f))));
}

void PluginUI::handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    // Channel 2 gives status 0x81. The release velocity is scaled the same way, and 0 stays 0.
    if (onKeyboardMidi != nullptr)
        onKeyboardMidi (juce::MidiMessage (0x80 | (midiChannel - 1), midiNoteNumber, (int) (velocity * 127.0f)));
}

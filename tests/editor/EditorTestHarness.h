/*
 * Test fixture shared by the editor tests: it clears stored options, builds a processor and an
 * editor on it, and offers helpers that find controls, make changes as the user would and answer
 * dialogs. Each helper that acts ends with deliverPendingMessages(), so a check right after it
 * sees the effect of every message the action posted.
 */
#pragma once

#include <gtest/gtest.h>

#include "editor/CorvaneAudioProcessorEditor.h"
#include "editor/PluginUI.h"
#include "editor/ProgramControls.h"
#include "editor/ZelHtmlTextEdit.h"
#include "editor/ZelAnimatedAboutScreen.h"
#include "processor/CorvaneAudioProcessor.h"
#include "support/MessageCollector.h"
#include "widgets/MobileStyleTextEditor.h"
#include "widgets/ZelCustomComboBox.h"
#include "widgets/ZelDialogWindow.h"

#include <memory>

/** A real processor with a fresh factory bank and default options, and the editor the host
    would open on it, its opening messages delivered. */
class EditorHarness : public testing::Test
{
protected:
    EditorHarness()
    {
        /* Deleting the settings folder before the processor is made gives every test default
           options whatever the tests before it stored. */
        settingsFolder().deleteRecursively();
        processor = std::make_unique<CorvaneAudioProcessor>();
        openEditor();
    }

    ~EditorHarness() override
    {
        /* The editor goes first because this processor made it and it refers to the processor. */
        editor.reset();
        processor.reset();
    }

    static juce::File settingsFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Brindlework/Corvane");
    }

    void openEditor()
    {
        /* The old editor is destroyed before the processor makes a new one, so two never exist at
           once; dynamic_cast leaves editor null if the processor returns another editor type. */
        editor.reset();
        editor.reset (dynamic_cast<CorvaneAudioProcessorEditor*> (processor->createEditor()));
        deliverPendingMessages();
    }

    PluginUI& ui()   { return editor->getPluginUI(); }

    juce::Component* control (const juce::String& controlId, const juce::String& panelName = "MAIN")
    {
        /* Looks only on the named page and returns null when the control is not found there. */
        return ui().findControl (controlId, ui().getPanel (panelName));
    }

    template <typename ControlType>
    ControlType& controlAs (const juce::String& controlId, const juce::String& panelName = "MAIN")
    {
        auto* found = dynamic_cast<ControlType*> (control (controlId, panelName));

        /* Throwing, with the id and page in the message, turns a missing or mistyped control into
           a failed test. */
        if (found == nullptr)
            throw std::runtime_error (("no control " + controlId + " on " + panelName).toStdString());

        return *found;
    }

    ZelCustomComboBox& programCombo()   { return controlAs<ZelCustomComboBox> ("cmb_SelectProgram"); }

    /** A user change as PluginUI reports it, with the messages it causes delivered. */
    void change (const juce::String& controlId, double value)
    {
        editor->handleControlChange (controlId, value);
        deliverPendingMessages();
    }

    float parameterValue (const juce::String& id)   { return processor->getParameterForId (id)->getValue(); }

    int currentProgram()   { return processor->getCurrentProgram(); }

    void selectProgram (int position)
    {
        processor->setCurrentProgram (position);
        deliverPendingMessages();
    }

    /** Opens the write dialog and confirms a name with Return. */
    void writeProgramAs (const juce::String& name)
    {
        change ("btn_Write", 0.0);
        auto* dialog = editor->getProgramControls().getWriteDialog();
        /* An ASSERT in a void helper ends only the helper; the calling test goes on. */
        ASSERT_NE (dialog, nullptr);
        dialog->getEditor().setText (name, false);
        dialog->getEditor().onReturnKey();
        deliverPendingMessages();
    }

    /** Answers the open question with Return (OK) or Escape (Cancel). */
    void answerQuestion (bool confirm)
    {
        /* Return confirms and Escape cancels, sent straight to the dialog's keyPressed. */
        const juce::KeyPress key (confirm ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey);
        editor->getDialogWindow().keyPressed (key, nullptr);
        deliverPendingMessages();
    }

    std::unique_ptr<CorvaneAudioProcessor> processor;
    std::unique_ptr<CorvaneAudioProcessorEditor> editor;
};

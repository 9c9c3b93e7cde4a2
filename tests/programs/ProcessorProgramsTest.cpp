/*
 * Drives the processor through its program features: the factory bank written to the settings
 * folder on first start, naming, selection by the host and by MIDI program change, the state blob
 * the host stores, and programs shared between instances. Each test builds its processors through
 * startProcessor, which registers the fixture's MessageCollector as an action listener, so
 * takeMessages can show which notifications the editor would receive. FreshSettingsFolder clears
 * the settings folder's parent before each test body and again afterwards, so every processor
 * starts as on a first run. processBlock renders one stereo block and returns its peak, or
 * infinity if any sample is not finite.
 */
#include "programs/BankTestSupport.h"
#include "support/MessageCollector.h"

namespace
{
    // Samples per rendered block, also passed to prepareToPlay where a test prepares the
    // processor, so both agree.
    constexpr int blockSize = 256;

    /** Renders one block with the given events at its start; returns its peak. */
    float processBlock (CorvaneAudioProcessor& processor, std::initializer_list<juce::MidiMessage> events = {})
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        // Every event sits at sample offset 0, so a note or program change acts from the first
        // sample of the block.
        for (const auto& event : events)
            midi.addEvent (event, 0);

        processor.processBlock (buffer, midi);

        // Any NaN or infinite sample turns the result into infinity, so callers can check the
        // returned value with std::isfinite.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    return std::numeric_limits<float>::infinity();

        // Peak absolute sample across both channels of the block.
        return buffer.getMagnitude (0, blockSize);
    }

    // Normalised values of every parameter in the processor's own order, so two snapshots compare
    // element by element with ==.
    juce::Array<float> liveValues (CorvaneAudioProcessor& processor)
    {
        juce::Array<float> values;

        for (auto* parameter : processor.getParameters())
            values.add (parameter->getValue());

        return values;
    }

    juce::MemoryBlock stateOf (CorvaneAudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    // Wraps text in the layout the processor's state blobs use: a 4-byte magic number, the text's
    // UTF-8 byte count, the text, then one zero byte. A 100-byte text gives a 109-byte blob whose
    // length field reads 100, which is why tests skip 8 bytes in front and drop 9 in total.
    juce::MemoryBlock blobAround (const juce::String& text)
    {
        juce::MemoryBlock blob;
        juce::MemoryOutputStream out (blob, false);
        // MemoryOutputStream writes integers little-endian, so the blob's first bytes read 56 43
        // 32 21, as the state-blob test expects.
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
        return blob;
    }

    /** Removes the processors' folder before and after a test, so each starts as on a new machine. */
    struct FreshSettingsFolder
    {
        FreshSettingsFolder()   { processorSettingsFolder().getParentDirectory().deleteRecursively(); }
        ~FreshSettingsFolder()  { processorSettingsFolder().getParentDirectory().deleteRecursively(); }
    };
}

// Shared fixture; its members are built before the test body runs, so the folder is already
// cleared when startProcessor creates a processor.
class ProcessorPrograms : public testing::Test
{
protected:
    // The collector is attached right away, so notifications raised during start-up are queued
    // too; tests that want only later ones call takeMessages first to drop them.
    std::unique_ptr<CorvaneAudioProcessor> startProcessor()
    {
        auto processor = std::make_unique<CorvaneAudioProcessor>();
        processor->addActionListener (&collector);
        return processor;
    }

    juce::AudioProcessorParameter& parameterOf (CorvaneAudioProcessor& processor, const juce::String& id)
    {
        return *processor.getParameterForId (id);
    }

    // Action messages reach listeners only through the message loop, so queued ones are delivered
    // first; what arrived is then returned and forgotten.
    juce::StringArray takeMessages()
    {
        deliverPendingMessages();
        auto messages = collector.messages;
        collector.messages.clear();
        return messages;
    }

    // Declared before the collector, so it is built first and destroyed last, clearing the folder
    // around everything else in the fixture.
    FreshSettingsFolder freshFolder;
    MessageCollector collector;
};

TEST_F (ProcessorPrograms, FirstStartWritesTheFactoryBankAndAppliesItsFirstProgram)
{
    // Starting a processor on an empty folder is what writes the globals file, the backup and the
    // factory bank checked below.
    auto processor = startProcessor();
    const auto folder = processorSettingsFolder();

    EXPECT_EQ (processor->getNumPrograms(), 10);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_TRUE (folder.getChildFile ("Corvane.globals").existsAsFile());

    // The backup holds a single program, ID 0 named DEFAULT PROGRAM, rather than a copy of the ten
    // factory programs.
    const auto backup = juce::parseXML (folder.getChildFile ("Corvane.programs.bak"));
    ASSERT_NE (backup, nullptr);
    ASSERT_EQ (backup->getNumChildElements(), 1);
    EXPECT_EQ (backup->getChildElement (0)->getStringAttribute ("Name"), juce::String ("DEFAULT PROGRAM"));
    EXPECT_EQ (backup->getChildElement (0)->getIntAttribute ("ID", -1), 0);

    const auto bank = juce::parseXML (folder.getChildFile ("Corvane.programs"));
    ASSERT_NE (bank, nullptr);
    const auto* first = bank->getChildElement (0);

    // The factory bank was written before the appended controls; they take their defaults.
    for (int i = 0; i < numParameters; ++i)
        EXPECT_FLOAT_EQ (processor->getParameters()[i]->getValue(),
                         i < firstAppendedParameter ? (float) first->getChildElement (i)->getDoubleAttribute ("Value")
                                                    : *valueWhenMissing (i)) << parameterTable[(size_t) i].id;
}

TEST_F (ProcessorPrograms, NamesComeFromTheBankAndRenamingRewritesTheFile)
{
    auto processor = startProcessor();

    EXPECT_EQ (processor->getProgramName (0), juce::String ("Zel Corvane"));
    EXPECT_EQ (processor->getProgramName (9), processor->getProgramBank().getProgram (9).name);
    // Position 10 is one past the ten factory programs, so it reads as an empty program instead of
    // failing.
    EXPECT_EQ (processor->getProgramName (10), juce::String ("Empty Program"));

    // Renaming writes through to the bank file at once; the program is found there by its ID
    // attribute, not by its position in the file.
    processor->changeProgramName (0, "Lead");

    const auto bank = juce::parseXML (processorSettingsFolder().getChildFile ("Corvane.programs"));
    ASSERT_NE (bank, nullptr);
    EXPECT_EQ (bank->getChildByAttribute ("ID", "0")->getStringAttribute ("Name"), juce::String ("Lead"));
    EXPECT_EQ (processor->getProgramName (0), juce::String ("Lead"));
}

TEST_F (ProcessorPrograms, SelectingAProgramAppliesEveryStoredValueThenTellsTheEditor)
{
    auto processor = startProcessor();
    // Drops the notifications from start-up, so only those caused by the selection are counted.
    takeMessages();

    processor->setCurrentProgram (7);

    EXPECT_EQ (processor->getCurrentProgram(), 7);
    EXPECT_EQ (parameterOf (*processor, "cmb_Type").getValue(), 0.75f);

    const auto messages = takeMessages();
    // One UpdateParameter message per parameter, beginning with index 0, then a single
    // ProgramChanged last: numParameters + 1 in all.
    ASSERT_EQ (messages.size(), numParameters + 1);
    EXPECT_EQ (messages[0], juce::String ("UpdateParameter=0"));
    EXPECT_EQ (messages[numParameters], juce::String ("ProgramChanged"));
}

TEST_F (ProcessorPrograms, SelectingAProgramSilencesTheSoundFirst)
{
    auto processor = startProcessor();
    processor->setCurrentProgram (1);   // with delay and reverb
    processBlock (*processor, { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 120) });
    float sounding = 0.0f;

    // Forty blocks of 256 samples let the note and its delay and reverb run for 10240 samples;
    // only the last block's peak is kept as the reference.
    for (int block = 0; block < 40; ++block)
        sounding = processBlock (*processor);

    ASSERT_GT (sounding, 0.001f) << "the note should sound before the switch";

    // Selecting the program that is already current still silences the voices and effects.
    processor->setCurrentProgram (1);

    // The sound fades out over a few milliseconds rather than being cut; then only the reverb's
    // damping filters, which a clear keeps by design, ring out for a moment.
    EXPECT_LE (processBlock (*processor), sounding * 1.5f);
    EXPECT_LT (processBlock (*processor), sounding * 0.05f);
    EXPECT_LT (processBlock (*processor), 1.0e-6f);
}

TEST_F (ProcessorPrograms, MidiProgramChangeSelectsByPositionWhenReceived)
{
    // Each case gives the ReceiveMidiPC setting, the program number sent and the position expected
    // afterwards: 5 selects position 5, 10 lies past the last position 9 and is ignored, and with
    // receiving off nothing changes.
    struct Case { const char* receive; int program; int expectedCurrent; };
    const Case cases[] = { { "1", 5, 5 }, { "1", 10, 0 }, { "0", 5, 0 } };

    for (const auto& c : cases)
    {
        auto processor = startProcessor();
        processor->setGlobalSetting ("ReceiveMidiPC", c.receive);
        takeMessages();

        EXPECT_TRUE (std::isfinite (processBlock (*processor, { juce::MidiMessage::programChange (1, c.program) })));

        SCOPED_TRACE (juce::String (c.receive) + " " + juce::String (c.program));
        EXPECT_EQ (processor->getCurrentProgram(), c.expectedCurrent);
        // ProgramChanged is expected exactly when the requested program became current, so an
        // ignored change must raise no notification.
        EXPECT_EQ (takeMessages().contains ("ProgramChanged"), c.expectedCurrent == c.program);
    }
}

TEST_F (ProcessorPrograms, EveryFactoryProgramLoadsAndPlays)
{
    auto processor = startProcessor();
    processor->prepareToPlay (48000.0, blockSize);

    for (int position = 0; position < processor->getNumPrograms(); ++position)
    {
        processor->setCurrentProgram (position);
        EXPECT_EQ (processor->getCurrentProgram(), position);
        EXPECT_TRUE (std::isfinite (processBlock (*processor, { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) })));

        // ASSERT stops at the first block that yields a NaN or infinity and names the program that
        // produced it.
        for (int block = 0; block < 20; ++block)
            ASSERT_TRUE (std::isfinite (processBlock (*processor))) << processor->getProgramName (position);
    }
}

TEST_F (ProcessorPrograms, StateBlobIsTheFrameworksXmlWrapper)
{
    auto processor = startProcessor();
    processor->setCurrentProgram (2);
    const auto state = stateOf (*processor);
    const auto* bytes = static_cast<const juce::uint8*> (state.getData());

    // More than 9 bytes means there is text between the 8-byte header and the final zero byte.
    ASSERT_GT (state.getSize(), 9u);
    EXPECT_EQ (juce::String::toHexString (bytes, 4), juce::String ("56 43 32 21"));
    // The length field counts only the text: the blob's size minus the 8-byte header and the
    // terminator.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) state.getSize() - 9);
    EXPECT_EQ (bytes[state.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) state.getSize() - 9);
    // The processor's text is one line with a space after the declaration, unlike the bank's own
    // state text with its CRLF breaks.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Corvane><Program ID=\"0\" Name=\"Band leader\""));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_TRUE (text.contains ("ProgramIndex=\"2\""));
}

TEST_F (ProcessorPrograms, StateRoundTripRestoresValuesAndPositionWithoutTouchingTheBank)
{
    auto processor = startProcessor();
    processor->setCurrentProgram (3);
    parameterOf (*processor, "sld_Volume").setValueNotifyingHost (0.125f);
    const auto saved = liveValues (*processor);
    const auto state = stateOf (*processor);
    // The bank file is read before the restore, so the test can prove restoring never rewrites it.
    const auto bankBefore = processorSettingsFolder().getChildFile ("Corvane.programs").loadFileAsString();

    // Both the position and a value are moved away from the saved ones, so the restore must bring
    // back each of them.
    processor->setCurrentProgram (6);
    parameterOf (*processor, "sld_Volume").setValueNotifyingHost (0.9f);
    takeMessages();

    processor->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (liveValues (*processor), saved);
    EXPECT_EQ (processor->getCurrentProgram(), 3);
    // The restore ends with ProgramChanged as the last notification, after any per-parameter
    // updates.
    EXPECT_EQ (takeMessages().strings.getLast(), juce::String ("ProgramChanged"));
    EXPECT_EQ (processorSettingsFolder().getChildFile ("Corvane.programs").loadFileAsString(), bankBefore);
}

TEST_F (ProcessorPrograms, PerNoteExpressionIsAnOptionOfTheInstanceItsStateCarries)
{
    // Reads the global default straight from the globals file, the one new instances start with.
    const auto globalMode = [] { return juce::parseXML (processorSettingsFolder().getChildFile ("Corvane.globals"))->toString().contains ("MpeMode\" val=\"1"); };

    auto player = startProcessor();
    // Two states are taken, one with the mode on and one with it off, and the global default is
    // then left at 1 for the instance created next.
    player->setGlobalSetting ("MpeMode", "1");
    const auto on = stateOf (*player);
    player->setGlobalSetting ("MpeMode", "0");
    const auto off = stateOf (*player);
    player->setGlobalSetting ("MpeMode", "1");

    // The settings are the default for new instances; a restore sets this instance's alone.
    auto other = startProcessor();
    EXPECT_EQ (other->getSetting ("MpeMode", {}), juce::String ("1"));
    // Restoring the off state changes this instance only; globalMode shows the file still holds 1.
    other->setStateInformation (off.getData(), (int) off.getSize());
    EXPECT_EQ (other->getSetting ("MpeMode", {}), juce::String ("0"));
    EXPECT_TRUE (globalMode());
    other->setStateInformation (on.getData(), (int) on.getSize());
    EXPECT_EQ (other->getSetting ("MpeMode", {}), juce::String ("1"));

    // A state from before the option leaves the mode as it is.
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (on.getData()) + 8, (int) on.getSize() - 9);
    const auto older = blobAround (text.replace ("<InstanceOptions MpeMode=\"1\"/>", ""));
    other->setStateInformation (older.getData(), (int) older.getSize());
    EXPECT_EQ (other->getSetting ("MpeMode", {}), juce::String ("1"));
    player->setGlobalSetting ("MpeMode", "0");
}

TEST_F (ProcessorPrograms, DamagedStateBlobsChangeNothingAndSayNothing)
{
    auto processor = startProcessor();
    processor->setCurrentProgram (4);
    const auto valid = stateOf (*processor);
    processor->setCurrentProgram (8);
    const auto before = liveValues (*processor);
    takeMessages();

    // Copies the valid blob and replaces its first 32-bit field; swapIfBigEndian keeps the field
    // little-endian on any host, the byte order the blob is written in.
    auto withMagic = [&valid] (juce::uint32 magic)
    {
        auto copy = valid;
        static_cast<juce::uint32*> (copy.getData())[0] = juce::ByteOrder::swapIfBigEndian (magic);
        return copy;
    };

    // Same for the length field; 0x80000000 read as a signed int is negative.
    auto withLength = [&valid] (juce::uint32 length)
    {
        auto copy = valid;
        static_cast<juce::uint32*> (copy.getData())[1] = juce::ByteOrder::swapIfBigEndian (length);
        return copy;
    };

    struct Case { const char* what; juce::MemoryBlock blob; };
    // Each case fails at a different stage: no data, no text after the header, a magic number one
    // above the real one, a length of zero or below zero, and a well-formed blob whose text is not
    // XML.
    const Case cases[] = {
        { "empty", {} },
        { "header only", juce::MemoryBlock (valid.getData(), 8) },
        { "another magic number", withMagic (0x21324357) },
        { "zero length", withLength (0) },
        { "negative length", withLength (0x80000000u) },
        { "text that is no XML", blobAround ("Corvane ProgramIndex=4") },
    };

    for (const auto& c : cases)
    {
        // One processor takes every case in turn, so a case that changed something would also show
        // up in the checks of the cases after it.
        processor->setStateInformation (c.blob.getData(), (int) c.blob.getSize());
        EXPECT_EQ (liveValues (*processor), before) << c.what;
        EXPECT_EQ (processor->getCurrentProgram(), 8) << c.what;
        EXPECT_TRUE (takeMessages().isEmpty()) << c.what;
    }
}

TEST_F (ProcessorPrograms, StateOfAnotherProductChangesNothingButIsReported)
{
    auto processor = startProcessor();
    const auto before = liveValues (*processor);
    takeMessages();

    // A well-formed blob whose XML root is not the processor's own.
    const auto blob = blobAround (R"(<Other><Program ProgramIndex="3"><Parameter ID="sld_Volume" Value="0.1"/></Program></Other>)");
    processor->setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_EQ (liveValues (*processor), before);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    // Values and position stay, yet a single ProgramChanged is still sent, unlike a damaged blob,
    // which raises nothing.
    EXPECT_EQ (takeMessages(), juce::StringArray ("ProgramChanged"));
}

TEST_F (ProcessorPrograms, AFolderThatCannotBeCreatedLeavesAPlayableInstrumentWithoutPrograms)
{
    // A plain file where the folder belongs: no process, not even one run by root, can write there.
    const auto folder = processorSettingsFolder();
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    // replaceWithText puts a plain file at the folder's own path, so neither the folder nor the
    // files inside it can be created.
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    auto processor = startProcessor();

    // With no bank there are no positions: current is -1 and position 0 reads as the not-loaded
    // placeholder.
    EXPECT_EQ (processor->getNumPrograms(), 0);
    EXPECT_EQ (processor->getCurrentProgram(), -1);
    EXPECT_EQ (processor->getProgramName (0), juce::String ("PROGRAMS NOT LOADED!"));
    // Parameters still hold their defaults, here volume 0.8, so the instrument can play.
    EXPECT_FLOAT_EQ (parameterOf (*processor, "sld_Volume").getValue(), 0.8f);

    // A note and a program change arrive in one block; the change has no program to select but
    // must not disturb the audio.
    EXPECT_TRUE (std::isfinite (processBlock (*processor, { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100),
                                                            juce::MidiMessage::programChange (1, 0) })));
    const auto state = stateOf (*processor);
    EXPECT_TRUE (juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, (int) state.getSize() - 9)
                     .contains ("Name=\"PROGRAMS NOT LOADED!\""));
    // Storing a program reports -1 when the bank file cannot be written.
    EXPECT_EQ (processor->getProgramBank().writeProgram ("Anything"), -1);
}

TEST_F (ProcessorPrograms, TwoInstancesSeeEachOthersStoredPrograms)
{
    auto first = startProcessor();
    auto second = startProcessor();

    parameterOf (*first, "sld_Volume").setValueNotifyingHost (0.25f);
    // writeProgram stores first's live values, including the volume of 0.25, and returns the new
    // program's ID, 10 here.
    EXPECT_EQ (first->getProgramBank().writeProgram ("Shared lead"), 10);

    // The second instance rereads the file on request and then finds eleven positions, the new
    // program last.
    second->getProgramBank().loadBank();
    ASSERT_EQ (second->getNumPrograms(), 11);
    second->setCurrentProgram (10);
    EXPECT_EQ (second->getProgramName (10), juce::String ("Shared lead"));
    EXPECT_FLOAT_EQ (parameterOf (*second, "sld_Volume").getValue(), 0.25f);
}

TEST_F (ProcessorPrograms, AnotherInstancesStoreReachesTheListAndTheEditorWithoutAnOperation)
{
    auto first = startProcessor();
    auto second = startProcessor();
    MessageCollector editor;
    // A second listener stands in for the second instance's editor.
    second->addActionListener (&editor);

    ASSERT_EQ (first->getProgramBank().writeProgram ("Stored elsewhere"), 10);
    // Runs the message loop for up to a second, during which the second instance takes up the
    // store without loadBank being called.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);

    EXPECT_EQ (second->getNumPrograms(), 11);
    EXPECT_EQ (second->getProgramName (10), juce::String ("Stored elsewhere"));
    EXPECT_TRUE (editor.messages.contains ("ProgramChanged"));
    // editor is destroyed before second, so it is removed first and second never keeps a pointer
    // to it.
    second->removeActionListener (&editor);
}

TEST_F (ProcessorPrograms, SavesWithoutTheAppendedControlsPlayThemAtTheirDefaults)
{
    auto processor = startProcessor();
    // Moves every appended control off its default, so a later match with valueWhenMissing can
    // only come from the load.
    const auto moveAppendedControls = [&]
    {
        for (int index = firstAppendedParameter; index < numParameters; ++index)
            processor->getParameters()[index]->setValueNotifyingHost (0.5f);
    };
    const auto expectDefaults = [&] (const char* how)
    {
        for (int index = firstAppendedParameter; index < numParameters; ++index)
            EXPECT_EQ (processor->getParameters()[index]->getValue(), *valueWhenMissing (index))
                << how << ": " << parameterTable[(size_t) index].name;
    };

    // A session saved before the controls existed.
    const auto blob = stateOf (*processor);
    // Parses the text part of the blob: 8 header bytes skipped, the terminator left out.
    auto state = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9));
    ASSERT_NE (state, nullptr);
    auto* program = state->getChildByName ("Program");
    ASSERT_NE (program, nullptr);

    // Deleting the appended controls' elements makes the state look like one saved before they
    // existed.
    for (int index = firstAppendedParameter; index < numParameters; ++index)
        program->removeChildElement (program->getChildByAttribute ("ID", parameterTable[(size_t) index].id), true);

    moveAppendedControls();
    // Rewritten on one line like the processor's own blobs, then wrapped in the blob layout.
    const auto oldState = blobAround (state->toString (juce::XmlElement::TextFormat().singleLine()));
    processor->setStateInformation (oldState.getData(), (int) oldState.getSize());
    expectDefaults ("old state");

    // The factory programs were written before them too: chosen by the host, then by MIDI.
    moveAppendedControls();
    processor->setCurrentProgram (2);
    expectDefaults ("program chosen by the host");

    // With ReceiveMidiPC on, program change 4 selects position 4 during the next rendered block.
    processor->setGlobalSetting ("ReceiveMidiPC", "1");
    processor->prepareToPlay (44100.0, blockSize);
    moveAppendedControls();
    processBlock (*processor, { juce::MidiMessage::programChange (1, 4) });
    takeMessages();
    ASSERT_EQ (processor->getCurrentProgram(), 4);
    expectDefaults ("program chosen by MIDI");
}

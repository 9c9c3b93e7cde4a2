#include "programs/BankTestSupport.h"

using MalformedBankFile = BankFixture;

// A lone three-byte lead inside a processing instruction made the framework's XML reader loop
// for ever at start-up; such a file is now as unreadable as any other that does not parse.
TEST_F (MalformedBankFile, FileTheXmlReaderCannotTakeIsReplacedByTheFactoryBank)
{
    const std::string bytes = bankText ("<Program ID=\"0\" Name=\"Mine\"/>").toStdString();
    const auto malformed = bytes.substr (0, bytes.find ("</Corvane>")) + "<?x \xE3?></Corvane>";
    ASSERT_TRUE (bankFile().replaceWithData (malformed.data(), malformed.size()));

    const auto bank = openBank();
    EXPECT_EQ (bank->getNumPrograms(), 10);
    EXPECT_EQ (bank->getProgramName (0), juce::String ("Zel Corvane"));
}

/*
 * Checks a table widget that holds rows of text cells under a header of named columns. The fixture
 * builds two columns, a sortable Name column with a tooltip and a Number column that is neither,
 * plus three rows. It records each row passed to onSelectionChanged and each (row, column, text)
 * passed to onCellEdited. Tests reach the inner table through getTable, look cells up by row and
 * column id, and pump the message loop wherever the header reports a new sort order.
 */
#include "widgets/ZelTableList.h"

#include "ImageWidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace ImageWidgetTestSupport;

namespace
{
    /** The header tells the table of a new sort order asynchronously. */
    void deliverPendingMessages()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    struct TableFixture : public ::testing::Test
    {
        TableFixture()
        {
            table.setBounds (0, 0, 300, 200);
            table.setHeaderHeight (20);
            table.setRowHeight (25);
            table.addColumn ("Name", 150, true, "Program name");
            table.addColumn ("Number", 80, false, {});
            table.addRow ({ "Trumpet 10", "3" });
            table.addRow ({ "Trumpet 9", "1" });
            table.addRow ({ "Tuba", "2" });
            table.onSelectionChanged = [this] (int row) { selections.push_back (row); };
            table.onCellEdited = [this] (int row, int column, const juce::String& text) { edits.push_back ({ row, column, text }); };
        }

        ZelTableList::EditableTextCustomComponent* cell (int row, int columnId)
        {
            // getCellComponent takes the column id first and the row second, the reverse of this
            // helper. The cast gives null for anything that is not an editable text cell.
            return dynamic_cast<ZelTableList::EditableTextCustomComponent*> (table.getTable().getCellComponent (columnId, row));
        }

        struct Edit
        {
            int row, column;
            juce::String text;
            // Equality lets whole vectors of edits be compared in one EXPECT_EQ.
            bool operator== (const Edit& other) const { return row == other.row && column == other.column && text == other.text; }
        };

        ZelTableList table;
        std::vector<int> selections;
        std::vector<Edit> edits;
    };
}

TEST_F (TableFixture, ShowsEveryCellAsAnEditableTextLabel)
{
    // updateContent and resized make the table create its cell components before they are looked
    // up.
    table.getTable().updateContent();
    table.resized();

    ASSERT_NE (cell (2, 1), nullptr);
    EXPECT_EQ (cell (2, 1)->getText(), "Tuba");
    EXPECT_EQ (cell (0, 2)->getText(), "3");
    EXPECT_EQ (table.getTable().getHeader().getColumnName (1), "Name");
    EXPECT_EQ (table.getTable().getRowHeight(), 25);
    EXPECT_EQ (table.getTable().getHeaderHeight(), 20);
}

TEST_F (TableFixture, SortableColumnsSortNaturallyInBothDirections)
{
    table.getTable().getHeader().setSortColumnId (1, true);
    deliverPendingMessages();
    // Natural order compares digit runs as numbers, so "Trumpet 9" sorts before "Trumpet 10". A
    // plain character comparison would reverse them. Descending order then puts Tuba first.
    EXPECT_EQ (table.getCellText (0, 1), "Trumpet 9");
    EXPECT_EQ (table.getCellText (1, 1), "Trumpet 10");
    EXPECT_EQ (table.getCellText (1, 2), "3") << "rows move as a whole";

    table.getTable().getHeader().setSortColumnId (1, false);
    deliverPendingMessages();
    EXPECT_EQ (table.getCellText (0, 1), "Tuba");
}

TEST_F (TableFixture, SelectionFollowsTheModeAndIsReported)
{
    const struct { ZelTableList::SelectionMode mode; int selectedRows; std::vector<int> reports; } cases[] = {
        { ZelTableList::SelectionMode::none, 0, {} },
        { ZelTableList::SelectionMode::single, 1, { 0, 2 } },
        { ZelTableList::SelectionMode::multiple, 2, { 0, 2 } },
    };

    for (const auto& c : cases)
    {
        selections.clear();
        // Deselecting can itself be reported, so the recorded selections are cleared again after
        // it.
        table.getTable().deselectAllRows();
        selections.clear();
        table.setSelectionMode (c.mode);
        table.getTable().updateContent();

        click (*cell (0, 1), { 5.0f, 5.0f });
        // The second click holds the command modifier. In single mode it replaces the selection
        // with row 2, in multiple mode it adds row 2, and mode none selects and reports nothing.
        click (*cell (2, 1), { 5.0f, 5.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier));

        EXPECT_EQ (table.getTable().getNumSelectedRows(), c.selectedRows);
        EXPECT_EQ (selections, c.reports);
    }
}

TEST_F (TableFixture, EditedCellsAreStoredAndReportedUnlessReadOnly)
{
    table.getTable().updateContent();
    // Setting the text silently and then calling textWasEdited reproduces the end of an in-place
    // edit without opening the editor.
    cell (1, 1)->setText ("Cornet", juce::dontSendNotification);
    cell (1, 1)->textWasEdited();

    EXPECT_EQ (table.getCellText (1, 1), "Cornet");
    EXPECT_EQ (edits, (std::vector<Edit> { { 1, 1, "Cornet" } }));
    EXPECT_TRUE (cell (1, 1)->isEditableOnDoubleClick());

    // Read-only mode must reach the cell components that already exist, without the content being
    // rebuilt.
    table.setReadOnly (true);
    EXPECT_FALSE (cell (1, 1)->isEditableOnDoubleClick());
}

TEST_F (TableFixture, CellTooltipsAreTheirColumns)
{
    juce::TableListBoxModel& model = *table.getTable().getModel();
    EXPECT_EQ (model.getCellTooltip (0, 1), "Program name");
    EXPECT_EQ (model.getCellTooltip (0, 2), "");
}

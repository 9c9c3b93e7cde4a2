/*
 * Holds the table's text as an array of string rows and serves it to a TableListBox through the
 * model callbacks. Each cell is an EditableTextCustomComponent label, recycled by
 * refreshComponentForCell, which sets its row, column, text, colour and editability. An edit is
 * written back to the rows through setCellText before onCellEdited is raised. A column's ID is its
 * position plus one, so a cell is found as rows[row][columnId - 1] and a tooltip as
 * columnTooltips[columnId - 1].
 */
#include "widgets/ZelTableList.h"

#include <algorithm>

namespace
{
    constexpr int minimumColumnWidth = 10;
    constexpr float selectedRowAlpha = 0.25f;
}

ZelTableList::EditableTextCustomComponent::EditableTextCustomComponent (ZelTableList& ownerToUse)
    : owner (ownerToUse)
{
    // A double-click starts editing unless the owner is read-only. A single click never edits.
    setEditable (false, ! owner.isReadOnly(), false);
}

void ZelTableList::EditableTextCustomComponent::setRowAndColumn (int newRow, int newColumnId)
{
    row = newRow;
    columnId = newColumnId;
    // Editability is read again on every refresh, so setReadOnly reaches recycled cells once
    // updateContent runs.
    setEditable (false, ! owner.isReadOnly(), false);
    setText (owner.getCellText (row, columnId), juce::dontSendNotification);
}

void ZelTableList::EditableTextCustomComponent::mouseDown (const juce::MouseEvent& e)
{
    // The label covers the cell, so the row would never see the click that selects it.
    owner.table.selectRowsBasedOnModifierKeys (row, e.mods, false);
    // Passing the event on keeps the label's own double-click editing working.
    juce::Label::mouseDown (e);
}

void ZelTableList::EditableTextCustomComponent::textWasEdited()
{
    // The text is stored before the callback, so onCellEdited can already read it through
    // getCellText.
    owner.setCellText (row, columnId, getText());

    if (owner.onCellEdited != nullptr)
        owner.onCellEdited (row, columnId, getText());
}

ZelTableList::ZelTableList()
{
    table.setModel (this);
    addAndMakeVisible (table);
}

ZelTableList::~ZelTableList()
{
    table.setModel (nullptr);
}

void ZelTableList::setHeaderHeight (int height)
{
    table.setHeaderHeight (height);
}

void ZelTableList::setRowHeight (int height)
{
    // A height of zero or less is ignored, and the previous row height stays.
    if (height > 0)
        table.setRowHeight (height);
}

void ZelTableList::setSelectionMode (SelectionMode newMode)
{
    selectionMode = newMode;
    // Only multiple mode allows selecting several rows. Switching to none also clears any
    // selection already made.
    table.setMultipleSelectionEnabled (newMode == SelectionMode::multiple);

    if (newMode == SelectionMode::none)
        table.deselectAllRows();
}

void ZelTableList::setMobileStyle (bool shouldUseMobileStyle)
{
    if (auto* viewport = table.getViewport())
    {
        viewport->setScrollOnDragMode (shouldUseMobileStyle ? juce::Viewport::ScrollOnDragMode::all
                                                            : juce::Viewport::ScrollOnDragMode::nonHover);
        // The mobile style hides both scrollbars but still allows scrolling on both axes, by
        // dragging anywhere.
        viewport->setScrollBarsShown (! shouldUseMobileStyle, ! shouldUseMobileStyle, true, true);
    }
}

void ZelTableList::setBackgroundColour (juce::Colour newColour)
{
    table.setColour (juce::ListBox::backgroundColourId, newColour);
    // Refreshing the cells gives their text the colour that contrasts with the new background.
    table.updateContent();
    table.repaint();
}

void ZelTableList::setReadOnly (bool shouldBeReadOnly)
{
    readOnly = shouldBeReadOnly;
    table.updateContent();
}

int ZelTableList::addColumn (const juce::String& title, int width, bool sortable, const juce::String& tooltip)
{
    // IDs follow the order of adding: the first column gets 1, the second 2.
    const auto columnId = columnTooltips.size() + 1;
    const auto columnFlags = sortable ? juce::TableHeaderComponent::defaultFlags
                                : juce::TableHeaderComponent::notSortable;

    // Widths below 10 are raised to 10. A maximum of -1 leaves the column without an upper width
    // limit.
    table.getHeader().addColumn (title, columnId, juce::jmax (width, minimumColumnWidth), minimumColumnWidth, -1, columnFlags);
    columnTooltips.add (tooltip);
    return columnId;
}

void ZelTableList::addRow (const juce::StringArray& cells)
{
    rows.add (cells);
    table.updateContent();
}

void ZelTableList::clearRows()
{
    rows.clearQuick();
    table.deselectAllRows();
    table.updateContent();
}

juce::String ZelTableList::getCellText (int row, int columnId) const
{
    // Out-of-range rows, and columns past a short row's end, give an empty string.
    return rows[row][columnId - 1];
}

void ZelTableList::setCellText (int row, int columnId, const juce::String& text)
{
    if (! juce::isPositiveAndBelow (row, rows.size()) || columnId < 1)
        return;

    auto& cells = rows.getReference (row);

    // Short rows are padded with empty cells. Setting column 3 of a one-cell row adds two empty
    // cells, then sets index 2.
    while (cells.size() < columnId)
        cells.add ({});

    cells.set (columnId - 1, text);
}

int ZelTableList::getNumRows()
{
    return rows.size();
}

void ZelTableList::resized()
{
    table.setBounds (getLocalBounds());
}

void ZelTableList::paintRowBackground (juce::Graphics& g, int, int, int, bool isSelected)
{
    if (isSelected)
        g.fillAll (table.findColour (juce::ListBox::backgroundColourId).contrasting().withAlpha (selectedRowAlpha));
}

void ZelTableList::paintCell (juce::Graphics&, int, int, int, int, bool)
{
    // Every cell's text is drawn by its EditableTextCustomComponent.
}

juce::Component* ZelTableList::refreshComponentForCell (int row, int columnId, bool, juce::Component* existing)
{
    // A component of the right type is reused. Anything else the table hands over is deleted and
    // replaced, and the table owns whatever is returned.
    auto* cell = dynamic_cast<EditableTextCustomComponent*> (existing);

    if (cell == nullptr)
    {
        delete existing;
        cell = new EditableTextCustomComponent (*this);
    }

    cell->setColour (juce::Label::textColourId, table.findColour (juce::ListBox::backgroundColourId).contrasting());
    cell->setRowAndColumn (row, columnId);
    return cell;
}

void ZelTableList::sortOrderChanged (int columnId, bool isForwards)
{
    // Natural comparison orders "item 2" before "item 10". The stable sort keeps equal rows in
    // their previous order, and missing cells compare as empty.
    std::stable_sort (rows.begin(), rows.end(), [columnId, isForwards] (const juce::StringArray& a, const juce::StringArray& b)
    {
        const auto order = a[columnId - 1].compareNatural (b[columnId - 1]);
        return isForwards ? order < 0 : order > 0;
    });

    table.updateContent();
    table.repaint();
}

void ZelTableList::selectedRowsChanged (int lastRowSelected)
{
    // In none mode every selection the user makes is undone at once and onSelectionChanged is not
    // raised. The check on lastRowSelected skips the deselect when nothing is selected.
    if (selectionMode == SelectionMode::none)
    {
        if (lastRowSelected >= 0)
            table.deselectAllRows();

        return;
    }

    if (onSelectionChanged != nullptr)
        onSelectionChanged (lastRowSelected);
}

juce::String ZelTableList::getCellTooltip (int, int columnId)
{
    // A column without a tooltip, or an unknown column ID, gives an empty tooltip.
    return columnTooltips[columnId - 1];
}

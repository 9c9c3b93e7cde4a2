#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A table of text rows, the skin's "TableList": titled columns, optional sorting by column,
    row selection (none, single or several) and cells edited in place by a double-click unless
    the table is read-only. Message thread only.
*/
class ZelTableList : public juce::Component,
                     private juce::TableListBoxModel
{
public:
    enum class SelectionMode
    {
        none,
        single,
        multiple
    };

    /** The text of one cell, edited in place after a double-click. */
    class EditableTextCustomComponent : public juce::Label
    {
    public:
        explicit EditableTextCustomComponent (ZelTableList& ownerToUse);

        void setRowAndColumn (int newRow, int newColumnId);
        void mouseDown (const juce::MouseEvent& e) override;
        void textWasEdited() override;

    private:
        ZelTableList& owner;
        int row = 0, columnId = 0;
    };

    ZelTableList();
    ~ZelTableList() override;

    /** Raised with (row, column ID, new text) after the user edited a cell. */
    std::function<void (int, int, const juce::String&)> onCellEdited;

    /** Raised with the last row selected, or −1, when the user changed the selection. */
    std::function<void (int)> onSelectionChanged;

    void setHeaderHeight (int height);
    void setRowHeight (int height);
    void setSelectionMode (SelectionMode newMode);
    void setMobileStyle (bool shouldUseMobileStyle);
    void setBackgroundColour (juce::Colour newColour);
    void setReadOnly (bool shouldBeReadOnly);
    bool isReadOnly() const noexcept                  { return readOnly; }

    /** Adds a column at the right; column IDs count from 1 in the order added. */
    int addColumn (const juce::String& title, int width, bool sortable, const juce::String& tooltip);

    void addRow (const juce::StringArray& cells);
    void clearRows();
    juce::String getCellText (int row, int columnId) const;
    void setCellText (int row, int columnId, const juce::String& text);

    juce::TableListBox& getTable() noexcept           { return table; }

    int getNumRows() override;
    void resized() override;

private:
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool isSelected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool isSelected) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool isSelected, juce::Component* existing) override;
    void sortOrderChanged (int columnId, bool isForwards) override;
    void selectedRowsChanged (int lastRowSelected) override;
    juce::String getCellTooltip (int row, int columnId) override;

    juce::TableListBox table;
    juce::Array<juce::StringArray> rows;
    juce::StringArray columnTooltips;
    SelectionMode selectionMode = SelectionMode::none;
    bool readOnly = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelTableList)
};

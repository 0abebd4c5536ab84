/*
 * Checks how a picker reads its rows from a data source, keeps a selection within them and reports
 * a person's choice. One helper plays both data source and delegate over a list of names that a
 * test can shorten, and records what it is told. settleOnRow() stands for the person and reaches
 * the delegate, while selectRow() is the program's own and does not.
 */
#include "kit/PickerView.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

class Names : public kit::PickerViewDataSource, public kit::PickerViewDelegate {
public:
    int numberOfComponents(kit::PickerView&) override { return 1; }
    int numberOfRows(kit::PickerView&, int) override { return int(names.size()); }
    // The row is used as an index without a check, so the picker may ask only for rows that are
    // still in the list.
    std::optional<std::string> titleForRow(kit::PickerView&, int row, int) override { return names[std::size_t(row)]; }
    void didSelectRow(kit::PickerView& picker, int row, int component) override
    {
        // The tag is stored along with the row, since one delegate can serve several pickers and
        // needs it to tell them apart.
        selections.push_back({picker.tag(), row, component});
    }

    std::vector<std::string> names{"Arts", "Books", "Business"};
    std::vector<std::array<int, 3>> selections;
};

TEST(PickerViewTest, APersonSettlingOnARowTellsTheDelegateWithThePickersTag)
{
    Names names;
    kit::PickerView picker;
    picker.setTag(1);
    picker.setDataSource(&names);
    picker.setDelegate(&names);

    EXPECT_EQ(picker.selectedRow(0), 0);
    EXPECT_EQ(picker.title(2, 0), "Business");
    EXPECT_TRUE(picker.settleOnRow(2, 0));
    EXPECT_TRUE(picker.settleOnRow(2, 0));   // back to the same row: told again
    EXPECT_EQ(picker.selectedRow(0), 2);
    EXPECT_EQ(names.selections, (std::vector<std::array<int, 3>>{{1, 2, 0}, {1, 2, 0}}));
}

TEST(PickerViewTest, RefusesRowsAndComponentsThatDoNotExist)
{
    Names names;
    kit::PickerView picker;
    picker.setDataSource(&names);
    picker.setDelegate(&names);
    // Valid rows are 0 to 2 and the only component is 0, so these try one past the end, one before
    // the start and a second component.
    EXPECT_FALSE(picker.settleOnRow(3, 0));
    EXPECT_FALSE(picker.settleOnRow(-1, 0));
    EXPECT_FALSE(picker.settleOnRow(0, 1));
    EXPECT_EQ(picker.selectedRow(1), -1);
    EXPECT_TRUE(names.selections.empty());
}

TEST(PickerViewTest, TheProgramsSelectionCallsNothingAndReloadKeepsItInRange)
{
    Names names;
    kit::PickerView picker;
    picker.setDataSource(&names);
    picker.setDelegate(&names);
    // Row 9 of 3 is brought back to the last row, 2, instead of being refused.
    picker.selectRow(9, 0, kit::Animated::no);
    EXPECT_EQ(picker.selectedRow(0), 2);
    EXPECT_TRUE(names.selections.empty());

    names.names.pop_back();
    EXPECT_EQ(picker.numberOfRows(0), 3);   // counts are read once, until a reload
    picker.reloadAllComponents();
    EXPECT_EQ(picker.numberOfRows(0), 2);
    // The selection was row 2; with two rows left it moves to the new last row, 1.
    EXPECT_EQ(picker.selectedRow(0), 1);

    names.names.clear();
    picker.reloadAllComponents();
    // With no rows there is nothing to clamp to, so -1 stands for no selection.
    EXPECT_EQ(picker.selectedRow(0), -1);
}

TEST(PickerViewTest, WithoutADataSourceItHasNothingToShow)
{
    kit::PickerView picker;
    EXPECT_EQ(picker.numberOfComponents(), 0);
    EXPECT_EQ(picker.title(0, 0), std::nullopt);
    EXPECT_FALSE(picker.settleOnRow(0, 0));
}

}

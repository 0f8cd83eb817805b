// The grid: rows, the current row, its actions, and the colour rule of the
// second column recomputed on every change of rows.
#include "toolkit/fixture.h"

#include <string>
#include <vector>

namespace zolvaro {
namespace {

using Row = std::vector<std::string>;

// Googletest builds a new fixture for each test, so the three counters start at 0 every time and
// count only that test's actions.
class GridTest : public WindowTest {
protected:
    int changes = 0, doubleClicks = 0, enters = 0;

    // Must run before any row is added, since it makes both the main window and the grid. A failed
    // assertion here returns from this helper alone, not from the test that called it.
    void defineTestGrid(bool withRule = true) {
        defineMainWindow();
        GridOptions options;
        options.currentBackground = Colour{54, 102, 187};
        if (withRule) {
            // Verdict digit in the first column: 0 blue, 1 light red, 2 green.
            options.secondColumnColour = [](const Row& row) {
                // at() throws on a row with no cells, so the rule needs at least one cell in each
                // row it is given.
                if (row.at(0) == "1")
                    return Colour{255, 164, 164};
                if (row.at(0) == "2")
                    return Colour{128, 196, 128};
                return Colour{0, 0, 128};
            };
        }
        options.onChange = [this] { ++changes; };
        options.onDoubleClick = [this] { ++doubleClicks; };
        options.onEnter = [this] { ++enters; };
        ASSERT_TRUE(defineGrid("WinTest", "Grid1", Placement{300, 10, 75, 200}, options));
    }
};

TEST_F(GridTest, RowsAreAddedReadReplacedAndDeleted) {
    defineTestGrid();
    // Rows count from 1, which leaves 0 free to mean that no row is current.
    EXPECT_EQ(GETPROPERTY("WinTest", "Grid1", "Value").integer(), 0) << "no current row";
    DOMETHOD("WinTest", "Grid1", "AddItem", Row{"0", "1"});
    DOMETHOD("WinTest", "Grid1", "AddItem", Row{"0", "2"});
    EXPECT_EQ(GETPROPERTY("WinTest", "Grid1", "ItemCount").integer(), 2);
    // Adding rows makes none of them current.
    EXPECT_EQ(GETPROPERTY("WinTest", "Grid1", "Value").integer(), 0);
    SETPROPERTY("WinTest", "Grid1", "Item", 2, Row{"2", "2"});
    EXPECT_EQ(GETPROPERTY("WinTest", "Grid1", "Item", 2).texts(), (Row{"2", "2"}));
    // Reading past the last row yields an empty row, while making such a row current is refused.
    EXPECT_TRUE(GETPROPERTY("WinTest", "Grid1", "Item", 3).texts().empty());
    EXPECT_FALSE(SETPROPERTY("WinTest", "Grid1", "Value", 3));
    DOMETHOD("WinTest", "Grid1", "DeleteAllItems");
    EXPECT_EQ(GETPROPERTY("WinTest", "Grid1", "ItemCount").integer(), 0);
    EXPECT_EQ(GETPROPERTY("WinTest", "Grid1", "Value").integer(), 0);
}

TEST_F(GridTest, ColourRuleIsAppliedToEveryRowOnEveryChange) {
    defineTestGrid();
    DOMETHOD("WinTest", "Grid1", "AddItem", Row{"0", "1"});
    DOMETHOD("WinTest", "Grid1", "AddItem", Row{"1", "2"});
    EXPECT_EQ(testing::gridRowColour("WinTest", "Grid1", 1), (Colour{0, 0, 128}));
    EXPECT_EQ(testing::gridRowColour("WinTest", "Grid1", 2), (Colour{255, 164, 164}));
    // Row 1 goes from verdict 0 to 2, so its colour must turn from blue to green with no other
    // call than the replacement.
    SETPROPERTY("WinTest", "Grid1", "Item", 1, Row{"2", "1"});
    EXPECT_EQ(testing::gridRowColour("WinTest", "Grid1", 1), (Colour{128, 196, 128}));
}

TEST_F(GridTest, CurrentRowIsDrawnInItsColours) {
    defineTestGrid();
    DOMETHOD("WinTest", "Grid1", "AddItem", Row{"0", "1"});
    DOMETHOD("WinTest", "Grid1", "AddItem", Row{"0", "2"});
    showMainWindow();
    SETPROPERTY("WinTest", "Grid1", "Value", 1);
    processPendingEvents();
    // A pixel at the left edge of the first row, away from the text.
    EXPECT_EQ(testing::windowPixel("WinTest", 303, 13), (Colour{54, 102, 187}));
    // Row 1 has to lose the highlight when row 2 becomes current. Its verdict colour is dark blue,
    // yet this pixel goes back to white.
    SETPROPERTY("WinTest", "Grid1", "Value", 2);
    processPendingEvents();
    EXPECT_EQ(testing::windowPixel("WinTest", 303, 13), white);
}

TEST_F(GridTest, ClicksDoubleClicksAndEnterRunTheirActions) {
    defineTestGrid();
    for (const char* label : {"1", "2", "3"})
        DOMETHOD("WinTest", "Grid1", "AddItem", Row{"0", label});
    showMainWindow();
    EXPECT_TRUE(testing::doubleClickRow("WinTest", "Grid1", 2));
    EXPECT_EQ(GETPROPERTY("WinTest", "Grid1", "Value").integer(), 2);
    // The double click moves the current row from 0 to 2, and this counts as one change.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(doubleClicks, 1);
    testing::pressKey("WinTest", "Grid1", testing::SpecialKey::Enter);
    EXPECT_EQ(enters, 1);
    // Row 3 exists so that Down has somewhere to go. The total of 2 changes afterwards also shows
    // that Enter caused none.
    testing::pressKey("WinTest", "Grid1", testing::SpecialKey::Down);
    EXPECT_EQ(GETPROPERTY("WinTest", "Grid1", "Value").integer(), 3);
    EXPECT_EQ(changes, 2);
    // Row 1 is not the current one, so a click that got through would show in Value as well as in
    // the counter.
    SETPROPERTY("WinTest", "Grid1", "Enabled", false);
    EXPECT_FALSE(testing::doubleClickRow("WinTest", "Grid1", 1));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(GETPROPERTY("WinTest", "Grid1", "Value").integer(), 3);
}

} // namespace
} // namespace zolvaro

// The owner-drawn button painter: the caption's layout and the calls it makes
// on a recording surface, and the pixels of real buttons in every state and
// gradient style.
#include "markup/windows1251.h"
#include "shell_fixture.h"

#include <QApplication>
#include <QPalette>
#include <set>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

// Checks the button painter from two sides. The first tests hand OWNBUTTONPAINT a surface that
// turns drawing requests into strings, so geometry, colours and order can be compared exactly; the
// later ones show a button in a window and read its pixels back. Both sides depend on the shared
// colour sets behind AOBCLR(), which must hold the wanted colours before the button is painted.
// The button's own state also carries a caption colour from one paint to the next, so the order of
// paints within a test matters.
TEST(COUNTIT, CountsCrLfPairsWithoutOverlap) {
    EXPECT_EQ(COUNTIT(""), 0);
    EXPECT_EQ(COUNTIT("Ok"), 0);
    EXPECT_EQ(COUNTIT("a\r\nb"), 1);
    EXPECT_EQ(COUNTIT("\r\n\r\n"), 2);
    // The inner \r\n is the one adjacent pair here; the outer \r and \n have other characters
    // between them and do not combine.
    EXPECT_EQ(COUNTIT("\r\r\n\n"), 1);
    EXPECT_EQ(COUNTIT("a\nb\rc"), 0);
}

// Records what the painter asks of a surface whose font is `height` pixels
// high with `descent` below the base line.
class RecordingSurface : public DrawingSurface {
public:
    RecordingSurface(int height, int descent) : metrics_{height, descent} {}

    // One string per drawing call, in the order made, so comparing the whole vector also checks
    // what is painted over what.
    std::vector<std::string> calls;

    void fillGradient(Rectangle area, Colour from, Colour to,
                      GradientDirection direction) override {
        calls.push_back("fill " + box(area) + " " + colour(from) + ">" + colour(to) +
                        (direction == GradientDirection::Downward ? " down" : " right"));
    }
    void drawOutline(Rectangle area, Colour colour, int cornerSize) override {
        // The parameter hides the static helper of the same name, so this-> is needed to reach the
        // function; drawText has the same clash.
        calls.push_back("outline " + box(area) + " " + this->colour(colour) + " " +
                        std::to_string(cornerSize));
    }
    void drawFocusMark(Rectangle area, Colour first, Colour second) override {
        calls.push_back("focus " + box(area) + " " + colour(first) + "/" + colour(second));
    }
    void drawText(Rectangle area, const std::string& text, Colour colour) override {
        calls.push_back("text " + box(area) + " " + this->colour(colour) + " " + text);
    }
    TextMetrics textMetrics() const override { return metrics_; }
    // The two greys are fixed here so that the engraved caption does not depend on the desktop's
    // palette: white packs to 16777215 and 128,128,128 to 8421504.
    Colour systemColour(SystemColour which) const override {
        return which == SystemColour::Highlight3D ? Colour{255, 255, 255} : Colour{128, 128, 128};
    }

private:
    static std::string box(Rectangle area) {
        return std::to_string(area.left) + "," + std::to_string(area.top) + "," +
               std::to_string(area.right) + "," + std::to_string(area.bottom);
    }
    // Red is the lowest byte of the packed value, so Colour{3, 0, 0} appears as plain "3" in the
    // expected strings.
    static std::string colour(Colour value) { return std::to_string(value.packed()); }
    TextMetrics metrics_;
};

class PainterCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ButtonColourSet set;
        set.style = GradientStyle::RightwardMirrored;
        // The hover pair is the normal pair reversed, so "3>1" turning into "1>3" shows which pair
        // a paint took.
        set.normalA = Colour{3, 0, 0};
        set.normalB = Colour{1, 0, 0};
        set.hoverA = Colour{1, 0, 0};
        set.hoverB = Colour{3, 0, 0};
        set.normalText = black;
        set.hoverText = white;
        set.frameStyle = FrameStyle::Rectangle;
        set.normalFrame = Colour{3, 0, 0};
        set.hoverFrame = white;
        // The shared list is replaced outright and then holds this one set, which the tests below
        // can alter through AOBCLR()[0].
        AOBCLR() = {set};
    }

    // Uses a fresh surface, so the result holds this paint's calls alone. The button is passed by
    // reference because the painter stores the caption colour in it, and a later pressed paint
    // reads that back.
    std::vector<std::string> paint(OwnerButtonState& button, unsigned state, int width, int height,
                                   int fontHeight = 15, int descent = 3,
                                   unsigned reasons = DrawWhole) {
        RecordingSurface surface(fontHeight, descent);
        const OwnerDrawRequest request{&surface, DrawnControlKind::PushButton,
                                       &button,  Rectangle{0, 0, width, height},
                                       reasons,  state};
        EXPECT_EQ(OWNBUTTONPAINT(request), 1);
        return surface.calls;
    }
};

// Each paint here builds on the one before through button.captionColour, so the blocks cannot be
// reordered freely. The fills meet at column 60, half of 120, and the outline reaches one pixel
// beyond the button on each side.
TEST_F(PainterCallsTest, NormalHoverPressedAndDisabledPaintAsTheAlgorithmSays) {
    OwnerButtonState button{.caption = "Ok"};
    // 20 high, font 15: top = 10 - 7.5 - 1 cut to 1; height (15 + 3) x 1.
    EXPECT_EQ(paint(button, 0, 120, 20),
              (std::vector<std::string>{"fill 0,0,60,20 3>1 right", "fill 60,0,120,20 1>3 right",
                                        "outline -1,-1,121,21 3 0", "text 2,1,118,19 0 Ok"}));
    button.hover = true;
    EXPECT_EQ(paint(button, 0, 120, 20),
              (std::vector<std::string>{"fill 0,0,60,20 1>3 right", "fill 60,0,120,20 3>1 right",
                                        "outline -1,-1,121,21 16777215 0",
                                        "text 2,1,118,19 16777215 Ok"}));
    // Held down: only the caption, one pixel right and down, in the colour
    // the last paint stored (white: the mouse was over the button).
    button.hover = false;
    // The hover flag is already false, so the white can come only from the stored colour. The left
    // edge goes from 2 to 4 while the right stays at 118, which moves the middle of the rectangle
    // by one pixel, from 60 to 61.
    EXPECT_EQ(paint(button, StatePressed, 120, 20, 15, 3, DrawSelection),
              (std::vector<std::string>{"text 4,2,118,19 16777215 Ok"}));
    // The highlight copy is drawn first, one pixel right and down, and the shadow copy second, so
    // the shadow wins where the two overlap.
    EXPECT_EQ(paint(button, StateDisabled, 120, 20),
              (std::vector<std::string>{"fill 0,0,60,20 3>1 right", "fill 60,0,120,20 1>3 right",
                                        "outline -1,-1,121,21 3 0", "text 3,2,119,20 16777215 Ok",
                                        "text 2,1,118,19 8421504 Ok"}));
    // A disabled paint stores the normal text colour, not one of the two greys it draws with.
    EXPECT_EQ(button.captionColour, black);
    // The mouse's focus draws no focus rectangle; the keyboard's draws a
    // dotted ring two pixels inside in the gradient's colours, last.
    EXPECT_EQ(paint(button, StateFocused | StateFocusMarkHidden, 120, 20, 15, 3, DrawFocus).size(),
              4u);
    EXPECT_EQ(paint(button, StateFocused, 120, 20, 15, 3, DrawFocus).back(),
              "focus 2,2,118,18 3/1");
    // Five calls are two fills, the outline and the two engraved captions, with no place left for
    // a focus mark.
    EXPECT_EQ(paint(button, StateFocused | StateDisabled, 120, 20).size(), 5u) << "no mark";
}

// The top is half the button's height, less half the text's height, less 1; the rectangle's height
// is the line count times font height plus descent. With no focus the caption is the last call,
// hence back(). The rectangle may run past the button: 2 + 2 x 15 = 32 in a button 30 high.
TEST_F(PainterCallsTest, CaptionLinesAndTopFollowTheFontAndTheButtonsHeight) {
    OwnerButtonState button{.caption = "Start"};
    EXPECT_EQ(paint(button, 0, 75, 30, 12, 3).back(), "text 2,8,73,23 0 Start"); // 15 - 6 - 1
    button.caption = "two\r\nlines";
    // 15 - 12 - 1 = 2; two lines of 12 + 3.
    EXPECT_EQ(paint(button, 0, 75, 30, 12, 3).back(), "text 2,2,73,32 0 two\r\nlines");
    // A top below 1 becomes 1.
    EXPECT_EQ(paint(button, 0, 75, 20, 15, 3).back(), "text 2,1,73,37 0 two\r\nlines");
}

TEST_F(PainterCallsTest, StylesAndFramesOfTheColourSet) {
    OwnerButtonState button{.caption = ""};
    struct Case {
        GradientStyle style;
        FrameStyle frame;
        std::vector<std::string> calls;
    };
    // The odd height of 21 shows the rounding of a mirrored split: 21 / 2 gives 10, so the upper
    // part has 10 rows and the lower 11. The last number of an outline is its corner size, 8 when
    // rounded and 0 when square.
    const std::vector<Case> cases = {
        {GradientStyle::Downward, FrameStyle::None, {"fill 0,0,120,21 3>1 down"}},
        {GradientStyle::DownwardMirrored,
         FrameStyle::RoundedRectangle,
         {"fill 0,0,120,10 3>1 down", "fill 0,10,120,21 1>3 down", "outline -1,-1,121,22 3 8"}},
        {GradientStyle::Rightward,
         FrameStyle::Rectangle,
         {"fill 0,0,120,21 3>1 right", "outline -1,-1,121,22 3 0"}},
        {GradientStyle::RightwardMirrored,
         FrameStyle::None,
         {"fill 0,0,60,21 3>1 right", "fill 60,0,120,21 1>3 right"}},
    };
    for (const Case& test : cases) {
        AOBCLR()[0].style = test.style;
        AOBCLR()[0].frameStyle = test.frame;
        std::vector<std::string> calls = paint(button, 0, 120, 21);
        // The painter draws the caption even when it is empty; without that call this would remove
        // an outline or a fill instead.
        calls.pop_back(); // the (empty) caption
        EXPECT_EQ(calls, test.calls) << static_cast<int>(test.style);
    }
}

TEST_F(PainterCallsTest, RequestsItCannotServeDrawNothing) {
    OwnerButtonState button{.caption = "Ok"};
    RecordingSurface surface(15, 3);
    // One entry each for no surface, a control of another kind, no button state, and no reason to
    // draw. The result is still 1, as for a request that was painted.
    const OwnerDrawRequest requests[] = {
        {nullptr, DrawnControlKind::PushButton, &button, {0, 0, 10, 10}, DrawWhole, 0},
        {&surface, DrawnControlKind::Other, &button, {0, 0, 10, 10}, DrawWhole, 0},
        {&surface, DrawnControlKind::PushButton, nullptr, {0, 0, 10, 10}, DrawWhole, 0},
        {&surface, DrawnControlKind::PushButton, &button, {0, 0, 10, 10}, 0, 0},
    };
    for (const OwnerDrawRequest& request : requests)
        EXPECT_EQ(OWNBUTTONPAINT(request), 1);
    EXPECT_TRUE(surface.calls.empty());
}

// ---------------------------------------------------------------- pixels

class ButtonPixelsTest : public ShellTest {
protected:
    static constexpr Colour background{10, 200, 10};
    static constexpr int left = 50, top = 40, width = 120, height = 20;

    // An ASSERT that fails here ends this helper and not the calling test. The colour sets have to
    // be in place before the call, because showing the window paints the button.
    void defineTestButton(const std::string& caption) {
        WindowOptions options;
        options.background = background;
        ASSERT_TRUE(DEFINEWINDOW("WinTest", Placement{0, 0, 300, 100}, options));
        ASSERT_TRUE(defineButton("WinTest", "OtR", Placement{left, top, width, height},
                                 {.caption = caption, .font = Font{"Times", 14}}));
        ASSERT_TRUE(testing::showWindow("WinTest"));
    }

    // A pixel of the button, by its own coordinates (-1 is the ring outside).
    static Colour at(int column, int row) {
        return testing::windowPixel("WinTest", left + column, top + row);
    }

    // The button's pixels of one colour.
    static std::set<std::pair<int, int>> pixelsOf(Colour colour) {
        // One picture is taken for the whole scan, so the pixels all belong to the same moment.
        const testing::Picture picture = testing::windowPicture("WinTest");
        std::set<std::pair<int, int>> pixels;
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                // The match is exact, so blended pixels at the edge of a letter are not counted.
                if (picture.at(left + column, top + row) == colour)
                    pixels.insert({column, row});
            }
        }
        return pixels;
    }
};

// Column 59 is the last of the left half, where the mirrored gradient reaches its second colour;
// columns 0 and 119 hold the first. The frame pixels at -1 and at 120,20 lie just outside the
// button, and -2,-2 shows that the ring is one pixel wide.
TEST_F(ButtonPixelsTest, HoverSwapsGradientCaptionAndFrameAndLeavingSwapsBack) {
    const ColourScheme& scheme = colourSchemeNumbered(1);
    defineTestButton("Ok");
    auto expectNormal = [&] {
        EXPECT_EQ(at(0, 0), scheme.colour3);
        EXPECT_EQ(at(59, 0), scheme.colour1);
        EXPECT_EQ(at(119, 0), scheme.colour3);
        EXPECT_EQ(at(-1, -1), scheme.colour3);
        EXPECT_EQ(at(120, 20), scheme.colour3);
        EXPECT_EQ(at(-2, -2), background);
        EXPECT_FALSE(pixelsOf(black).empty()) << "black caption";
    };
    expectNormal();
    testing::hover("WinTest", "OtR");
    EXPECT_EQ(at(0, 0), scheme.colour1);
    EXPECT_EQ(at(59, 0), scheme.colour3);
    EXPECT_EQ(at(-1, 10), white) << "white frame";
    EXPECT_FALSE(pixelsOf(white).empty()) << "white caption";
    // The hovered button is repainted in full, so nothing of the black caption shows through.
    EXPECT_TRUE(pixelsOf(black).empty());
    testing::leave("WinTest", "OtR");
    expectNormal();
}

TEST_F(ButtonPixelsTest, PressedCaptionShiftsOverTheLastPictureAndReleaseRedrawsIt) {
    defineTestButton("Ok");
    testing::hover("WinTest", "OtR");
    const auto hovered = pixelsOf(white);
    ASSERT_FALSE(hovered.empty());
    testing::pressMouse("WinTest", "OtR", 60, 10);
    const auto pressed = pixelsOf(white);
    // A press draws the caption again without clearing the old one, so the white pixels are the
    // union of both positions. That is why membership is tested here and not equality.
    for (const auto& [column, row] : hovered) {
        EXPECT_TRUE(pressed.contains({column, row})) << "the old caption stays";
        EXPECT_TRUE(pressed.contains({column + 1, row + 1})) << "the new one is shifted";
    }
    EXPECT_EQ(at(0, 10), colourSchemeNumbered(1).colour1) << "the hover picture stays";
    testing::releaseMouse("WinTest", "OtR", 60, 10);
    // Equality is right after the release: the full repaint has to remove the shifted copy as
    // well.
    EXPECT_EQ(pixelsOf(white), hovered);
}

TEST_F(ButtonPixelsTest, DisabledCaptionIsEngravedOverTheNormalGradient) {
    defineTestButton("Ok");
    SETPROPERTY("WinTest", "OtR", "Enabled", false);
    // The real surface takes its two greys from the application's palette, so the test reads the
    // same roles instead of fixed numbers.
    const QPalette palette = QApplication::palette();
    const QColor light = palette.color(QPalette::Active, QPalette::Light);
    const QColor dark = palette.color(QPalette::Active, QPalette::Dark);
    const auto highlight = pixelsOf(Colour{static_cast<std::uint8_t>(light.red()),
                                           static_cast<std::uint8_t>(light.green()),
                                           static_cast<std::uint8_t>(light.blue())});
    const auto shadow = pixelsOf(Colour{static_cast<std::uint8_t>(dark.red()),
                                        static_cast<std::uint8_t>(dark.green()),
                                        static_cast<std::uint8_t>(dark.blue())});
    // Without these two checks the loop below would pass on an empty set.
    EXPECT_FALSE(highlight.empty());
    EXPECT_FALSE(shadow.empty());
    EXPECT_TRUE(pixelsOf(black).empty());
    EXPECT_EQ(at(0, 10), colourSchemeNumbered(1).colour3);
    // The highlight copy lies one pixel right of and below the shadow copy.
    for (const auto& [column, row] : highlight)
        EXPECT_TRUE(shadow.contains({column - 1, row - 1})) << column << "," << row;
}

TEST_F(ButtonPixelsTest, EveryGradientStyleAndTheRoundedFrame) {
    struct Case {
        GradientStyle style;
        std::vector<std::pair<std::pair<int, int>, bool>> samples; // point, A (else B)
    };
    // Samples lie at the ends of each gradient and, for the mirrored styles, on the last row or
    // column of the first half: 20 / 2 - 1 = 9 and 120 / 2 - 1 = 59.
    const std::vector<Case> cases = {
        {GradientStyle::Downward, {{{5, 0}, true}, {{5, 19}, false}}},
        {GradientStyle::DownwardMirrored, {{{5, 0}, true}, {{5, 9}, false}, {{5, 19}, true}}},
        {GradientStyle::Rightward, {{{0, 5}, true}, {{119, 5}, false}}},
        {GradientStyle::RightwardMirrored, {{{0, 5}, true}, {{59, 5}, false}, {{119, 5}, true}}},
    };
    const Colour a{200, 0, 0}, b{0, 0, 200};
    for (const Case& test : cases) {
        AOBCLR()[0].style = test.style;
        AOBCLR()[0].normalA = a;
        AOBCLR()[0].normalB = b;
        AOBCLR()[0].frameStyle = FrameStyle::RoundedRectangle;
        // The caption is empty so that no letter can cover a sampled pixel.
        defineTestButton("");
        for (const auto& [point, isA] : test.samples) {
            EXPECT_EQ(at(point.first, point.second), isA ? a : b)
                << static_cast<int>(test.style) << " at " << point.first << "," << point.second;
        }
        EXPECT_EQ(at(-1, 10), AOBCLR()[0].normalFrame);
        EXPECT_EQ(at(-1, -1), background) << "a rounded corner leaves the corner pixel";
        // The next pass defines a window of the same name, so this one has to go first.
        testing::releaseAllWindows();
    }
}

// The focus the mouse gave draws no focus rectangle; the keyboard's focus
// draws a ring of dots two pixels inside the edge in the gradient's two
// colours, in every scheme (a blue and the grey one here), and goes again
// with the next mouse press.
TEST_F(ButtonPixelsTest, OnlyTheKeyboardsFocusIsMarkedInTheSchemesColours) {
    for (const int number : {1, 7}) {
        SCOPED_TRACE(number);
        const ColourScheme& scheme = colourSchemeNumbered(number);
        sharedSettings().ACLR = scheme;
        // The button colours are derived from the shared scheme, so this must follow the
        // assignment to ACLR and come before the button is shown.
        setButtonColours(Role::Runner);
        defineTestButton("Ok");
        const testing::Picture unfocused = testing::windowPicture("WinTest");
        ASSERT_TRUE(testing::click("WinTest", "OtR"));
        // The click leaves the mouse over the button; without this the hover colours would make
        // the picture differ from the unfocused one.
        testing::leave("WinTest", "OtR");
        ASSERT_TRUE(testing::hasFocus("WinTest", "OtR"));
        EXPECT_EQ(testing::windowPicture("WinTest").pixels, unfocused.pixels);

        // Backspace makes the focus visible as a keyboard focus, while the button's picture
        // otherwise stays as it was.
        ASSERT_TRUE(testing::pressFocusedKey("WinTest", testing::SpecialKey::Backspace));
        const testing::Picture marked = testing::windowPicture("WinTest");
        EXPECT_EQ(marked.at(left + 2, top + 2), scheme.colour3);
        EXPECT_EQ(marked.at(left + 3, top + 2), scheme.colour1);
        EXPECT_EQ(marked.at(left + 4, top + 2), scheme.colour3);
        // Column 60 is an even step from the ring's start at 2, so it takes colour3, while the
        // gradient beneath it is near colour1.
        EXPECT_EQ(marked.at(left + 60, top + 2), scheme.colour3) << "dark on the light middle";
        // The points just outside and just inside the corner are unchanged, so the ring is one
        // pixel thick.
        EXPECT_EQ(marked.at(left + 1, top + 1), unfocused.at(left + 1, top + 1));
        EXPECT_EQ(marked.at(left + 3, top + 3), unfocused.at(left + 3, top + 3));
        // The ring's right edge is column 117. Rows 9 and 10 there must hold different colours of
        // the two, whichever comes first after the dots have gone round the corner.
        EXPECT_EQ(marked.at(left + width - 3, top + height / 2),
                  marked.at(left + width - 3, top + height / 2 - 1) == scheme.colour3
                      ? scheme.colour1
                      : scheme.colour3)
            << "the right edge alternates too";

        testing::pressMouse("WinTest", "OtR", 60, 10);
        // The release at 200,200 lies outside the 120 by 20 button. The press before it is what
        // removes the mark, and leaving then restores the normal colours for the comparison.
        testing::releaseMouse("WinTest", "OtR", 200, 200);
        testing::leave("WinTest", "OtR");
        EXPECT_EQ(testing::windowPicture("WinTest").pixels, unfocused.pixels);
        testing::releaseAllWindows();
    }
}

// A disabled button shows no mark even with the keyboard's focus.
TEST_F(ButtonPixelsTest, ADisabledButtonShowsNoFocusMark) {
    defineTestButton("Ok");
    SETPROPERTY("WinTest", "OtR", "Enabled", false);
    // Taken after disabling, so that the engraved caption is in both pictures and a focus mark
    // would be the difference.
    const testing::Picture unmarked = testing::windowPicture("WinTest");
    DOMETHOD("WinTest", "OtR", "SetFocus");
    ASSERT_TRUE(testing::pressFocusedKey("WinTest", testing::SpecialKey::Backspace));
    EXPECT_EQ(testing::windowPicture("WinTest").pixels, unmarked.pixels);
}

TEST_F(ButtonPixelsTest, CreatorButtonTurnsPlainColourThreeUnderTheMouse) {
    sharedSettings().ACLR = creatorColourScheme;
    setButtonColours(Role::Creator);
    defineTestButton("Создать"_cp1251);
    testing::hover("WinTest", "OtR");
    EXPECT_EQ(at(0, 0), creatorColourScheme.colour3);
    // Column 0 and the middle have the same colour, so both ends of the hover gradient are equal
    // and the fill looks plain.
    EXPECT_EQ(at(59, 0), creatorColourScheme.colour3);
    EXPECT_EQ(at(-1, 10), creatorColourScheme.colour3);
}

} // namespace
} // namespace zolvaro

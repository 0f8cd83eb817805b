// Painting owner-drawn buttons.
#include "shell/button_painter.h"

#include "markup/colour_schemes.h"
#include "markup/text.h"
#include "shell/button_colours.h"
#include "toolkit/bitmaps.h"
#include "toolkit/toolkit.h"

#include <algorithm>

namespace zolvaro {

// Paints owner-drawn push buttons in layers: gradient and frame, then caption, then focus mark,
// with the first set in AOBCLR. installShellPainting registers OWNBUTTONPAINT, which checks each
// request and runs the layers in that order. The background step stores the caption colour in the
// button and the caption step reads it back, so a pressed button, whose background is not
// repainted, keeps the colour of its last picture. The line count made here serves to centre
// captions of several lines.
long COUNTIT(std::string_view text) {
    return static_cast<long>(COUNTOCCUR("\r\n", text));
}

namespace {

void fillByStyle(DrawingSurface& surface, Rectangle area, GradientStyle style, Colour a, Colour b) {
    // Half of bottom and right is the middle only when the area starts at 0, 0. An area of 120 by
    // 20 gives column 60 and row 10.
    const int middleRow = area.bottom / 2;
    const int middleColumn = area.right / 2;
    switch (style) {
    case GradientStyle::Downward:
        surface.fillGradient(area, a, b, GradientDirection::Downward);
        break;
    case GradientStyle::DownwardMirrored:
        surface.fillGradient({area.left, area.top, area.right, middleRow}, a, b,
                             GradientDirection::Downward);
        surface.fillGradient({area.left, middleRow, area.right, area.bottom}, b, a,
                             GradientDirection::Downward);
        break;
    case GradientStyle::Rightward:
        surface.fillGradient(area, a, b, GradientDirection::Rightward);
        break;
    case GradientStyle::RightwardMirrored:
        // Both halves use the same middle column, so no gap is left between them. The second runs
        // from B back to A, which puts B in the centre; at a width of 121 the halves are 60 and 61
        // wide.
        surface.fillGradient({area.left, area.top, middleColumn, area.bottom}, a, b,
                             GradientDirection::Rightward);
        surface.fillGradient({middleColumn, area.top, area.right, area.bottom}, b, a,
                             GradientDirection::Rightward);
        break;
    }
}

// The background, the stored caption colour and the frame: everything a
// redraw of a button that is not held down renews.
void paintBackground(const OwnerDrawRequest& request, const ButtonColourSet& set) {
    const bool hover = request.button->hover;
    const Rectangle area = request.rectangle;
    fillByStyle(*request.surface, area, set.style, hover ? set.hoverA : set.normalA,
                hover ? set.hoverB : set.normalB);
    // Stored before the check for a frame, because paintCaption needs the colour for frameless
    // buttons too.
    request.button->captionColour = hover ? set.hoverText : set.normalText;
    if (set.frameStyle == FrameStyle::None)
        return;
    const Rectangle ring{area.left - 1, area.top - 1, area.right + 1, area.bottom + 1};
    request.surface->drawOutline(ring, hover ? set.hoverFrame : set.normalFrame,
                                 set.frameStyle == FrameStyle::RoundedRectangle ? 8 : 0);
}

void paintCaption(const OwnerDrawRequest& request) {
    DrawingSurface& surface = *request.surface;
    const std::string& caption = request.button->caption;
    const Rectangle area = request.rectangle;
    // The pairs separate lines, so a caption with two of them has three lines and an empty one
    // still counts as one.
    const long lines = COUNTIT(caption) + 1;
    const TextMetrics metrics = surface.textMetrics();
    // Centres the block of lines, one pixel high of the middle, but never above row 1. With a
    // bottom of 30 and a text height of 16, one line starts at 15 - 8 - 1 = 6; two lines would
    // give -2 and start at 1.
    const int top = std::max(
        static_cast<int>(area.bottom / 2.0 - static_cast<double>(lines) * metrics.height / 2.0 - 1),
        1);
    // Allows one extra descent for each line, so the drawing box is taller than the block used for
    // centring: two lines of height 16 and descent 3 get 38, not 32.
    const int height = (metrics.height + metrics.descent) * static_cast<int>(lines);
    // Tested first, so disabled wins over pressed. The highlight copy goes down first, one pixel
    // lower and to the right; the shadow copy must follow to lie on top of it.
    if (request.state & StateDisabled) {
        surface.drawText({area.left + 3, top + 1, area.right - 1, top + height + 1}, caption,
                         surface.systemColour(SystemColour::Highlight3D));
        surface.drawText({area.left + 2, top, area.right - 2, top + height}, caption,
                         surface.systemColour(SystemColour::Shadow3D));
    } else if (request.state & StatePressed) {
        // The left edge moves by two pixels while the right one stays, which moves the centre of
        // the box by one.
        surface.drawText({area.left + 4, top + 1, area.right - 2, top + height}, caption,
                         request.button->captionColour);
    } else {
        surface.drawText({area.left + 2, top, area.right - 2, top + height}, caption,
                         request.button->captionColour);
    }
}

// The keyboard's focus: a ring of dots two pixels inside the edge in the
// gradient's two colours, which differ from each other in every scheme, so
// that it shows on the dark ends and the light middle alike. None while the
// mouse is in use (the toolkit says so) and none on a disabled button.
void paintKeyboardFocusMark(const OwnerDrawRequest& request, const ButtonColourSet& set) {
    const unsigned state = request.state;
    if (!(state & StateFocused) || (state & (StateFocusMarkHidden | StateDisabled)))
        return;
    const bool hover = request.button->hover;
    const Rectangle area = request.rectangle;
    request.surface->drawFocusMark({area.left + 2, area.top + 2, area.right - 2, area.bottom - 2},
                                   hover ? set.hoverA : set.normalA,
                                   hover ? set.hoverB : set.normalB);
}

} // namespace

int OWNBUTTONPAINT(const OwnerDrawRequest& request) {
    const unsigned reasons = DrawWhole | DrawSelection | DrawFocus;
    // The test for an empty AOBCLR protects the calls of front() below, which need at least one
    // set.
    if (request.surface == nullptr || request.kind != DrawnControlKind::PushButton ||
        (request.reasons & reasons) == 0 || request.button == nullptr || AOBCLR().empty())
        return 1;
    // The hover and caption colours are renewed only here, so they do not change while the button
    // is held down.
    if (!(request.state & StatePressed))
        paintBackground(request, AOBCLR().front());
    paintCaption(request);
    // Drawn last, since the gradient would cover it.
    paintKeyboardFocusMark(request, AOBCLR().front());
    return 1;
}

void installShellPainting() {
    // May run before setButtonColours: until there is a colour set, the painter returns without
    // drawing.
    setOwnerDrawPainter(OWNBUTTONPAINT);
    // Both ends of the range are included, and the pictures of all schemes are defined at once,
    // whichever scheme is current.
    for (int number = firstColourScheme; number <= lastColourScheme; ++number) {
        const ColourScheme& scheme = colourSchemeNumbered(number);
        defineSchemeBitmaps(number, scheme.colour1, scheme.colour2, scheme.colour3);
    }
}

} // namespace zolvaro

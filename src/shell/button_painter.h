// The painter of every owner-drawn push button, OWNBUTTONPAINT, which the
// window toolkit calls for each draw request, and COUNTIT, the caption's
// line count.
#pragma once

#include "toolkit/drawing.h"

#include <string_view>

namespace zolvaro {

// The number of CR LF pairs in the text, left to right without overlap.
long COUNTIT(std::string_view text);

// Paints a button from the first set of AOBCLR (nothing is drawn when AOBCLR
// is empty): the gradient of the set's style, the caption colour kept in the
// button's state, the frame on the ring one pixel outside the button, and the
// caption (shifted by one pixel to the right and down over the last picture
// while the button is pressed; engraved in the system's 3-D highlight and
// shadow colours while disabled). No focus rectangle. Always returns 1.
int OWNBUTTONPAINT(const OwnerDrawRequest& request);

// Makes OWNBUTTONPAINT the toolkit's button painter and draws the answer
// button pictures "1OT_0" to "8OT_1" of the eight schemes.
void installShellPainting();

} // namespace zolvaro

// The program's named bitmaps. They are drawn by the program itself, not read
// from files:
//   "WC"            24 x 12  the close cross of a title bar
//   "f1"            64 x 64  the background of a panel (shown stretched)
//   "C0", "C1"      16 x 16  an unticked and a ticked box
//   "O0", "O1"      16 x 16  an empty and a filled round option
//   "MAIN"          32 x 32  the program's icon
//   "1OT_0".."8OT_1" 40 x 30 the answer buttons of each colour scheme, made by
//                            defineSchemeBitmaps: "_0" a raised light square,
//                            "_1" a sunken dark one.
#pragma once

#include "toolkit/colour.h"

#include <string>

namespace zolvaro {

// Makes (or makes anew) the pair of answer-button bitmaps of a scheme number
// from its light, middle and dark colour.
void defineSchemeBitmaps(int scheme, Colour light, Colour middle, Colour dark);

// Whether a bitmap of that name exists (names compared without regard to case).
bool isBitmapDefined(const std::string& name);

// The colour of one pixel of a named bitmap, black for an unknown name or a
// pixel outside it (for checks of what was drawn).
Colour bitmapPixel(const std::string& name, int column, int row);

} // namespace zolvaro

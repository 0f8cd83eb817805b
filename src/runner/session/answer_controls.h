// The controls of answer entry in the runner window: the nine toggling choice
// buttons (picture "BOt" + i under digit label "LOt" + i, pressed state in
// ABUTOT), the answer box "txtDV" of a typed text, number or date, and the
// nine order labels "lblAn" + i of an ordering question. The answers are read
// from them only when "OtR" confirms.
#pragma once

#include <string>

namespace zolvaro {

// The click action of digit label `name` ("LOt" + i): turns button i over,
// showing the pressed picture and a white digit, or the released picture and
// a black digit.
void CLICKBUTOT(const std::string& name);

// Releases every pressed choice button.
void RESETBUTOT();

// Builds the answer box of the question at ROWQUE: a plain text box for "S",
// a numeric box with the mask of its key for "N", a date box for "D".
void DIRRECTAN();

// Builds the nine order labels of the question at ROWQUE, each showing its
// own number and stepping through 1 to n on a click (n the length of the
// key); labels beyond n are disabled.
void RANGEAN();

// Takes back the last click on an order label of the open question (by mouse
// or key): the label shows again what it showed before. Nothing when no step
// was made since the labels were built, or all were taken back.
void undoOrderStep();

} // namespace zolvaro

// MSG2: the one dialog through which every message and every yes/no question
// of the program reaches the user.
#pragma once

#include <string>
#include <vector>

namespace zolvaro {

// The dialog's size and the places of its buttons for a text.
struct MessageDialogGeometry {
    long lines = 0;    // lines of the text, blank ones not counted
    int width = 0;     // W
    int height = 0;    // H
    int buttonRow = 0; // B
    int firstButtonColumn = 0;
    int secondButtonColumn = 0; // for two buttons
};

// n = the non-blank lines (CR LF separated), w = 9 x the longest in bytes;
// W = 320 when w is below 300, otherwise w; H = 90 + 20n; the buttons (120 x
// 20) in row 50 + 20n, one centred, or two with a gap of 10 around the middle.
MessageDialogGeometry messageDialogGeometry(const std::string& text, int buttons);

// How a message keeps its buttons from keys and clicks meant for something
// else.
enum class AnswerGuard {
    None, // the buttons take keys and clicks from the start
    // The buttons, Enter and Esc take nothing until the dialog has been shown
    // for a quiet period and no key has been pressed, held (repeated) or
    // released for that long; every key event starts the period again. A
    // pupil typing blind, or holding a key, as the question appears thus
    // never answers it: the keys go nowhere and the buttons look disabled.
    QuietPeriod,
};

// The quiet period and the dialog's timer that counts it (its action arms
// the buttons).
inline constexpr int messageQuietMilliseconds = 1000;
inline constexpr const char* messageQuietTimer = "TmrQuiet";

// The names of the dialog and of its controls: the text, the first button
// ("Ok" when it is the only one) and the second, and the prefix of its
// border's four lines.
inline constexpr const char* messageDialogName = "WinMsg";
inline constexpr const char* messageText = "lblMess";
inline constexpr const char* messageFirstButton = "But1";
inline constexpr const char* messageSecondButton = "But2";
inline constexpr const char* messageBorderPrefix = "lblW";

// Shows the modal window "WinMsg" with the title in its drawn title bar, the
// text and one "Ok" button, or two buttons with the first two of `captions`,
// and returns when it has closed: 1 when the first of two buttons was pressed,
// 2 otherwise (the second button, Esc, or the dialog closed or released
// without a button). Asked while another message is open (by a timer or hot
// key action), it waits until that one has closed, then shows its own; its
// result then reaches its caller.
int MSG2(const std::string& title, const std::string& text,
         const std::vector<std::string>& captions = {}, AnswerGuard guard = AnswerGuard::None);

} // namespace zolvaro

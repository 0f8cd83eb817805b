// The message dialog.
#include "shell/message_dialog.h"

#include "markup/shared_settings.h"
#include "markup/text.h"
#include "markup/windows1251.h"
#include "platform/toolkit.h"
#include "shell/window_frames.h"

#include <algorithm>

namespace zolvaro {

namespace {

// Shows a message in a modal window and reports which button closed it. MSG2 lets an earlier
// dialog finish, takes the sizes from messageDialogGeometry, defines the window with its controls
// and keys, and then activates it. The first button's action writes the answer into a local
// variable of MSG2 while the window is open. For a guarded question the buttons start disabled,
// key events restart a timer, and endQuietPeriod enables them when it runs out.
const std::string dialogName = messageDialogName;
constexpr Colour frameGrey{128, 128, 128};

// The second button exists only in a dialog of two.
void enableButtons(bool enabled) {
    SETPROPERTY(dialogName, messageFirstButton, "Enabled", enabled);
    setPropertyIfPresent(dialogName, messageSecondButton, "Enabled", enabled);
}

// While the quiet period runs, a key event starts it again.
void restartQuietPeriod() {
    // Once the period has ended the timer is off, so later keys pass here without effect and the
    // buttons stay enabled.
    if (!GETPROPERTY(dialogName, messageQuietTimer, "Enabled").flag())
        return;
    // Switching the timer off and on again makes it count its full interval from the start.
    SETPROPERTY(dialogName, messageQuietTimer, "Enabled", false);
    SETPROPERTY(dialogName, messageQuietTimer, "Enabled", true);
}

void endQuietPeriod() {
    // Stopped first, so that it fires once only and restartQuietPeriod sees that the period is
    // over.
    SETPROPERTY(dialogName, messageQuietTimer, "Enabled", false);
    enableButtons(true);
}

} // namespace

MessageDialogGeometry messageDialogGeometry(const std::string& text, int buttons) {
    MessageDialogGeometry geometry;
    geometry.lines = TOKENCOUNT(text, "\r\n", unlimitedRun);
    std::size_t longest = 0;
    // Tokens are numbered from 1. An empty text has none, which leaves the longest at 0 and gives
    // a window of 320 by 90.
    for (long line = 1; line <= geometry.lines; ++line)
        longest = std::max(longest, TOKENNTH(text, "\r\n", line, unlimitedRun).size());
    const int textWidth = 9 * static_cast<int>(longest);
    // A longest line of 33 bytes gives 297 and so a width of 320; 34 bytes give 306, which is used
    // as it is.
    geometry.width = textWidth < 300 ? 320 : textWidth;
    const int textHeight = 20 * static_cast<int>(geometry.lines);
    geometry.buttonRow = 50 + textHeight;
    geometry.height = geometry.buttonRow + 40;
    // At a width of 320 two buttons stand at 35 and 165, the first ending at 155; a single one
    // stands at 100.
    if (buttons == 2) {
        geometry.firstButtonColumn = geometry.width / 2 - 125;
        geometry.secondButtonColumn = geometry.width / 2 + 5;
    } else {
        geometry.firstButtonColumn = geometry.width / 2 - 60;
    }
    return geometry;
}

int MSG2(const std::string& title, const std::string& text,
         const std::vector<std::string>& captions, AnswerGuard guard) {
    int result = 2;
    // A second request waits for the dialog on screen to close.
    while (ISWINDOWDEFINED(dialogName))
        WAITFORRELEASE(dialogName);
    // A single caption counts as none: the dialog then gets one "Ok" button and the caption is not
    // used.
    const bool twoButtons = captions.size() >= 2;
    const MessageDialogGeometry geometry = messageDialogGeometry(text, twoButtons ? 2 : 1);
    WindowOptions options;
    options.background = sharedSettings().ACLR.colour2;
    const bool guarded = guard == AnswerGuard::QuietPeriod;
    if (guarded)
        options.onKeyActivity = restartQuietPeriod;
    // When the window cannot be defined the caller gets 2, the same answer as for the second
    // button.
    if (!DEFINEMODALWINDOW(dialogName, Placement{0, 0, geometry.width, geometry.height}, options))
        return result;
    SETWINTOP(dialogName, title);
    DEFINELABEL(dialogName, messageText,
                Placement{0, 40, geometry.width, 20 * static_cast<int>(geometry.lines)},
                {.text = text, .alignment = Alignment::Centre});
    const auto close = [] { DOMETHOD(dialogName, "", "Release"); };
    // The action holds a reference to the local result, so MSG2 must not return while the window
    // is open. The answer is set before the close, which lets MSG2 go on.
    DEFINEBUTTON(dialogName, messageFirstButton,
                 Placement{geometry.firstButtonColumn, geometry.buttonRow, 120, 20},
                 {.caption = twoButtons ? captions[0] : "Ok",
                  .onClick = twoButtons ? Action([&result, close] {
                      result = 1;
                      close();
                  })
                                        : Action(close),
                  // "Ok" read in Russian letters.
                  .spokenText = twoButtons ? std::function<std::string(const std::string&)>()
                                           : [](const std::string&) { return "ОК"_cp1251; }});
    if (twoButtons) {
        // Needs no code for its answer, because the result is 2 from the start.
        DEFINEBUTTON(dialogName, messageSecondButton,
                     Placement{geometry.secondButtonColumn, geometry.buttonRow, 120, 20},
                     {.caption = captions[1], .onClick = close});
    }
    LBLBOX(messageBorderPrefix, 0, 0, geometry.height - 1, geometry.width - 1, 1,
           {white, frameGrey});
    // Enter presses the first button, Esc the second or the only one.
    DEFINEWINDOWKEY(dialogName, NoModifier, Key::Enter,
                    [] { DOMETHOD(dialogName, messageFirstButton, "Click"); });
    DEFINEWINDOWKEY(dialogName, NoModifier, Key::Escape, [twoButtons] {
        DOMETHOD(dialogName, twoButtons ? messageSecondButton : messageFirstButton, "Click");
    });
    if (guarded) {
        // Done before the window is activated, so the buttons are never live on screen ahead of
        // the quiet period.
        enableButtons(false);
        DEFINETIMER(dialogName, messageQuietTimer, messageQuietMilliseconds, endQuietPeriod);
    }
    ENDWINDOW();
    // The focus starts on the text and not on a button.
    DOMETHOD(dialogName, messageText, "SetFocus");
    ANNOUNCE(dialogName, text);
    // The window was defined at 0, 0 and gets its real position here, before it is activated.
    DOMETHOD(dialogName, "", "Center");
    // Holds MSG2 until the dialog is closed; only then is the result final.
    ACTIVATEWINDOW(dialogName);
    DOEVENTS();
    return result;
}

} // namespace zolvaro

// How a build talks to the person who started it.
//
// The build pipeline and the packaging are written once; the creator window
// and the command-line builder each implement this interface in their own
// way (message dialog and progress label, or lines on the terminal). All
// texts are Windows-1251.
#pragma once

#include <chrono>
#include <string>

namespace zolvaro {

// What a message means for the build that shows it.
enum class MessageKind {
    Warning, // the build goes on
    Fault,   // the build has stopped, or its result is incomplete
    Success, // the test executable has been written
};

class BuildFrontEnd {
public:
    virtual ~BuildFrontEnd() = default;

    // A message in the program's words (the creator's message dialog).
    virtual void showMessage(const std::string& text, MessageKind kind) = 0;
    // A resource that could not be stored: `text` is the failing step's
    // number right-aligned in 10 characters, `title` the resource's name (the
    // creator's stop box).
    virtual void showStop(const std::string& text, const std::string& title) = 0;
    // The question before anything is written; true to go on ("Продолжить"),
    // false to cancel ("Отмена").
    virtual bool confirm(const std::string& text) = 0;
    // The progress line: "*** Идет обработка ***" while the document is
    // processed, the empty text when that is over.
    virtual void showProgress(const std::string& text) = 0;
    // Called while the office suite runs, about once a second.
    virtual void conversionRunning(std::chrono::milliseconds elapsed) = 0;
    // Lets a window handle what is waiting; nothing to do on a terminal.
    virtual void processEvents() {}
    // Whether the person has given up the build meanwhile (closed the window
    // while it ran): the build then stops at its next look, shows nothing
    // more and writes nothing more. Asked while the suite runs, after the
    // conversion and around the confirmation; never on a terminal.
    virtual bool cancelRequested() const { return false; }
};

} // namespace zolvaro

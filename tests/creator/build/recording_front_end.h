// A front end for the build's tests: records what the build shows and
// answers the confirmation as told.
#pragma once

#include "creator/build/build_front_end.h"

#include <string>
#include <vector>

namespace zolvaro::testing {

struct ShownMessage {
    std::string text;
    MessageKind kind;
};

// Each text goes into the list for its kind, and its one-word name into events, so a test can
// check the order across kinds, such as progress before stop, which the separate lists cannot
// show.
class RecordingFrontEnd : public BuildFrontEnd {
public:
    void showMessage(const std::string& text, MessageKind kind) override {
        messages.push_back({text, kind});
        events.push_back("message");
    }
    void showStop(const std::string& text, const std::string& title) override {
        // Title and text share one string: title "A" with text "b" is kept as "A:b".
        stops.push_back(title + ":" + text);
        events.push_back("stop");
    }
    bool confirm(const std::string& text) override {
        confirmations.push_back(text);
        events.push_back("confirm");
        return confirmAnswer;
    }
    void showProgress(const std::string& text) override {
        progress.push_back(text);
        events.push_back("progress");
    }
    // The duration is dropped and events stays untouched, so an expected event sequence holds
    // however often this is called.
    void conversionRunning(std::chrono::milliseconds) override { ++conversionCalls; }

    // The texts of the messages shown, in order.
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const ShownMessage& message : messages)
            texts.push_back(message.text);
        return texts;
    }

    // Set to false before the build runs to refuse; the question is recorded either way.
    bool confirmAnswer = true;
    std::vector<ShownMessage> messages;
    std::vector<std::string> stops;
    std::vector<std::string> confirmations;
    std::vector<std::string> progress;
    std::vector<std::string> events;
    int conversionCalls = 0;
};

} // namespace zolvaro::testing

// What the hot keys share between their common part (hot_keys.cpp) and each
// system's way of taking a key system-wide (hot_keys_x11.cpp,
// hot_keys_windows.cpp). Used by those files, and by the tests' helpers that
// press a hot key.
#pragma once

#include "platform/internal.h"
#include "platform/window_widget.h"

#include <QPointer>
#include <string>
#include <vector>

namespace zolvaro::detail {

struct HotKeyEntry {
    QPointer<WindowWidget> window;
    std::string windowName;
    unsigned modifiers;
    Key key;
    Action action;
    // The system's token for the key taken system-wide (the keycode on X11,
    // the hot-key id on Windows); 0 when it was not taken.
    unsigned systemGrab = 0;
};

// The hot keys of all windows, in the order they were defined.
std::vector<HotKeyEntry>& hotKeys();

// The Qt key code of a key.
int qtKey(Key key);

// Forgets the hot keys of released windows, giving their keys back to the system.
void dropReleased();

// Runs the hot keys matching a key; true when there was one.
bool runMatching(unsigned modifiers, int key);

// The system's form: takes the key system-wide for `window`; the token to
// give back, or 0 when the system refused or has no such thing.
unsigned grabSystemHotKey(QWidget& window, unsigned modifiers, Key key);

// The system's form: gives back a key taken by grabSystemHotKey (nothing for 0).
void releaseSystemHotKey(const HotKeyEntry& entry);

// The system's form: installs, once, the filter that runs a hot key when the
// system reports its key.
void installSystemHotKeyFilter();

} // namespace zolvaro::detail

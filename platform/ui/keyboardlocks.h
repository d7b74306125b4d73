#pragma once

// The lock keys' state as the desktop reports it (X11's keyboard indicators).
struct KeyboardLocks
{
    bool known = false; // false where the desktop offers no such state
    bool caps = false, num = false, scroll = false;
};

KeyboardLocks keyboardLocks();

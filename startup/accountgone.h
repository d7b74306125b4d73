#pragma once

#include <functional>

// When the database refuses a write because the account signed in was
// removed or made inactive after the sign-in, the session cannot go on: once
// the box that said so is closed, the person is told that the program ends,
// every editor's unsaved work is kept as a draft, and the program ends.
// `end` ends the process (tests give their own).
void endSessionWhenAccountIsGone(std::function<void()> end = {});

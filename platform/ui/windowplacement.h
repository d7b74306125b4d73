#pragma once

class QWidget;

// Places a top-level window in the middle of its screen (the screen of its
// parent, or the primary one), whatever window it belongs to. Call before it
// is shown: a dialog that was placed is not moved over its parent again.
void centreOnScreen(QWidget *window);

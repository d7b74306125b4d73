#pragma once

// The wait cursor while a command works, over every window of the program.
// At the start the windows repaint first, so that a box that just closed
// does not stay on screen while the work runs.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

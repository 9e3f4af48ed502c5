#pragma once

// Told of each turn of the main cycle, for the scripted replay's marks; main has nothing to tell.
class CycleWatch {
public:
    virtual ~CycleWatch() = default;
    // The titles come (or, in the browser, a replay asked for that waits goes before them).
    virtual void titles() {}
    // The titles ended in a start: what follows them, a game or a replay asked for, begins.
    virtual void next() {}
};

// Where the player quit.
enum class CycleEnd { TITLES, GAME };

// The cycle between the titles and what follows them, as main runs it, until the player quits.
CycleEnd main_cycle(CycleWatch& watch);

#pragma once
#include <X11/Xlib.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "picture.h"

// Our own X client on the test's server: finds the game's window, plays input into it through
// the XTEST extension as a player's keyboard and mouse would, reads the window back, and sends
// the close request a window manager sends.
class XDisplay {
public:
    explicit XDisplay(const std::string& name);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Waits for a viewable top-level window named `title`; false at the deadline. Later calls
    // follow the window under that title: sdl12-compat maps a first window and replaces it with
    // another as it sets up its renderer.
    bool wait_window(const std::string& title, double seconds);
    int width() const;
    int height() const;
    std::string title() const;
    std::string icon_title() const;
    // The window lists WM_DELETE_WINDOW in its WM_PROTOCOLS.
    bool takes_delete_window() const;
    // The depth of the root window's visual, the one the window is shown in.
    int depth() const;
    // The window's top-left corner on the screen.
    void position(int* x, int* y) const;
    // The window is mapped (not minimised); asks about the window last found, without a lookup.
    bool mapped() const;

    // Keys by keysym name ("Right", "space", "Alt_L", "F4"...).
    void key_down(const std::string& keysym);
    void key_up(const std::string& keysym);
    void tap(const std::string& keysym);
    // `count` presses of one key, one after the other.
    void taps(const std::string& keysym, int count);
    // Moves the pointer to window coordinates.
    void move_to(int x, int y);
    // Moves the pointer to screen coordinates.
    void move_to_root(int x, int y);
    void click(int button = 1);
    // A ClientMessage of type WM_PROTOCOLS with WM_DELETE_WINDOW, sent to the window as a
    // window manager sends it when the user closes a window.
    void request_close();
    // Asks the window manager to minimise the window, and to bring it back.
    void minimise();
    void restore();

    // The last input played (keys, pointer, buttons, requests), oldest first, one line each with
    // its time in seconds after `since`.
    std::string recent_input(std::chrono::steady_clock::time_point since) const;
    // Asked at every lookup of the window: an answer that is not empty (the game has ended, and
    // why) fails the lookup at once with that answer, instead of looking on for the window.
    std::function<std::string()> gone_because;

    // The window's contents as the screen shows them.
    Picture grab();
    // The whole screen.
    Picture grab_root();

private:
    unsigned keycode(const std::string& keysym);
    void sync();
    void note(const std::string& input);
    Picture read_image(Window w, int width, int height);
    // The window, looked up again by its title when it has gone; throws when none comes back.
    Window live_window() const;

    Display* dpy_ = nullptr;
    mutable Window window_ = 0;
    std::string title_;
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::string>> input_;
};

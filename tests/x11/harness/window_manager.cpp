#include "window_manager.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "xvfb.h"

bool WindowManager::installed() { return !find_program("openbox").empty(); }

WindowManager::WindowManager(const std::string& display)
{
    std::string binary = find_program("openbox");
    if (binary.empty())
        throw std::runtime_error("openbox is not installed");
    pid_ = fork_tied_child();
    if (pid_ == 0) {
        child_streams_to_null();
        setenv("DISPLAY", display.c_str(), 1);
        execl(binary.c_str(), "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    // openbox announces itself before it takes windows in hand, and a window mapped in between is
    // never shown (classic SDL 1.2 then waits for its window forever). Ready is when a window of
    // our own gets its frame; its map request is made again until then.
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy)
        throw std::runtime_error("cannot open display " + display);
    Window root = DefaultRootWindow(dpy);
    Window probe = XCreateSimpleWindow(dpy, root, 0, 0, 10, 10, 0, 0, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool framed = false;
    for (int tick = 0; !framed && std::chrono::steady_clock::now() < deadline; ++tick) {
        if (tick % 50 == 0) {
            XUnmapWindow(dpy, probe);
            XMapWindow(dpy, probe);
        }
        XSync(dpy, False);
        Window root_return, frame = root, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(dpy, probe, &root_return, &frame, &children, &count) && children)
            XFree(children);
        framed = frame != root;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XDestroyWindow(dpy, probe);
    XCloseDisplay(dpy);
    if (!framed)
        throw std::runtime_error("openbox did not come up");
}

WindowManager::~WindowManager()
{
    if (pid_ > 0)
        stop_child(pid_);
}

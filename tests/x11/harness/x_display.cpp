/*
 * Acts as a second X client beside the game: it finds the game's window by title, plays keys and
 * pointer through XTEST and copies windows into Pictures. wait_window stores the title and the
 * window, and must come first, because live_window searches by that title again whenever the
 * stored window is not viewable. Most calls on the window go through live_window, so they may wait
 * up to five seconds and then throw. Input is noted before it is sent, which lets recent_input
 * tell what led up to a failure.
 */
#include "x_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// Empty for a window that has no name or has gone. Xlib allocates the name, so it is copied before
// XFree.
std::string fetch_name(Display* dpy, Window w)
{
    char* name = nullptr;
    std::string result;
    if (XFetchName(dpy, w, &name) && name)
        result = name;
    if (name)
        XFree(name);
    return result;
}

// The title, or the title and more after a space (the replay's times).
Window find_named(Display* dpy, Window from, const std::string& title)
{
    std::string name = fetch_name(dpy, from);
    // With the title "Wobbleboom", the name "Wobbleboom 0:03" matches but "Wobbleboomer" does not.
    if (name == title || name.rfind(title + " ", 0) == 0) {
        // A match that is not viewable is passed over, and the search goes on among its children.
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, from, &a) && a.map_state == IsViewable)
            return from;
    }
    Window root_return, parent_return, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, from, &root_return, &parent_return, &children, &count))
        return 0;
    Window found = 0;
    // Goes down the whole tree, depth first, since a window manager puts the game's window inside
    // a frame of its own. The first match ends the loop.
    for (unsigned i = 0; i < count && !found; ++i)
        found = find_named(dpy, children[i], title);
    if (children)
        XFree(children);
    return found;
}

// One colour channel of a pixel value, scaled to 0..255.
class Channel {
public:
    explicit Channel(unsigned long mask) : mask_(mask)
    {
        // Counts the zero bits below the channel: mask 0xF800 gives shift_ 11 and max_ 31. A zero
        // mask must stop the loop at once, or it would never end.
        while (mask_ && !((mask_ >> shift_) & 1))
            ++shift_;
        max_ = mask_ >> shift_;
    }
    int operator()(unsigned long pixel) const
    {
        // Adding half of max_ rounds to the nearest value: with max_ 31, a channel value of 16
        // becomes (4080 + 15) / 31 = 132. A zero mask gives 0 instead of a division by zero.
        return max_ ? static_cast<int>((((pixel & mask_) >> shift_) * 255 + max_ / 2) / max_) : 0;
    }

private:
    unsigned long mask_;
    int shift_ = 0;
    unsigned long max_ = 0;
};

// A request on a window that has just gone (the game quitting) is no reason to end the test
// process, which is what Xlib's default handler does.
int ignore_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

XDisplay::XDisplay(const std::string& name)
{
    dpy_ = XOpenDisplay(name.c_str());
    if (!dpy_)
        throw std::runtime_error("cannot open display " + name);
    // The handler holds for the whole process, not just this connection. As errors no longer stop
    // anything, failures show only in what the calls return.
    XSetErrorHandler(ignore_error);
    int event_base, error_base, major, minor;
    if (!XTestQueryExtension(dpy_, &event_base, &error_base, &major, &minor))
        throw std::runtime_error("the X server has no XTEST extension");
}

XDisplay::~XDisplay()
{
    if (dpy_)
        XCloseDisplay(dpy_);
}

bool XDisplay::wait_window(const std::string& title, double seconds)
{
    // Kept for live_window, which searches by it when the game replaces its window.
    title_ = title;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
    while (std::chrono::steady_clock::now() < deadline) {
        window_ = find_named(dpy_, DefaultRootWindow(dpy_), title);
        if (window_)
            return true;
        usleep(10000);
    }
    return false;
}

// Returns the stored window while it is viewable, else searches by title for up to five seconds
// and stores what it finds, so later calls follow a replaced window.
Window XDisplay::live_window() const
{
    XWindowAttributes a;
    if (window_ && XGetWindowAttributes(dpy_, window_, &a) && a.map_state == IsViewable)
        return window_;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        // Asked before each search, so that a game known to have ended fails the call at once
        // instead of after the full wait.
        if (std::string why = gone_because ? gone_because() : ""; !why.empty())
            throw std::runtime_error(why);
        window_ = find_named(dpy_, DefaultRootWindow(dpy_), title_);
        if (window_)
            return window_;
        usleep(10000);
    }
    throw std::runtime_error("the window is gone");
}

int XDisplay::width() const
{
    XWindowAttributes a;
    XGetWindowAttributes(dpy_, live_window(), &a);
    return a.width;
}

int XDisplay::height() const
{
    XWindowAttributes a;
    XGetWindowAttributes(dpy_, live_window(), &a);
    return a.height;
}

std::string XDisplay::title() const { return fetch_name(dpy_, live_window()); }

std::string XDisplay::icon_title() const
{
    char* name = nullptr;
    std::string result;
    if (XGetIconName(dpy_, live_window(), &name) && name)
        result = name;
    if (name)
        XFree(name);
    return result;
}

bool XDisplay::takes_delete_window() const
{
    Atom delete_window = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    Atom* protocols = nullptr;
    int count = 0;
    bool found = false;
    if (XGetWMProtocols(dpy_, live_window(), &protocols, &count)) {
        for (int i = 0; i < count; ++i)
            found = found || protocols[i] == delete_window;
        XFree(protocols);
    }
    return found;
}

int XDisplay::depth() const { return DefaultDepth(dpy_, DefaultScreen(dpy_)); }

unsigned XDisplay::keycode(const std::string& keysym)
{
    KeySym sym = XStringToKeysym(keysym.c_str());
    if (sym == NoSymbol)
        throw std::runtime_error("no keysym " + keysym);
    // This finds the key that carries the symbol and says nothing of modifiers: "a" and "A" give
    // the same key, and no Shift is pressed.
    KeyCode code = XKeysymToKeycode(dpy_, sym);
    if (!code)
        throw std::runtime_error("no key for " + keysym);
    return code;
}

// XSync sends the buffered requests and waits until the server has handled them. Without it a key
// press could sit in the buffer during the sleep that is meant to hold the key down. False keeps
// queued events.
void XDisplay::sync() { XSync(dpy_, False); }

void XDisplay::note(const std::string& input)
{
    input_.emplace_back(std::chrono::steady_clock::now(), input);
    // Only the last 16 notes are kept. A tap makes two of them, so they reach back eight taps.
    if (input_.size() > 16)
        input_.pop_front();
}

std::string XDisplay::recent_input(std::chrono::steady_clock::time_point since) const
{
    std::string lines;
    for (const auto& [at, what] : input_) {
        char when[32];
        // An input 1.25 s after `since` reads "   1.250 s  key down space"; one from before it
        // gets a negative time.
        std::snprintf(when, sizeof when, "%8.3f s  ", std::chrono::duration<double>(at - since).count());
        lines += when + what + "\n";
    }
    return lines;
}

void XDisplay::key_down(const std::string& keysym)
{
    note("key down " + keysym);
    XTestFakeKeyEvent(dpy_, keycode(keysym), True, CurrentTime);
    sync();
}

void XDisplay::key_up(const std::string& keysym)
{
    note("key up " + keysym);
    XTestFakeKeyEvent(dpy_, keycode(keysym), False, CurrentTime);
    sync();
}

void XDisplay::tap(const std::string& keysym)
{
    key_down(keysym);
    // A real key stays down for a few frames; the game sees a press and later a release.
    usleep(40000);
    key_up(keysym);
}

void XDisplay::taps(const std::string& keysym, int count)
{
    for (int i = 0; i < count; ++i) {
        tap(keysym);
        // Up for a moment as a real key is: SDL takes a release and a press at the same time for
        // the key's own repeat, and drops both.
        usleep(40000);
    }
}

void XDisplay::move_to(int x, int y)
{
    int root_x = 0, root_y = 0;
    Window child;
    // XTEST moves the pointer in screen coordinates: for a window whose corner is at (100, 50),
    // the point (320, 240) becomes (420, 290).
    XTranslateCoordinates(dpy_, live_window(), DefaultRootWindow(dpy_), x, y, &root_x, &root_y, &child);
    move_to_root(root_x, root_y);
}

void XDisplay::move_to_root(int x, int y)
{
    note("pointer to " + std::to_string(x) + "," + std::to_string(y) + " on the screen");
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
    sync();
}

void XDisplay::click(int button)
{
    note("click of button " + std::to_string(button));
    XTestFakeButtonEvent(dpy_, static_cast<unsigned>(button), True, CurrentTime);
    sync();
    usleep(30000);
    XTestFakeButtonEvent(dpy_, static_cast<unsigned>(button), False, CurrentTime);
    sync();
}

void XDisplay::request_close()
{
    note("close request");
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    // A minimised window is not viewable, but still takes the request.
    ev.xclient.window = mapped() || !window_ ? live_window() : window_;
    ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, here the game.
    XSendEvent(dpy_, ev.xclient.window, False, NoEventMask, &ev);
    sync();
}

Picture XDisplay::grab()
{
    XWindowAttributes a;
    // The window may go between the lookup and the read (its successor is read instead), or be
    // changing under a window manager (coming back from minimised), when it cannot be read.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        Window w = live_window();
        if (XGetWindowAttributes(dpy_, w, &a)) {
            Picture p = read_image(w, a.width, a.height);
            // read_image returns a picture of width 0 when the server refuses the read, which
            // leads to another try until the deadline.
            if (p.width())
                return p;
        }
        usleep(10000);
    } while (std::chrono::steady_clock::now() < deadline);
    throw std::runtime_error("the window is gone");
}

Picture XDisplay::grab_root()
{
    Screen* s = DefaultScreenOfDisplay(dpy_);
    return read_image(DefaultRootWindow(dpy_), WidthOfScreen(s), HeightOfScreen(s));
}

Picture XDisplay::read_image(Window w, int width, int height)
{
    XImage* image = XGetImage(dpy_, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                              ZPixmap);
    if (!image)
        return Picture();
    Picture picture(width, height);
    Channel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
    // Pixels of 32 bits stored low byte first are read straight from the row; other layouts, such
    // as a 16-bit screen, take the slower XGetPixel.
    bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
    for (int y = 0; y < height; ++y) {
        // Rows may be padded, so the step is bytes_per_line and not the width times the pixel
        // size.
        const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
        for (int x = 0; x < width; ++x) {
            unsigned long p = direct ? row[x] : XGetPixel(image, x, y);
            picture.set(x, y, {red(p), green(p), blue(p)});
        }
    }
    // Frees the pixel data along with the image, so `row` must not be used after this.
    XDestroyImage(image);
    return picture;
}

// Gives the corner of the window's own area on the screen, inside any frame the window manager
// adds.
void XDisplay::position(int* x, int* y) const
{
    Window child;
    XTranslateCoordinates(dpy_, live_window(), DefaultRootWindow(dpy_), 0, 0, x, y, &child);
}

// Looks only at the stored window and neither waits nor throws, unlike live_window, so it can be
// asked about a minimised window.
bool XDisplay::mapped() const
{
    XWindowAttributes a;
    return window_ && XGetWindowAttributes(dpy_, window_, &a) && a.map_state == IsViewable;
}

void XDisplay::minimise()
{
    note("minimise");
    // This only sends a request to the root window; a window manager has to carry it out.
    XIconifyWindow(dpy_, live_window(), DefaultScreen(dpy_));
    sync();
}

void XDisplay::restore()
{
    // What a task bar sends (EWMH _NET_ACTIVE_WINDOW, from a pager): the window manager shows the
    // window again and gives it the focus.
    note("restore");
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    // The stored window is used because a minimised one is not viewable: live_window would search
    // for it in vain and throw.
    ev.xclient.window = window_;
    ev.xclient.message_type = XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 2;
    ev.xclient.data.l[1] = CurrentTime;
    // The event goes to the root window with these masks because that is where a window manager
    // listens for such requests.
    XSendEvent(dpy_, DefaultRootWindow(dpy_), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    sync();
}

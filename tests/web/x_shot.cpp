// Writes what an X server's screen shows, as the X suite reads a window (XGetImage), to a PNG:
// the browser tests' screenshot of a window from the display it runs in, not from its driver.
// Usage: web_x_shot DISPLAY FILE
#include <exception>
#include <iostream>

#include "x_display.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: web_x_shot DISPLAY FILE\n";
        return 2;
    }
    try {
        XDisplay display(argv[1]);
        if (!display.grab_root().save_png(argv[2])) {
            std::cerr << "web_x_shot: cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "web_x_shot: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

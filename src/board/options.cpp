/*
 * Turns the command line into an Options, or into a one-line reason for refusing it. A leading
 * hide, unhide or prove-worker is taken first, then the remaining arguments are read as options,
 * with numbers checked by whole(). Options not given keep the defaults of the struct, and main
 * prints the reason with USAGE when the result is false.
 */
#include "board/options.h"

#include <cstdlib>

#include "board/request_parse.h"

const char* const USAGE =
    "usage: wobbleboom-board [--listen HOST:PORT] [--site DIR] [--database FILE|postgresql://...]\n"
    "                        [--allow-origin ORIGIN]... [--proofs N] [--connections N]\n"
    "                        [--sendings-per-minute N] [--behind-proxy]\n"
    "       wobbleboom-board hide|unhide ID [--database FILE|postgresql://...]\n";

namespace {

// Takes the text only if strtol consumes it to the end and the number lies in low..high: "80x"
// stops at the x and is refused. A number too big for long comes back as the largest long, which
// the range check refuses. On failure `value` keeps what it had.
bool whole(const std::string& text, int low, int high, int& value)
{
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || n < low || n > high)
        return false;
    value = static_cast<int>(n);
    return true;
}

}  // namespace

bool parse_options(int argc, char** argv, Options& o, std::string& why)
{
    int i = 1;
    if (i < argc && (std::string(argv[i]) == "hide" || std::string(argv[i]) == "unhide")) {
        o.command = argv[i++];
        if (i >= argc || !valid_id(argv[i])) {
            why = o.command + " takes an entry's id: 16 hexadecimal digits";
            return false;
        }
        o.id = argv[i++];
    } else if (i < argc && std::string(argv[i]) == "prove-worker") {
        o.command = argv[i];
        return argc == 2;
    }
    for (; i < argc; ++i) {
        std::string a = argv[i];
        bool has_value = i + 1 < argc;
        std::string v = has_value ? argv[i + 1] : "";
        // Tested before the check for a value because this option takes none, so it may stand
        // last.
        if (a == "--behind-proxy") {
            o.behind_proxy = true;
            continue;
        }
        if (!has_value) {
            why = "unknown option or option without its value: " + a;
            return false;
        }
        ++i;
        if (a == "--listen") {
            // The last colon splits host from port, since an IPv6 host has colons of its own:
            // "[::1]:8000" gives port 8000 and host "[::1]", stored as "::1" once its brackets are
            // cut. Port 0 is accepted, and main then binds any free port.
            std::size_t colon = v.rfind(':');
            if (colon == std::string::npos || !whole(v.substr(colon + 1), 0, 65535, o.port)) {
                why = "--listen takes HOST:PORT";
                return false;
            }
            o.host = v.substr(0, colon);
            if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']')
                o.host = o.host.substr(1, o.host.size() - 2);
        } else if (a == "--site") {
            o.site = v;
        } else if (a == "--database") {
            o.database = v;
        } else if (a == "--allow-origin") {
            // Repeats add up here, while a repeated option with a single value keeps the last one.
            o.origins.push_back(v);
        } else if (a == "--proofs") {
            if (!whole(v, 1, 256, o.proofs)) {
                why = "--proofs takes 1 to 256";
                return false;
            }
        } else if (a == "--connections") {
            if (!whole(v, 4, 4096, o.connections)) {
                why = "--connections takes 4 to 4096";
                return false;
            }
        } else if (a == "--sendings-per-minute") {
            if (!whole(v, 1, 1000000, o.sendings_per_minute)) {
                why = "--sendings-per-minute takes 1 to 1000000";
                return false;
            }
        } else {
            why = "unknown option: " + a;
            return false;
        }
    }
    return true;
}

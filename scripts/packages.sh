# Debian packages the game needs to build and run; sourced by the scripts.
BUILD_PACKAGES=(g++ make cmake pkg-config libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev zlib1g-dev)
# openbox: the X suite needs a window manager to minimise a window and to give it the whole screen.
# nodejs: the browser seam's check runs in the native suite too (tests/build_checks).
TEST_PACKAGES=(libgtest-dev xvfb libx11-dev libxtst-dev libbenchmark-dev libpng-dev openbox nodejs)
# The world's board (wobbleboom-board): HTTP, SQLite and PostgreSQL's client (docs/board.md).
BOARD_PACKAGES=(libcpp-httplib-dev libsqlite3-dev libpq-dev libssl-dev zlib1g-dev)
# The board's tests start a PostgreSQL cluster of their own; its benchmark loads it with wrk.
BOARD_TEST_PACKAGES=(postgresql wrk)
FUZZ_PACKAGES=(clang libclang-rt-dev)
BENCH_PACKAGES=(libbenchmark-dev valgrind python3 xvfb libx11-dev libxdamage-dev)
WEB_PACKAGES=(emscripten cmake make python3 dpkg-dev debian-archive-keyring ca-certificates)
# The browser tests' engines: Chromium, Firefox (driven over WebDriver BiDi) and WebKit (its
# WebDriver starts MiniBrowser in an Xvfb).
WEB_TEST_PACKAGES=(chromium firefox-esr webkit2gtk-driver xvfb nodejs npm)

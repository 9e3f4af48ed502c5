#pragma once

// The title loop between games: 0 to start a game, 2 to quit.
int attract_mode();

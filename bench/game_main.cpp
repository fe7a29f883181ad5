// The game's own main(), renamed so that the benchmark can start the game in a
// child process of its own without a second program.
#define main xo_game_main
#include "main.cpp"
#undef main

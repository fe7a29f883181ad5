/*
 * Starts the game, whose return value becomes the exit status.
 */
#include "game.h"

int main(int argc, char** argv) { return xo::run(argc, argv); }

// As small a program as shows every protection hardening-check looks for,
// when built with the game's flags: a local buffer (the stack protector) and
// the libc calls the game makes that can be fortified (the printf family and
// open). What this program lacks, the release's start files or headers deny
// every program, the game included.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    char name[64];
    std::snprintf(name, sizeof name, "%s", argv[0]);
    int fd = open(name, O_RDONLY);
    if (fd >= 0) close(fd);
    std::printf("%s\n", name);
    std::fprintf(stderr, "%d %d\n", argc, fd);
    return 0;
}

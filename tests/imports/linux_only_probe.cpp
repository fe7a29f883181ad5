// A program that imports Linux's own calls beside POSIX's: the import check
// must refuse these three and nothing else. Nothing is ever called but pipe().
#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

int main(int argc, char**) {
    int fds[2];
    if (argc > 99) {
        pipe2(fds, O_CLOEXEC);
        ppoll(nullptr, 0, nullptr, nullptr);
        epoll_create1(0);
    }
    return pipe(fds);
}

// x-and-0.exe as it is, but for one thing: it writes, to the file named by its
// only argument, one line per frame with the console output calls that frame took.
#include <cstdio>

#include "game.h"
#include "term/observer.h"

namespace {

class CallsPerFrame : public term::Observer {
public:
    explicit CallsPerFrame(std::FILE* report) : report_(report) {}
    void frameBegins() override { calls_ = 0; }
    void outputCall() override { calls_++; }
    void frameEnds() override {
        std::fprintf(report_, "%d\n", calls_);
        std::fflush(report_);
    }

private:
    std::FILE* report_;
    int calls_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::FILE* report = argc == 2 ? std::fopen(argv[1], "w") : nullptr;
    if (!report) return 2;
    // Never destroyed: the last frame comes at exit, after main().
    term::observe(new CallsPerFrame(report));
    char* game[] = {argv[0], nullptr};
    return xo::run(1, game);
}

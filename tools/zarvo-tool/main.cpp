// zarvo-tool: developer commands (record files, headless simulation, ...).
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("zarvo-tool %s\n", ZARVO_VERSION);
        return 0;
    }
    std::fprintf(stderr, "usage: zarvo-tool --version\n");
    return 2;
}

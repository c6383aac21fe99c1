// Zarvo Car Jump: the game's entry point.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("zarvo %s\n", ZARVO_VERSION);
        return 0;
    }
    std::fprintf(stderr, "zarvo %s: the game scenes are not built yet\n", ZARVO_VERSION);
    return 1;
}

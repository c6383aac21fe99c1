// zarvo-server: the game server's entry point.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("zarvo-server %s\n", ZARVO_VERSION);
        return 0;
    }
    std::fprintf(stderr, "zarvo-server %s: the API is not built yet\n", ZARVO_VERSION);
    return 1;
}

#include "fakeservice/FakeService.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int)
{
    g_stop = 1;
}
}

int main(int argc, char **argv)
{
    int port = 18080;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            char *end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 0 || value > 65535) {
                std::fprintf(stderr, "sample service: --port needs a number from 0 to 65535\n");
                return 2;
            }
            port = int(value);
        } else {
            std::fprintf(stderr, "usage: %s [--port N]   (0 picks a free port)\n", argv[0]);
            return 2;
        }
    }
    fake::FakeService service;
    service.loadSampleData();
    if (service.start(port) < 0) {
        std::fprintf(stderr, "sample service: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("sample service listening on http://127.0.0.1:%d\n", service.port());
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    service.stop();
    return 0;
}

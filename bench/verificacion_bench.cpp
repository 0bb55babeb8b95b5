// Verifying a downloaded installer: SHA-256 of a file as the update service computes it, with the
// wall time, the throughput and how much the peak resident memory grew while hashing.
//
//   bench_verificacion FILE [REPEATS]

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/sha256.h"

namespace {

// The process's peak resident set so far, in KiB.
long picoResidente() {
    std::ifstream status("/proc/self/status");
    std::string linea;
    while (std::getline(status, linea))
        if (linea.starts_with("VmHWM:"))
            return std::stol(linea.substr(6));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_verificacion FILE [REPEATS]\n");
        return 2;
    }
    const std::string path = argv[1];
    const int repeticiones = argc > 2 ? std::stoi(argv[2]) : 1;
    const double mib = std::filesystem::file_size(path) / 1048576.0;
    const long antes = picoResidente();
    for (int i = 0; i < repeticiones; ++i) {
        auto inicio = std::chrono::steady_clock::now();
        auto digest = quelvaris::sha256File(path);
        std::chrono::duration<double> segundos = std::chrono::steady_clock::now() - inicio;
        std::printf("%s  %.3f s  %.0f MiB/s\n", digest.c_str(), segundos.count(),
                    mib / segundos.count());
    }
    std::printf("peak resident growth: %.2f MiB\n", (picoResidente() - antes) / 1024.0);
    return 0;
}

// Verifying a downloaded installer: SHA-256 of a file taken the way the update service takes it
// while the installer arrives (blocks of the download's size), with the wall time, the throughput
// and how much the peak resident memory grew while hashing.
//
//   bench_verificacion FILE [REPEATS]

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

std::string digestDe(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    quelvaris::Sha256 digest;
    std::vector<char> bloque(64 * 1024);
    ssize_t n;
    while ((n = read(fd, bloque.data(), bloque.size())) > 0)
        digest.update(bloque.data(), static_cast<std::size_t>(n));
    close(fd);
    return digest.hex();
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
        auto digest = digestDe(path);
        std::chrono::duration<double> segundos = std::chrono::steady_clock::now() - inicio;
        std::printf("%s  %.3f s  %.0f MiB/s\n", digest.c_str(), segundos.count(),
                    mib / segundos.count());
    }
    std::printf("peak resident growth: %.2f MiB\n", (picoResidente() - antes) / 1024.0);
    return 0;
}

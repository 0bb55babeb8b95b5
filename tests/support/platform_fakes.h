#pragma once
// Recording stand-ins for the PDF print service, the browser and the process launcher, which would
// print paper, open a browser or start programs for real.

#include <stdexcept>
#include <string>
#include <vector>

#include "core/platform.h"

namespace quelvaris::testing {

struct FakePdfPrinter : PdfPrinter {
    struct Trabajo {
        std::vector<std::uint8_t> pdf;
        std::string nombre;
    };
    std::vector<Trabajo> trabajos;
    bool falla = false;
    Task<> printPdf(Bytes pdf, std::string jobName) override {
        trabajos.push_back({{pdf.begin(), pdf.end()}, std::move(jobName)});
        if (falla)
            throw std::runtime_error("no printer");
        co_return;
    }
};

struct FakeUrlLauncher : UrlLauncher {
    std::vector<std::string> abiertas;
    bool falla = false;
    bool canLaunch(const std::string&) override { return !falla; }
    Task<> launch(std::string url) override {
        if (falla)
            throw std::runtime_error("no browser");
        abiertas.push_back(std::move(url));
        co_return;
    }
};

struct RecordingLauncher : ProcessLauncher {
    std::vector<std::vector<std::string>> started;
    bool fail = false;
    void start(const std::vector<std::string>& argv) override {
        if (fail)
            throw std::runtime_error("cannot start");
        started.push_back(argv);
    }
};

} // namespace quelvaris::testing

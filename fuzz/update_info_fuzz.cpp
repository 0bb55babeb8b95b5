// Update manifests from the network: any bytes, read as JSON and then as a manifest.

#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "criticos_fatales.h"
#include "models/update_info.h"

using quelvaris::UpdateInfo;

// Malformed bytes become a discarded value rather than an exception, so they end the run quietly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded())
        return 0;
    // A ManifestTypeError is an accepted rejection; any other exception escapes the target and
    // counts as a crash.
    try {
        auto info = UpdateInfo::fromJson(json);
        if (!info)
            return 0;
        if (info->url.empty())
            std::abort();
        // The empty tag is tried beside three languages; notes returned for any of them must not
        // be empty.
        for (const char* idioma : {"es", "en", "ca", ""})
            if (auto notas = info->notasPara(idioma); notas && notas->empty())
                std::abort();
        if (info->nombreFichero().empty())
            std::abort();
    } catch (const quelvaris::ManifestTypeError&) {
    }
    return 0;
}

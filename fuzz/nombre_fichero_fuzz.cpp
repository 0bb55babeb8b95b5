// Installer addresses from the manifest: the saved file's name must stay one plain name in the
// download folder.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "criticos_fatales.h"
#include "models/update_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quelvaris::UpdateInfo info;
    info.url.assign(reinterpret_cast<const char*>(data), size);
    const std::string nombre = info.nombreFichero();
    if (nombre.empty() || nombre == "." || nombre == ".." ||
        nombre.find_first_of(std::string("/\0", 2)) != std::string::npos)
        std::abort();
    return 0;
}

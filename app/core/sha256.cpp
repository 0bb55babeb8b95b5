#include "core/sha256.h"

#include <stdexcept>

namespace quelvaris {

// OpenSSL rather than GChecksum: it uses the processor's SHA instructions and hashes several times
// faster, which matters for installers of some gigabytes.
Sha256::Sha256() : _ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
    if (!_ctx || !EVP_DigestInit_ex(_ctx.get(), EVP_sha256(), nullptr))
        throw std::runtime_error("SHA-256 unavailable");
}

void Sha256::update(const void* data, std::size_t size) {
    EVP_DigestUpdate(_ctx.get(), data, size);
}

std::string Sha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(_ctx.get(), digest, &length);

    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0xF];
    }
    return text;
}

} // namespace quelvaris

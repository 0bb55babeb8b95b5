#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include <openssl/evp.h>

namespace quelvaris {

// A SHA-256 digest computed piece by piece, so that data can be hashed as it arrives.
class Sha256 {
public:
    Sha256();
    void update(const void* data, std::size_t size);
    // The digest as 64 lower-case hexadecimal digits; ends the computation.
    std::string hex();

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> _ctx;
};

} // namespace quelvaris

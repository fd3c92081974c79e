/*
 * Computes keyed digests as hex text and compares two such texts without stopping at the first
 * difference.
 */
#include "common/Hmac.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace common {

std::string HmacSha256Hex(const std::string& key, const std::string& data)
{
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), mac, &len);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        // High half first, so byte 0xAF becomes "af" and a 32-byte digest 64 characters.
        out += hex[mac[i] >> 4];
        out += hex[mac[i] & 15];
    }
    return out;
}

bool SameSecretText(const std::string& a, const std::string& b)
{
    // CRYPTO_memcmp reads a.size() bytes of both, so lengths must match first.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace common

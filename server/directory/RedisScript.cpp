#include "server/directory/RedisScript.h"

#include <openssl/evp.h>

#include <cstdio>
#include <stdexcept>

namespace server {

namespace {

std::string Sha1Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha1(), nullptr)) throw std::runtime_error("SHA-1 failed");
    std::string hex;
    char byte[3];
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

}  // namespace

RedisScript::RedisScript(std::string text) : _text(std::move(text)), _sha1(Sha1Hex(_text)) {}

void RedisScript::Run(RedisClient& redis, const std::vector<std::string>& keys, const std::vector<std::string>& args,
                      RedisClient::Reply onReply) const
{
    std::vector<std::string> argv{"EVALSHA", _sha1, std::to_string(keys.size())};
    argv.insert(argv.end(), keys.begin(), keys.end());
    argv.insert(argv.end(), args.begin(), args.end());
    redis.Command(argv, [this, &redis, argv, onReply = std::move(onReply)](const RedisReply& r) mutable {
        // NOSCRIPT: nothing ran; the text goes once and Redis keeps it from then on.
        if (r.IsError() && r.text.rfind("NOSCRIPT", 0) == 0) {
            argv[0] = "EVAL";
            argv[1] = _text;
            redis.Command(argv, std::move(onReply));
            return;
        }
        if (onReply) onReply(r);
    });
}

}  // namespace server

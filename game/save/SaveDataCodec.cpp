#include "game/save/SaveDataCodec.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <memory>

#include "common/Utf8.h"
#include "engine/core/Random.h"

namespace game::SaveDataCodec {

namespace {

constexpr size_t kIvBytes = 16;

// Frees the OpenSSL context on every return path of RunCipher.
struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// dst is assigned only after the final step has succeeded, so a failed call leaves it as it was.
bool RunCipher(bool encrypt, std::string_view key, std::string_view iv, std::string_view src, std::string& dst)
{
    if (!IsValidKey(key) || iv.size() != kIvBytes) return false;
    // This bound also keeps the cast of the size to int below from overflowing.
    if (src.size() > kMaxFileBytes) return false;
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return false;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, Bytes(key), Bytes(iv), encrypt ? 1 : 0) != 1)
        return false;
    // PKCS#7 adds 1 to 16 bytes, so one spare block is enough: 300 bytes encrypt to 304, and 304
    // to 320.
    std::string out(src.size() + kIvBytes, '\0');
    int len = 0, tail = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &len, Bytes(src), static_cast<int>(src.size())) != 1) return false;
    // Encrypting, this writes the padded last block; decrypting, it checks the padding, which is
    // where a wrong key or a cut-off ciphertext usually shows.
    if (EVP_CipherFinal_ex(ctx.get(), o + len, &tail) != 1) return false;
    out.resize(static_cast<size_t>(len) + static_cast<size_t>(tail));
    dst = std::move(out);
    return true;
}

bool IsBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Writes the lowest byte first whatever the machine's byte order: 408 (0x198) becomes 98 01 00 00.
// Going through uint32_t keeps the shifts free of sign effects.
void PutInt32(std::string& out, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// A little-endian 32-bit signed length at pos, checked against what is left of the file.
std::optional<size_t> TakeLength(std::string_view file, size_t& pos)
{
    // Callers keep pos at or below file.size(), so the subtraction cannot wrap around.
    if (file.size() - pos < 4) return std::nullopt;
    uint32_t u = 0;
    // The inner cast to unsigned char matters: a byte of 0x80 or more in a signed char would
    // extend its sign over the higher bytes.
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(file[pos + i])) << (8 * i);
    pos += 4;
    const auto len = static_cast<int32_t>(u);
    if (len < 0 || static_cast<size_t>(len) > file.size() - pos) return std::nullopt;
    return static_cast<size_t>(len);
}

// Returns a view into s, so the caller must copy it before the underlying string goes away. Text
// of nothing but NULs becomes empty.
std::string_view TrimNul(std::string_view s)
{
    while (!s.empty() && s.front() == '\0') s.remove_prefix(1);
    while (!s.empty() && s.back() == '\0') s.remove_suffix(1);
    return s;
}

}  // namespace

bool IsValidKey(std::string_view key) { return key.size() == kKeyBytes; }

// Each character is one byte, so a count of 16 gives exactly the IV length that RunCipher demands.
std::string CreatePassword(int count, engine::Random& random)
{
    std::string out;
    for (int i = 0; i < count; ++i) out.push_back(PasswordChars[static_cast<size_t>(random.Range(0, PasswordCharsLength))]);
    return out;
}

bool EncryptAes(std::string_view key, std::string_view iv, std::string_view src, std::string& dst)
{
    return RunCipher(true, key, iv, src, dst);
}

bool DecryptAes(std::string_view key, std::string_view iv, std::string_view src, std::string& dst)
{
    return RunCipher(false, key, iv, src, dst);
}

std::string EncodeBase64(std::string_view bytes)
{
    // Four characters for every started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock appends: 304 bytes need 408 + 1. The resize below drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(bytes), static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::optional<std::string> DecodeBase64(std::string_view text)
{
    if (text.size() % 4 != 0 || text.size() > kMaxFileBytes) return std::nullopt;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=') {
        if (padding == 0) return std::nullopt;  // "=x" at the end
        ++padding;
    }
    // Checked here because EVP_DecodeBlock itself skips whitespace at the ends. A "=" anywhere
    // before the counted padding fails too.
    for (size_t i = 0; i < text.size() - padding; ++i)
        if (!IsBase64Char(text[i])) return std::nullopt;
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(text), static_cast<int>(text.size()));
    if (n < 0 || static_cast<size_t>(n) != out.size()) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    out.resize(out.size() - padding);
    return out;
}

std::optional<std::string> DecryptAesBase64(std::string_view key, std::string_view base64, std::string_view iv)
{
    auto cipher = DecodeBase64(base64);
    if (!cipher) return std::nullopt;
    std::string plain;
    if (!DecryptAes(key, iv, *cipher, plain)) return std::nullopt;
    if (!common::utf8::IsValid(plain)) return std::nullopt;
    return std::string(TrimNul(plain));
}

std::optional<std::string> EncryptAesBase64(std::string_view key, std::string_view json, std::string_view iv)
{
    std::string cipher;
    if (!EncryptAes(key, iv, json, cipher)) return std::nullopt;
    return EncodeBase64(cipher);
}

std::string WriteEncryptedLayout(const EncryptedFields& fields)
{
    std::string out;
    PutInt32(out, static_cast<int32_t>(fields.iv.size()));
    out += fields.iv;
    PutInt32(out, static_cast<int32_t>(fields.base64.size()));
    out += fields.base64;
    return out;
}

// The IV length is not compared with 16 here; RunCipher refuses any other size at decryption.
std::optional<EncryptedFields> ReadEncryptedLayout(std::string_view file)
{
    size_t pos = 0;
    EncryptedFields f;
    auto ivLen = TakeLength(file, pos);
    if (!ivLen) return std::nullopt;
    f.iv.assign(file.substr(pos, *ivLen));
    pos += *ivLen;
    auto b64Len = TakeLength(file, pos);
    if (!b64Len) return std::nullopt;
    f.base64.assign(file.substr(pos, *b64Len));
    return f;
}

// Emits seven bits at a time, lowest first: 300 is written as AC 02, that is 0x2C with the high
// bit set, then 300 >> 7 = 2. An empty JSON gives the single byte 0.
std::string WritePlainLayout(std::string_view json)
{
    std::string out;
    auto n = static_cast<uint32_t>(json.size());
    while (n >= 0x80) {
        out.push_back(static_cast<char>((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
    out += json;
    return out;
}

std::optional<std::string> ReadPlainLayout(std::string_view file)
{
    uint64_t n = 0;
    size_t pos = 0;
    for (int shift = 0;; shift += 7) {
        // A 32-bit count takes at most five groups.
        if (shift > 28 || pos >= file.size()) return std::nullopt;
        const auto b = static_cast<unsigned char>(file[pos++]);
        n |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    if (n > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) || n > file.size() - pos) return std::nullopt;
    std::string_view text = file.substr(pos, static_cast<size_t>(n));
    if (!common::utf8::IsValid(text)) return std::nullopt;
    return std::string(text);
}

std::optional<std::string> EncodeFile(std::string_view json, bool encrypt, std::string_view key, std::string_view iv)
{
    if (!encrypt) return WritePlainLayout(json);
    auto base64 = EncryptAesBase64(key, json, iv);
    if (!base64) return std::nullopt;
    return WriteEncryptedLayout({std::string(iv), std::move(*base64)});
}

// The result is text, not proven JSON. An encrypted file that fails to decrypt starts with 10 00
// 00 00, which the plain reader takes as a count of 16 and returns three NULs and 13 IV
// characters; SaveDataGlobal::FromJson then rejects that.
std::optional<std::string> DecodeFile(std::string_view file, bool encrypt, std::string_view key)
{
    if (encrypt) {
        if (auto fields = ReadEncryptedLayout(file))
            if (auto json = DecryptAesBase64(key, fields->base64, fields->iv)) return json;
    }
    return ReadPlainLayout(file);
}

// out is assigned only on Ok. Missing is kept apart from Error so that a caller can treat an
// absent file as normal.
ReadResult ReadFile(const std::string& path, std::string& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Error;
    struct stat st {};
    ReadResult result = ReadResult::Ok;
    // Checking the open descriptor rather than the path makes sure that the file examined is the
    // one read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = ReadResult::Error;
    } else if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
        result = ReadResult::TooLarge;
    } else {
        std::string data;
        char buf[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = ReadResult::Error;
                break;
            }
            if (n == 0) break;
            // The file may grow while it is read; stay within the bound all the same.
            if (data.size() + static_cast<size_t>(n) > kMaxFileBytes) {
                result = ReadResult::TooLarge;
                break;
            }
            data.append(buf, static_cast<size_t>(n));
        }
        if (result == ReadResult::Ok) out = std::move(data);
    }
    ::close(fd);
    return result;
}

// A failure can leave a truncated or partial file at path, so callers should write to a temporary
// name and not over the only copy.
bool WriteFileDurably(const std::string& path, std::string_view bytes)
{
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from done.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // close may overwrite errno, and the caller reports the cause of the write failure.
            const int e = errno;
            ::close(fd);
            errno = e;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The data must be on disk before the caller renames the file, or a power cut could leave the
    // final name on incomplete contents.
    if (::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return false;
    }
    return ::close(fd) == 0;
}

bool SyncDirectoryOf(const std::string& path)
{
    std::string dir = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent path; its directory is the current one.
    if (dir.empty()) dir = ".";
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace game::SaveDataCodec

#pragma once
// The save file's two layouts, with no engine behind them, so that tools read and write
// the same bytes as the game.
//
// Encrypted layout (all integers little-endian 32-bit signed, nothing between fields):
//   length of the IV text (16) | IV text | length n of the Base64 text | Base64 text (n bytes)
// The Base64 (standard alphabet, "=" padding, no line breaks) holds AES-256-CBC with PKCS#7
// over the UTF-8 JSON; the key is the 32 bytes of the key text, the IV the 16 bytes of the
// IV text.
// Plain layout: the JSON's byte count as an unsigned integer of 7 bits per byte (least
// significant group first, high bit on every byte but the last), then the JSON bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Random;
}

namespace game::SaveDataCodec {

inline constexpr int EncryptPasswordCount = 16;
inline constexpr std::string_view PasswordChars = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr int PasswordCharsLength = static_cast<int>(PasswordChars.size());
inline constexpr size_t kKeyBytes = 32;
// The record is a few hundred bytes; anything far beyond is not a save file.
inline constexpr size_t kMaxFileBytes = 1 << 20;

// The key must be exactly 32 bytes (AES-256).
bool IsValidKey(std::string_view key);

// count characters, each drawn uniformly from PasswordChars.
std::string CreatePassword(int count, engine::Random& random);

// AES-256-CBC with PKCS#7. False on a bad key or IV length or a cipher error (for
// decryption: wrong key, wrong padding, a length that is not whole blocks).
bool EncryptAes(std::string_view key, std::string_view iv, std::string_view src, std::string& dst);
bool DecryptAes(std::string_view key, std::string_view iv, std::string_view src, std::string& dst);

std::string EncodeBase64(std::string_view bytes);
// Strict: standard alphabet, length a multiple of 4, "=" only as the last one or two.
std::optional<std::string> DecodeBase64(std::string_view text);

// The JSON held by a Base64 ciphertext, NUL characters trimmed from both ends; none when
// anything fails (Base64, cipher, UTF-8).
std::optional<std::string> DecryptAesBase64(std::string_view key, std::string_view base64, std::string_view iv);
// The Base64 ciphertext of json under iv; none on a bad key or IV.
std::optional<std::string> EncryptAesBase64(std::string_view key, std::string_view json, std::string_view iv);

// Whole-file layouts.
struct EncryptedFields {
    std::string iv;
    std::string base64;
};
std::string WriteEncryptedLayout(const EncryptedFields& fields);
// None when the file is shorter than the lengths it announces or a length is negative.
std::optional<EncryptedFields> ReadEncryptedLayout(std::string_view file);
std::string WritePlainLayout(std::string_view json);
// None when the prefix is malformed or announces more bytes than the file holds.
std::optional<std::string> ReadPlainLayout(std::string_view file);

// The file for json: encrypted under key with iv, or plain. None on a bad key or IV.
std::optional<std::string> EncodeFile(std::string_view json, bool encrypt, std::string_view key, std::string_view iv);
// The JSON a file holds. With encrypt on, the encrypted layout first and the plain layout
// when that fails; with it off, the plain layout only.
std::optional<std::string> DecodeFile(std::string_view file, bool encrypt, std::string_view key);

// Reads a whole regular file of at most kMaxFileBytes.
enum class ReadResult { Ok, Missing, TooLarge, Error };
ReadResult ReadFile(const std::string& path, std::string& out);
// Writes, flushes and fsyncs a file (created with mode 0600 or truncated). False on any error,
// with errno set.
bool WriteFileDurably(const std::string& path, std::string_view bytes);
// fsync of the directory holding path, so that renames in it survive a power cut.
bool SyncDirectoryOf(const std::string& path);

}  // namespace game::SaveDataCodec

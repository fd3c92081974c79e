// pomtaro-admin save: reads and writes the game's save file, to help a player whose
// settings went wrong.
#include <iostream>

#include "common/CommandLine.h"

#include "engine/core/Random.h"
#include "game/save/SaveDataCodec.h"
#include "game/save/SaveDataGlobal.h"
#include "tools/pomtaro-admin/AdminCommand.h"

namespace admin {

namespace {

namespace codec = game::SaveDataCodec;

// Positional arguments and --key; false on a malformed line.
bool SplitArgs(const std::vector<std::string>& args, std::vector<std::string>& positional, std::string& key)
{
    common::CommandLine line("");
    line.Option("--key", "KEY", "the save file's key", key).Arguments(positional);
    try {
        line.Parse(args);
    } catch (const std::invalid_argument&) {
        return false;
    }
    return !line.HelpAsked();
}

bool ReadInput(const std::string& path, std::string& out)
{
    switch (codec::ReadFile(path, out)) {
    case codec::ReadResult::Ok: return true;
    case codec::ReadResult::Missing: std::cerr << "pomtaro-admin: " << path << ": no such file\n"; return false;
    case codec::ReadResult::TooLarge: std::cerr << "pomtaro-admin: " << path << ": file too large\n"; return false;
    case codec::ReadResult::Error: std::cerr << "pomtaro-admin: " << path << ": cannot read\n"; return false;
    }
    return false;
}

int Decode(const std::string& path, const std::string& key)
{
    std::string bytes;
    if (!ReadInput(path, bytes)) return 1;
    // The same order as the game: the encrypted layout, then the plain one.
    std::optional<codec::EncryptedFields> fields = codec::ReadEncryptedLayout(bytes);
    std::optional<std::string> json;
    if (fields) json = codec::DecryptAesBase64(key, fields->base64, fields->iv);
    if (!json) {
        std::optional<std::string> plain = codec::ReadPlainLayout(bytes);
        if (plain && game::SaveDataGlobal::FromJson(*plain)) {
            json = plain;
        } else if (fields && fields->iv.size() == codec::EncryptPasswordCount) {
            std::cerr << "pomtaro-admin: " << path << ": cannot be decrypted with this key, or damaged\n";
            return 1;
        } else {
            std::cerr << "pomtaro-admin: " << path << ": not a save file\n";
            return 1;
        }
    }
    std::cout << *json << "\n";
    if (!game::SaveDataGlobal::FromJson(*json)) {
        std::cerr << "pomtaro-admin: " << path << ": the JSON is not a save record (the game ignores this file)\n";
        return 1;
    }
    return 0;
}

int Encode(const std::string& jsonPath, const std::string& out, const std::string& key)
{
    std::string text;
    if (!ReadInput(jsonPath, text)) return 1;
    std::optional<game::SaveDataGlobal> record = game::SaveDataGlobal::FromJson(text);
    if (!record) {
        std::cerr << "pomtaro-admin: " << jsonPath << ": not a save record (a JSON object with the record's keys and types)\n";
        return 1;
    }
    engine::Random random;
    const std::string iv = codec::CreatePassword(codec::EncryptPasswordCount, random);
    std::optional<std::string> file = codec::EncodeFile(record->ToJson(), true, key, iv);
    if (!file) {
        std::cerr << "pomtaro-admin: cannot encrypt the record\n";
        return 1;
    }
    if (!codec::WriteFileDurably(out, *file)) {
        std::cerr << "pomtaro-admin: " << out << ": cannot write\n";
        return 1;
    }
    return 0;
}

}  // namespace

int RunSaveCommand(const common::Settings& settings, const std::vector<std::string>& args)
{
    std::vector<std::string> pos;
    std::string key = settings.Get(common::setting::save_key);
    const bool ok = SplitArgs(args, pos, key);
    const bool decode = ok && pos.size() == 2 && pos[0] == "decode";
    const bool encode = ok && pos.size() == 3 && pos[0] == "encode";
    if (!decode && !encode) {
        std::cerr << "usage: pomtaro-admin save decode FILE [--key KEY]\n"
                     "       pomtaro-admin save encode JSONFILE OUT [--key KEY]\n";
        return 2;
    }
    if (!codec::IsValidKey(key)) {
        std::cerr << "pomtaro-admin: the save key must be 32 bytes\n";
        return 2;
    }
    return decode ? Decode(pos[1], key) : Encode(pos[1], pos[2], key);
}

}  // namespace admin

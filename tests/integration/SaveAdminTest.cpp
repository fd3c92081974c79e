// pomtaro-admin save against the openssl command line: the save file is plain
// AES-256-CBC in standard Base64, readable by anyone holding the key.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/Settings.h"
#include "game/save/SaveDataManager.h"
#include "tests/integration/ProcessHarness.h"

namespace fs = std::filesystem;

namespace {

using Result = testing_support::ProcessResult;
using testing_support::RunProcess;

std::string Slurp(const fs::path& p)
{
    // Binary mode keeps the bytes as they are on disk, which the offset checks below rely on. A
    // file that cannot be opened reads as an empty string, the same as an empty one.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// next process or the engine opens the file. An existing file is replaced.
void Spit(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

class SaveAdmin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's files.
        dir = fs::path(::testing::TempDir()) / ("save-admin-" + std::to_string(getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run may have left under the same name, so that a check for an
        // absent file means something.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Result Admin(std::vector<std::string> args)
    {
        // Callers pass only the arguments; the program's path has to come first in the list.
        args.insert(args.begin(), testing_support::BuiltProgram("tools/pomtaro-admin"));
        return RunProcess(args);
    }

    fs::path dir;
};

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The loop variable is unsigned because a plain char may be negative from 0x80 up, and the
    // shift would then index before the table. Example: 'k' is 0x6b and gives "6b".
    for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
    return out;
}

// Compared byte for byte with ToJson() below, so key order, the lack of spaces and the repeated
// room entry all matter.
const std::string kRecordJson =
    R"({"LoginID":"neko","LoginPW":"秘密","LoginCount":10,"isPlaySE":false,"isPlayBGM":true,)"
    R"("isEnableShadow":false,"lastNameChangeDate":"2024-05-06 07:08:09","_endCampaignIDs":[3,4],)"
    R"("_kickOutRooms":["部屋hash:99","部屋hash:99"]})";

}  // namespace

TEST_F(SaveAdmin, EncodedFileDecryptsWithTheOpensslCommand)
{
    // 32 characters used directly as the 256-bit key; Hex turns them into the 64 digits openssl
    // takes after -K.
    const std::string key = "k0k1k2k3k4k5k6k7k8k9kakbkckdkekf";
    Spit(dir / "in.json", kRecordJson);
    Result enc = Admin({"save", "encode", (dir / "in.json").string(), (dir / "out.nyan").string(), "--key", key});
    ASSERT_EQ(enc.exitCode, 0) << enc.err;

    const std::string file = Slurp(dir / "out.nyan");
    // The fixed part is 4 bytes of IV length, 16 of IV and 4 of text length, 24 in all. Checking
    // it first keeps the substr and index calls below in range.
    ASSERT_GE(file.size(), 24u);
    // The explicit length 4 is needed because the literal holds zero bytes and would otherwise end
    // after the first character. It is 16, low byte first.
    ASSERT_EQ(file.substr(0, 4), std::string("\x10\0\0\0", 4));
    const std::string iv = file.substr(4, 16);
    // Low byte first again: AC 00 00 00 is 172. The uint8_t step stops bytes from 0x80 up from
    // being sign-extended into the higher ones.
    const uint32_t n = uint32_t(uint8_t(file[20])) | uint32_t(uint8_t(file[21])) << 8 | uint32_t(uint8_t(file[22])) << 16 |
                       uint32_t(uint8_t(file[23])) << 24;
    ASSERT_EQ(n, file.size() - 24);
    Spit(dir / "cipher.b64", file.substr(24));

    // Without -in, openssl reads the ciphertext from standard input. -A makes it take the Base64
    // as one unbroken line, which is how the save holds it.
    Result dec = RunProcess({"openssl", "enc", "-d", "-aes-256-cbc", "-K", Hex(key), "-iv", Hex(iv), "-base64", "-A"},
                            (dir / "cipher.b64").string());
    ASSERT_EQ(dec.exitCode, 0) << dec.err;
    EXPECT_EQ(dec.out, kRecordJson);

    // And back through the tool; the wrong key is a clear error.
    Result back = Admin({"save", "decode", (dir / "out.nyan").string(), "--key", key});
    EXPECT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.out, kRecordJson + "\n");
    // With no --key the tool falls back to its default key, which is not the one this file was
    // made with.
    Result wrong = Admin({"save", "decode", (dir / "out.nyan").string()});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("cannot be decrypted with this key"), std::string::npos) << wrong.err;
}

TEST_F(SaveAdmin, OpensslCiphertextLoadsInTheGame)
{
    const std::string key = common::Settings().Get(common::setting::save_key);
    const std::string iv = "AbCdEfGh01234567";
    Spit(dir / "plain.json", kRecordJson);
    Result enc = RunProcess({"openssl", "enc", "-e", "-aes-256-cbc", "-K", Hex(key), "-iv", Hex(iv), "-base64", "-A",
                             "-in", (dir / "plain.json").string()});
    ASSERT_EQ(enc.exitCode, 0) << enc.err;
    std::string b64 = enc.out;
    while (!b64.empty() && b64.back() == '\n') b64.pop_back();
    Spit(dir / "pomtaro.nyan", game::SaveDataCodec::WriteEncryptedLayout({iv, b64}));

    engine::EngineOptions options;
    options.dataDir = dir.string();
    engine::Engine engine(std::move(options));
    engine::GameObject::Create("SaveDataManager")->AddComponent<game::SaveDataManager>();
    game::SaveDataGlobal* record = game::SaveDataManager::GetCurrentSaveData();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->ToJson(), kRecordJson);
    EXPECT_TRUE(record->IsKickOutRoom("部屋hash:99"));
    // What the game saves, the tool reads with the default key.
    record->LoginCount = 11;
    ASSERT_TRUE(game::SaveDataManager::GetCurrentSaveData() && game::SaveDataManager::Instance()->ExecGlobalSave());
    Result dec = Admin({"save", "decode", (dir / "pomtaro.nyan").string()});
    EXPECT_EQ(dec.exitCode, 0) << dec.err;
    EXPECT_EQ(dec.out, record->ToJson() + "\n");
}

TEST_F(SaveAdmin, BadInputIsAClearError)
{
    // Valid JSON with a string where the record has a number, so it is the record check that must
    // refuse it, not the JSON syntax.
    Spit(dir / "bad.json", R"({"LoginCount":"ten"})");
    Spit(dir / "junk.nyan", "not a save file at all");
    // Exit code 1 stands for a file that is missing or unusable, 2 for a wrong command line. The
    // short key is paired with a junk file on purpose: code 2 shows that the key's length is
    // reported ahead of the file's content.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"save", "encode", (dir / "bad.json").string(), (dir / "x.nyan").string()}, 1, "not a save record"},
        {{"save", "encode", (dir / "missing.json").string(), (dir / "x.nyan").string()}, 1, "no such file"},
        {{"save", "decode", (dir / "junk.nyan").string()}, 1, "not a save file"},
        {{"save", "decode", (dir / "missing.nyan").string()}, 1, "no such file"},
        {{"save", "decode", (dir / "junk.nyan").string(), "--key", "short"}, 2, "must be 32 bytes"},
        {{"save", "decode"}, 2, "usage: pomtaro-admin save"},
        {{"save", "decode", "a", "--key"}, 2, "usage: pomtaro-admin save"},
        {{"save", "shred", "a"}, 2, "usage: pomtaro-admin save"},
    };
    for (const auto& c : cases) {
        Result run = Admin(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // Both failing encode cases name this output, so neither may leave even a partial file behind.
    EXPECT_FALSE(fs::exists(dir / "x.nyan"));
}

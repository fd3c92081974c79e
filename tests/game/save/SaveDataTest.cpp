// The save record, its file layouts, the load fallbacks and the save procedure.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "common/Log.h"
#include "game/save/SaveDataManager.h"

using namespace game;
namespace codec = game::SaveDataCodec;
namespace fs = std::filesystem;

namespace {

const std::string kDefaultJson =
    R"({"LoginID":"","LoginPW":"","LoginCount":0,"isPlaySE":true,"isPlayBGM":true,"isEnableShadow":true,)"
    R"("lastNameChangeDate":"","_endCampaignIDs":[],"_kickOutRooms":[]})";
const std::string kKey = common::Settings().Get(common::setting::save_key);

// Binary mode keeps the length fields and line ends as they are on disk. A file that cannot be
// opened gives an empty string.
std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content. The stream is closed on return, so a Client started afterwards finds
// all the bytes on disk.
void Spit(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A record with most fields moved off their defaults, so that a field lost on the way shows up in
// a comparison. The id and count tell the records of one test apart.
SaveDataGlobal Record(const std::string& id, int count)
{
    SaveDataGlobal r;
    r.LoginID = id;
    r.LoginPW = "パスワード";
    r.LoginCount = count;
    r.isPlayBGM = false;
    r.lastNameChangeDate = "2024-01-02 03:04:05";
    r.SetEndCampaign(7);
    r.AddKickoutRoom("部屋hash:12");
    return r;
}

// The fixed IV makes the bytes repeatable, which lets tests cut and splice them at known offsets.
// The result is dereferenced unchecked, so the key and IV passed in must be ones EncodeFile
// accepts.
std::string EncryptedFile(const SaveDataGlobal& r, const std::string& key = kKey, const std::string& iv = "0123456789abcDEF")
{
    return *codec::EncodeFile(r.ToJson(), true, key, iv);
}

// One client with a save manager over one data directory; a new one is a restart.
struct Client {
    // The engine comes first because the manager's game object is created without naming an engine
    // and relies on the current one.
    std::unique_ptr<Engine> engine;
    SaveDataManager* manager = nullptr;
    explicit Client(const fs::path& dir)
    {
        EngineOptions options;
        options.dataDir = dir.string();
        engine = std::make_unique<Engine>(std::move(options));
        manager = GameObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
    }
    // A reference to the live record: assigning to it changes what the next ExecGlobalSave writes.
    // It needs a manager, since GetCurrentSaveData gives null without one.
    SaveDataGlobal& Data() { return *SaveDataManager::GetCurrentSaveData(); }
};

// Gives each test an empty directory of its own and collects the log lines written on this thread.
class SaveData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep test processes that run side by side out of each
        // other's files.
        dir = fs::path(::testing::TempDir()) / ("save-" + std::to_string(getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        common::Log::SetThreadSink([this](common::LogLevel, const std::string& line) { log.push_back(line); });
    }
    void TearDown() override
    {
        // The hook and the sink are static and outlive the fixture. The sink also captures this,
        // so it must be removed before the fixture is destroyed, and a hook left by a failed test
        // would stop saves in the next one.
        SaveDataManager::SetSaveStepHook({});
        common::Log::SetThreadSink({});
        fs::remove_all(dir);
    }
    fs::path Main() const { return dir / "pomtaro.nyan"; }
    fs::path Backup() const { return dir / "pomtaro.nyan_backup"; }
    fs::path Temp() const { return dir / "pomtaro.nyan_temp"; }
    // A main file holding a and a backup holding b, written by the game itself.
    void SaveTwice(const SaveDataGlobal& b, const SaveDataGlobal& a)
    {
        // The first save puts b in the main file, and the second moves it to the backup before a
        // takes its place. A failed ASSERT leaves only this helper, not the test that called it.
        Client c(dir);
        c.Data() = b;
        ASSERT_TRUE(c.manager->ExecGlobalSave());
        c.Data() = a;
        ASSERT_TRUE(c.manager->ExecGlobalSave());
    }

    fs::path dir;
    std::vector<std::string> log;
};

}  // namespace

TEST(SaveDataRecord, JsonTextAndReading)
{
    EXPECT_EQ(SaveDataGlobal().ToJson(), kDefaultJson);
    EXPECT_EQ(Record("neko", 3).ToJson(),
              R"({"LoginID":"neko","LoginPW":"パスワード","LoginCount":3,"isPlaySE":true,"isPlayBGM":false,)"
              R"("isEnableShadow":true,"lastNameChangeDate":"2024-01-02 03:04:05","_endCampaignIDs":[7],)"
              R"("_kickOutRooms":["部屋hash:12"]})");
    // The quote, backslash and newline need escaping in JSON, and the count is negative; all must
    // survive the way out and back.
    EXPECT_EQ(SaveDataGlobal::FromJson(Record("a\"\\\n", -5).ToJson()), Record("a\"\\\n", -5));
    // Missing keys keep the defaults; unknown keys are ignored.
    auto partial = SaveDataGlobal::FromJson(R"({"LoginCount":2,"isPlaySE":false,"other":1})");
    ASSERT_TRUE(partial);
    SaveDataGlobal expected;
    expected.LoginCount = 2;
    expected.isPlaySE = false;
    EXPECT_EQ(*partial, expected);
}

TEST(SaveDataRecord, CampaignAndKickOutLists)
{
    SaveDataGlobal r;
    EXPECT_TRUE(r.IsEnableCampaign(5));
    r.SetEndCampaign(5);
    r.SetEndCampaign(5);
    r.SetEndCampaign(-1);
    // A campaign already in the list is not added again, so two calls with 5 leave one entry.
    // Negative ids are stored like others.
    EXPECT_EQ(r._endCampaignIDs, (std::vector<int32_t>{5, -1}));
    EXPECT_FALSE(r.IsEnableCampaign(5));
    EXPECT_TRUE(r.IsEnableCampaign(6));

    EXPECT_FALSE(r.IsKickOutRoom("room"));
    r.AddKickoutRoom("room");
    r.AddKickoutRoom("room");
    // Unlike campaigns, rooms are appended without a duplicate check. Lookups compare the exact
    // text, including case and trailing spaces.
    EXPECT_EQ(r._kickOutRooms, (std::vector<std::string>{"room", "room"}));
    EXPECT_TRUE(r.IsKickOutRoom("room"));
    EXPECT_FALSE(r.IsKickOutRoom("Room"));
    EXPECT_FALSE(r.IsKickOutRoom("room "));
}

TEST(SaveDataLayout, EncryptedBytesAndPlainPrefix)
{
    const std::string json = SaveDataGlobal().ToJson();
    const std::string file = EncryptedFile(SaveDataGlobal());
    // The header is 4 bytes of IV length, 16 bytes of IV and 4 bytes of Base64 length, so the text
    // starts at offset 24.
    ASSERT_GE(file.size(), 24u);
    EXPECT_EQ(file.substr(0, 4), std::string("\x10\0\0\0", 4));
    EXPECT_EQ(file.substr(4, 16), "0123456789abcDEF");
    // The default record is 161 characters of JSON. Padding brings it to 11 blocks or 176 bytes,
    // and Base64 turns those into 59 groups of four, 236 characters.
    const std::string b64 = file.substr(24);
    // The length is little-endian. The casts to unsigned char stop bytes of 0x80 and above from
    // being sign-extended into the higher bits.
    const uint32_t n = static_cast<unsigned char>(file[20]) | static_cast<unsigned char>(file[21]) << 8 |
                       static_cast<unsigned char>(file[22]) << 16 | static_cast<unsigned char>(file[23]) << 24;
    EXPECT_EQ(n, b64.size());
    // PKCS#7 always adds at least one byte, so whole blocks of ceil((len+1)/16).
    EXPECT_EQ(b64.size(), 4 * (((json.size() / 16 + 1) * 16 + 2) / 3));
    EXPECT_EQ(b64.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="), std::string::npos);
    EXPECT_EQ(codec::DecodeFile(file, true, kKey), json);

    // 7-bit groups, least significant first.
    EXPECT_EQ(codec::WritePlainLayout("ab"), std::string("\x02" "ab"));
    const std::string big(300, 'x');
    // 300 is 2 * 128 + 44. The low group 44 is 0x2C and gets the continuation bit 0x80, giving
    // 0xAC; the remaining 2 follows as the last byte.
    EXPECT_EQ(codec::WritePlainLayout(big).substr(0, 2), "\xAC\x02");
    EXPECT_EQ(codec::ReadPlainLayout(codec::WritePlainLayout(big)), big);

    engine::Random random(1);
    // The IV is made of characters from PasswordChars rather than arbitrary bytes. The seeded
    // generator keeps the result the same on each run.
    const std::string iv = codec::CreatePassword(16, random);
    EXPECT_EQ(iv.size(), 16u);
    EXPECT_EQ(iv.find_first_not_of(codec::PasswordChars), std::string::npos);
}

TEST_F(SaveData, FirstStartHasDefaultsAndWritesNothing)
{
    Client c(dir);
    EXPECT_EQ(c.Data(), SaveDataGlobal());
    EXPECT_EQ(c.manager->SavePathGlobal, Main().string());
    EXPECT_EQ(c.manager->SavePathGlobal_BK, Backup().string());
    EXPECT_FALSE(c.manager->IsExistsBackup());
    // Starting up and reading the defaults must not create a file; only a save does.
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(SaveData, TwoSavesKeepThePreviousAsBackup)
{
    SaveTwice(Record("first", 1), Record("second", 2));
    // The temporary file becomes the main file by being moved, so nothing is left under its name.
    EXPECT_FALSE(fs::exists(Temp()));
    EXPECT_EQ(codec::DecodeFile(Slurp(Main()), true, kKey), Record("second", 2).ToJson());
    EXPECT_EQ(codec::DecodeFile(Slurp(Backup()), true, kKey), Record("first", 1).ToJson());
    Client restarted(dir);
    EXPECT_EQ(restarted.Data(), Record("second", 2));
    EXPECT_TRUE(restarted.manager->IsExistsBackup());
}

TEST_F(SaveData, UndecryptableMainFallsBackToBackup)
{
    SaveTwice(Record("first", 1), Record("second", 2));
    // The header and Base64 are intact and the other key also has 32 bytes, so the failure comes
    // from decrypting and not from the layout.
    Spit(Main(), EncryptedFile(Record("second", 2), "another-key-of-thirty-two-bytes!"));
    Client c(dir);
    EXPECT_EQ(c.Data(), Record("first", 1));
}

TEST_F(SaveData, SameRecordTwiceGivesDifferentFilesThatReadTheSame)
{
    SaveTwice(Record("same", 1), Record("same", 1));
    const std::string a = Slurp(Backup()), b = Slurp(Main());
    // Bytes 4 to 19 hold the IV. Each save draws a new one, so equal records still give different
    // ciphertext.
    EXPECT_NE(a.substr(4, 16), b.substr(4, 16));
    EXPECT_NE(a, b);
    Client c(dir);
    // ExecGloalLoad reads the file it is given, so the main file and the backup can each be
    // checked on their own.
    EXPECT_EQ(c.manager->ExecGloalLoad(Main().string()), Record("same", 1));
    EXPECT_EQ(c.manager->ExecGloalLoad(Backup().string()), Record("same", 1));
}

TEST_F(SaveData, PlainLayoutReadsWhileEncryptionIsOn)
{
    // With encryption off, reading a plain file would prove nothing about accepting both layouts.
    static_assert(SaveDataManager::EnableEncrypt);
    Spit(Main(), codec::WritePlainLayout(Record("plain", 4).ToJson()));
    Client c(dir);
    EXPECT_EQ(c.Data(), Record("plain", 4));
}

TEST_F(SaveData, NoManagerMeansNoRecordAndNoSave)
{
    // This has to run before the engine below exists. The two halves cover the two ways to have no
    // record: no engine at all, and an engine without a manager. ExecSave must do nothing in both.
    EXPECT_EQ(SaveDataManager::GetCurrentSaveData(), nullptr);  // no engine on this thread
    SaveDataManager::ExecSave();
    Engine engine(EngineOptions{{}, dir.string()});
    EXPECT_EQ(SaveDataManager::GetCurrentSaveData(), nullptr);
    SaveDataManager::ExecSave();
    EXPECT_TRUE(fs::is_empty(dir));
}

namespace {

// Four bytes, lowest first, as in the file header. The shift works on the unsigned value, so -1
// becomes FF FF FF FF.
std::string Int32(int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

// The counts match the strings given, so a case built with this fails on the content and not on a
// wrong length. Cases about lengths put their Int32 in by hand.
std::string Layout(const std::string& iv, const std::string& b64) { return Int32(int32_t(iv.size())) + iv + Int32(int32_t(b64.size())) + b64; }

// AES-256-CBC without padding, so a test can lay out the last block as it likes.
std::string RawCbc(const std::string& plain, const std::string& iv)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(kKey.data()),
                       reinterpret_cast<const unsigned char*>(iv.data()));
    // With padding off, plain must be a whole number of 16-byte blocks, or the final step fails.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // One spare block leaves room for what the cipher calls may write; the resize below cuts the
    // result to the bytes really produced.
    std::string out(plain.size() + 16, '\0');
    int n = 0, t = 0;
    EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                      reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size()));
    EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n, &t);
    out.resize(size_t(n + t));
    return out;
}

// Encrypts plain with the right key and regular padding. Whatever is wrong with such a file lies
// in the text itself, so the UTF-8, JSON and type checks are what must reject it.
std::string Sealed(const std::string& plain, const std::string& iv = "0123456789abcDEF")
{
    return Layout(iv, *codec::EncryptAesBase64(kKey, plain, iv));
}

}  // namespace

TEST_F(SaveData, HostileAndTruncatedFilesUseTheBackup)
{
    const std::string iv = "0123456789abcDEF";
    // The cases below splice pieces of this file, so all parts except the one under test stay
    // valid.
    const std::string good = EncryptedFile(Record("main", 9), kKey, iv);
    const std::string b64 = good.substr(24);
    const std::string json = Record("main", 9).ToJson();
    // Ordered by the stage that must refuse the file: lengths, Base64, cipher blocks and padding,
    // UTF-8, JSON, field types, then the plain layout. The padding cases fill two blocks exactly.
    // In 31 spaces and 0x11, the last byte claims 17 bytes of padding, more than a block holds; in
    // 30 spaces, 0x01 and 0x02, it claims two but the byte before it disagrees. The count
    // 2147483648 is one past the largest signed 32-bit value.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"IV length negative", Int32(-1) + good.substr(4)},
        {"IV length huge", Int32(0x7FFFFFFF) + good.substr(4)},
        {"IV length past the end", Int32(int32_t(good.size())) + good.substr(4)},
        {"IV of 15", Layout(iv.substr(0, 15), b64)},
        {"IV of 17", Layout(iv + "x", b64)},
        {"Base64 length negative", good.substr(0, 20) + Int32(INT32_MIN) + b64},
        {"Base64 length huge", good.substr(0, 20) + Int32(0x7FFFFFF0) + b64},
        {"Base64 length one past", good.substr(0, 20) + Int32(int32_t(b64.size() + 1)) + b64},
        {"Base64 bad character", Layout(iv, "*" + b64.substr(1))},
        {"Base64 line break", Layout(iv, b64.substr(0, 4) + "\n" + b64.substr(4))},
        {"Base64 padding inside", Layout(iv, b64.substr(0, 2) + "==" + b64.substr(4))},
        {"Base64 not whole quads", Layout(iv, b64.substr(0, b64.size() - 1))},
        {"ciphertext not whole blocks", Layout(iv, codec::EncodeBase64(std::string(20, 'x')))},
        {"wrong padding byte 0", Layout(iv, codec::EncodeBase64(RawCbc(std::string(31, ' ') + '\0', iv)))},
        {"wrong padding byte 17", Layout(iv, codec::EncodeBase64(RawCbc(std::string(31, ' ') + '\x11', iv)))},
        {"wrong padding mixed", Layout(iv, codec::EncodeBase64(RawCbc(std::string(30, ' ') + "\x01\x02", iv)))},
        {"wrong key", EncryptedFile(Record("main", 9), "0123456789abcdef0123456789abcdef", iv)},
        {"other IV", Layout("fedcba9876543210", b64)},
        {"not UTF-8", Sealed("{\"LoginID\":\"\xff\xfe\"}")},
        {"overlong UTF-8", Sealed("{\"LoginID\":\"\xc0\xaf\"}")},
        {"not JSON", Sealed("{\"LoginID\":")},
        {"JSON array", Sealed("[]")},
        {"JSON null", Sealed("null")},
        {"count as text", Sealed(R"({"LoginCount":"3"})")},
        {"count past 32 bits", Sealed(R"({"LoginCount":2147483648})")},
        {"count fraction", Sealed(R"({"LoginCount":1.5})")},
        {"switch as number", Sealed(R"({"isPlaySE":1})")},
        {"ID null", Sealed(R"({"LoginID":null})")},
        {"date as number", Sealed(R"({"lastNameChangeDate":20240101})")},
        {"campaigns not a list", Sealed(R"({"_endCampaignIDs":5})")},
        {"campaign as text", Sealed(R"({"_endCampaignIDs":[1,"2"]})")},
        {"rooms not a list", Sealed(R"({"_kickOutRooms":"room"})")},
        {"room as number", Sealed(R"({"_kickOutRooms":["a",1]})")},
        {"deep nesting", Sealed(std::string(100000, '[') + std::string(100000, ']'))},
        {"plain count past the end", codec::WritePlainLayout(json).substr(0, 20)},
        {"plain count of six groups", std::string("\x80\x80\x80\x80\x80\x01", 6) + json},
        {"plain count negative", std::string("\xff\xff\xff\xff\x0f", 5) + json},
        {"plain count unfinished", std::string("\x80", 1)},
        {"plain not UTF-8", codec::WritePlainLayout("{\"LoginID\":\"\xed\xa0\x80\"}")},
        {"plain wrong type", codec::WritePlainLayout(R"({"isPlayBGM":"yes"})")},
        {"too large", std::string(codec::kMaxFileBytes + 1, '\0')},
    };
    // Every cut of a good file, through each of its fields.
    for (size_t cut = 0; cut < good.size(); ++cut) cases.emplace_back("cut at " + std::to_string(cut), good.substr(0, cut));

    // The backup holds a different record from the one in the damaged files, so a main file
    // accepted by mistake shows up in the comparison.
    SaveTwice(Record("backup", 1), Record("main", 9));
    const std::string backupBytes = Slurp(Backup());
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Spit(Main(), bytes);
        Client c(dir);
        // Comparing whole records also catches fields taken from a main file that was refused
        // halfway through.
        EXPECT_EQ(c.Data(), Record("backup", 1));
        EXPECT_EQ(Slurp(Backup()), backupBytes);  // loading never writes
    }
    // Without a backup, the defaults.
    fs::remove(Backup());
    // The same files again with nothing to fall back on. The result must equal an untouched
    // record, so no value read before the failure may stay behind.
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Spit(Main(), bytes);
        Client c(dir);
        EXPECT_EQ(c.Data(), SaveDataGlobal());
    }
}

TEST_F(SaveData, InterruptedSaveLeavesALoadableRecord)
{
    using Step = SaveDataManager::eSaveStep;
    // Where each stop leaves the next start: the old record until the new one is in place.
    const std::pair<Step, const char*> stops[] = {
        {Step::WroteTemp, "old"}, {Step::ReadBack, "old"}, {Step::MovedMainToBackup, "old"}, {Step::MovedTempToMain, "new"}};
    for (auto [stop, expected] : stops) {
        SCOPED_TRACE(int(stop));
        // Each stop starts from a fresh pair of files, with "older" as the backup and "old" as the
        // main file.
        fs::remove_all(dir);
        fs::create_directories(dir);
        SaveTwice(Record("older", 0), Record("old", 1));
        {
            Client c(dir);
            c.Data() = Record("new", 2);
            // Returning false from the hook ends the save right after that step, which stands for
            // the process dying there.
            SaveDataManager::SetSaveStepHook([stop](Step s) { return s != stop; });
            const bool ok = c.manager->ExecGlobalSave();
            // The hook is cleared before the check, so the saves that follow start without it.
            SaveDataManager::SetSaveStepHook({});
            // False is reported even for the stop after the last move, when the new record is
            // already in place. A false result therefore does not mean that the old record is
            // still current.
            EXPECT_FALSE(ok);
        }
        {
            Client restarted(dir);
            EXPECT_EQ(restarted.Data(), Record(expected, expected == std::string("old") ? 1 : 2));
            // A second interrupted save from there still leaves a record.
            restarted.Data() = Record("third", 3);
            // After a first stop at this same step there is no main file and the next start lives
            // off the backup, so this second save must not lose that backup.
            SaveDataManager::SetSaveStepHook([](Step s) { return s != Step::MovedMainToBackup; });
            EXPECT_FALSE(restarted.manager->ExecGlobalSave());
            SaveDataManager::SetSaveStepHook({});
        }
        {
            Client again(dir);
            // Which record survives depends on the first stop, so the check only demands that it
            // is not the defaults.
            EXPECT_NE(again.Data(), SaveDataGlobal());
            // And an uninterrupted save afterwards lands.
            again.Data() = Record("fourth", 4);
            EXPECT_TRUE(again.manager->ExecGlobalSave());
        }
        // The temporary Client lives until the end of the statement, so the reference from Data
        // stays valid during the comparison.
        EXPECT_EQ(Client(dir).Data(), Record("fourth", 4));
    }
}

TEST_F(SaveData, FailedSaveKeepsBothFiles)
{
    SaveTwice(Record("first", 1), Record("second", 2));
    const std::string mainBytes = Slurp(Main()), backupBytes = Slurp(Backup());
    fs::create_directory(Temp());  // the temporary file cannot be written
    {
        Client c(dir);
        c.Data() = Record("third", 3);
        EXPECT_FALSE(c.manager->ExecGlobalSave());
    }
    EXPECT_EQ(Slurp(Main()), mainBytes);
    EXPECT_EQ(Slurp(Backup()), backupBytes);
    fs::remove(Temp());

    // A read-back that gives no record: logged, reported, nothing moved.
    EngineOptions options;
    options.dataDir = dir.string();
    options.settings.Set(common::setting::save_key, "short");
    Engine engine(std::move(options));
    auto* m = GameObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
    EXPECT_FALSE(m->ExecGlobalSave());
    EXPECT_EQ(Slurp(Main()), mainBytes);
    EXPECT_EQ(Slurp(Backup()), backupBytes);
    for (const std::string& line : log) EXPECT_EQ(line.find("short"), std::string::npos) << "key logged: " << line;
}

TEST_F(SaveData, KeyIsNeverLogged)
{
    // An unreadable main file takes the first start through its failure path, so the log covers a
    // failed load as well as a good save.
    Spit(Main(), "garbage");
    Client c(dir);
    ASSERT_TRUE(c.manager->ExecGlobalSave());
    for (const std::string& line : log) EXPECT_EQ(line.find(kKey), std::string::npos) << line;
}

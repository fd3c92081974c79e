#pragma once
// Loads the saved record when created, hands it out, and writes it back on request:
// encrypted to a temporary file, read back, then moved into place with the previous file
// kept as the backup.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/foundation/SingletonMonoBehaviour.h"
#include "game/save/SaveDataCodec.h"
#include "game/save/SaveDataGlobal.h"

namespace game {

class SaveDataManager : public SingletonMonoBehaviour<SaveDataManager> {
public:
    static constexpr int EncryptPasswordCount = SaveDataCodec::EncryptPasswordCount;
    static constexpr std::string_view PasswordChars = SaveDataCodec::PasswordChars;
    static constexpr int PasswordCharsLength = SaveDataCodec::PasswordCharsLength;
    static constexpr std::string_view SavePathExtension = ".nyan";
    static constexpr std::string_view SavePathExtensionAddBackup = "_backup";
    static constexpr std::string_view SavePathTempSuffix = "_temp";
    static constexpr bool EnableEncrypt = true;
    // The AES key text: the setting save_key of the current engine. Never logged.
    static const std::string& EncryptKey();

    // Set when the manager is created (one client's data directory).
    std::string SavePathGlobal;
    std::string SavePathGlobal_BK;

    // The live record, or null when there is no manager.
    static SaveDataGlobal* GetCurrentSaveData();
    SaveDataGlobal* GetSaveData() { return &_currentSaveData; }
    // Saves the live record when there is a manager.
    static void ExecSave();

    // True when the new file was moved into place. On false the main file and the backup
    // are as they were.
    bool ExecGlobalSave();
    // One file's record; none when the file is missing or gives no record.
    std::optional<SaveDataGlobal> ExecGloalLoad(const std::string& path);
    bool IsExistsBackup() const;

    // A new IV text each call.
    static bool EncryptAesBase64(const std::string& json, std::string& iv, std::string& base64);
    // json is none when anything fails.
    static void DecryptAesBase64(const std::string& base64, const std::string& iv, std::optional<std::string>& json);
    static bool EncryptAes(const std::string& src, std::string& iv, std::string& dst);
    static bool DecryptAes(const std::string& src, const std::string& iv, std::string& dst);
    static std::string CreatePassword(int count);

    // The points of a save after which a test may stop it, as a crash there would.
    enum class eSaveStep { WroteTemp, ReadBack, MovedMainToBackup, MovedTempToMain };
    // Called after each step; returning false ends the save there (it reports false).
    using SaveStepHook = std::function<bool(eSaveStep)>;
    static void SetSaveStepHook(SaveStepHook hook);

    void Awake() override;

private:
    SaveDataGlobal _currentSaveData;
};

}  // namespace game

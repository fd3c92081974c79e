#include "game/save/SaveDataManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "common/Log.h"
#include "engine/core/Application.h"

namespace game {

namespace {

// One hook per thread: it affects only saves run on the thread that set it.
thread_local SaveDataManager::SaveStepHook t_saveStepHook;

// Without a hook every step goes on.
bool Continue(SaveDataManager::eSaveStep step) { return !t_saveStepHook || t_saveStepHook(step); }

bool Exists(const std::string& path)
{
    struct stat st {};
    // lstat does not follow links, so a symbolic link counts as existing even when its target is
    // gone.
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

const std::string& SaveDataManager::EncryptKey() { return Engine::Current().Settings().Get(common::setting::save_key); }

void SaveDataManager::SetSaveStepHook(SaveStepHook hook) { t_saveStepHook = std::move(hook); }

SaveDataGlobal* SaveDataManager::GetCurrentSaveData()
{
    SaveDataManager* m = Instance();
    // The pointer leads to the manager's own member, so it must not be kept beyond the manager's
    // life.
    return m ? m->GetSaveData() : nullptr;
}

void SaveDataManager::ExecSave()
{
    if (SaveDataManager* m = Instance()) m->ExecGlobalSave();
}

void SaveDataManager::Awake()
{
    SingletonMonoBehaviour::Awake();
    // An object that is not the registered instance stops here with empty paths, which makes its
    // ExecGlobalSave return false at once.
    if (static_cast<Component*>(Instance()) != this) return;
    if (!SaveDataCodec::IsValidKey(EncryptKey())) common::Log::Error("save_key must be 32 bytes; the save file cannot be read or written");
    const std::string base = Application::PersistentDataPath() + "/pomtaro" + std::string(SavePathExtension);
    SavePathGlobal = base;
    SavePathGlobal_BK = base + std::string(SavePathExtensionAddBackup);

    std::optional<SaveDataGlobal> loaded = ExecGloalLoad(SavePathGlobal);
    // This also covers a save cut off between its two renames, when the main name is empty and the
    // backup holds the previous record.
    if (!loaded && IsExistsBackup()) {
        common::Log::Warning("savedata file unreadable, using the backup");
        loaded = ExecGloalLoad(SavePathGlobal_BK);
    }
    // With neither file usable, as on a first start, the game begins with the default record.
    _currentSaveData = loaded ? std::move(*loaded) : SaveDataGlobal();
}

bool SaveDataManager::IsExistsBackup() const { return !SavePathGlobal_BK.empty() && Exists(SavePathGlobal_BK); }

std::optional<SaveDataGlobal> SaveDataManager::ExecGloalLoad(const std::string& path)
{
    std::string bytes;
    // A missing file is normal on a first start and stays silent; the other failures are logged,
    // but the caller gets none in each case.
    switch (SaveDataCodec::ReadFile(path, bytes)) {
    case SaveDataCodec::ReadResult::Ok: break;
    case SaveDataCodec::ReadResult::Missing: return std::nullopt;
    case SaveDataCodec::ReadResult::TooLarge: common::Log::Warning("savedata file too large"); return std::nullopt;
    case SaveDataCodec::ReadResult::Error: common::Log::Warning("savedata file cannot be read"); return std::nullopt;
    }
    std::optional<std::string> json = SaveDataCodec::DecodeFile(bytes, EnableEncrypt, EncryptKey());
    if (!json) return std::nullopt;
    return SaveDataGlobal::FromJson(*json);
}

bool SaveDataManager::ExecGlobalSave()
{
    if (SavePathGlobal.empty()) return false;  // not awake
    // Taken once, so that the read-back below is compared with exactly the text that was written.
    const std::string json = _currentSaveData.ToJson();
    const std::string temp = SavePathGlobal + std::string(SavePathTempSuffix);

    std::optional<std::string> file;
    if (EnableEncrypt) {
        std::string iv, base64;
        if (EncryptAesBase64(json, iv, base64)) file = SaveDataCodec::WriteEncryptedLayout({iv, base64});
    } else {
        file = SaveDataCodec::WritePlainLayout(json);
    }
    if (!file) {
        common::Log::Error("savedata cannot be encrypted");
        return false;
    }
    if (!SaveDataCodec::WriteFileDurably(temp, *file)) {
        common::Log::Error(std::string("temp savedata file cannot be written: ") + std::strerror(errno));
        return false;
    }
    if (!Continue(eSaveStep::WroteTemp)) return false;

    // Loads the temporary file the way Awake would, so a file that could not be loaded again never
    // replaces the good one. Main and backup are still untouched here.
    std::optional<SaveDataGlobal> back = ExecGloalLoad(temp);
    if (!back || back->ToJson() != json) {
        common::Log::Error("temp savedata file not found");
        return false;
    }
    if (!Continue(eSaveStep::ReadBack)) return false;

    // Renaming over the backup replaces it in one step, so a complete copy is always under
    // one of the names; and when there is no main file the backup is the last good copy and stays.
    if (Exists(SavePathGlobal)) {
        if (std::rename(SavePathGlobal.c_str(), SavePathGlobal_BK.c_str()) != 0) {
            common::Log::Error(std::string("savedata file cannot be moved to the backup: ") + std::strerror(errno));
            return false;
        }
    }
    if (!Continue(eSaveStep::MovedMainToBackup)) return false;
    // Until this rename succeeds, the previous record is found only under the backup name if there
    // was a main file.
    if (std::rename(temp.c_str(), SavePathGlobal.c_str()) != 0) {
        common::Log::Error(std::string("temp savedata file cannot be moved into place: ") + std::strerror(errno));
        return false;
    }
    // Only a warning, since the new file already has its final name; what is uncertain is whether
    // the renames would survive a power cut.
    if (!SaveDataCodec::SyncDirectoryOf(SavePathGlobal)) common::Log::Warning("savedata directory cannot be synced");
    if (!Continue(eSaveStep::MovedTempToMain)) return false;
    return true;
}

bool SaveDataManager::EncryptAesBase64(const std::string& json, std::string& iv, std::string& base64)
{
    // A fresh IV makes the same record encrypt differently on each save. It is stored in the file
    // beside the ciphertext, because decryption needs it.
    iv = CreatePassword(EncryptPasswordCount);
    auto out = SaveDataCodec::EncryptAesBase64(EncryptKey(), json, iv);
    if (!out) return false;
    base64 = std::move(*out);
    return true;
}

void SaveDataManager::DecryptAesBase64(const std::string& base64, const std::string& iv, std::optional<std::string>& json)
{
    json = SaveDataCodec::DecryptAesBase64(EncryptKey(), base64, iv);
}

bool SaveDataManager::EncryptAes(const std::string& src, std::string& iv, std::string& dst)
{
    iv = CreatePassword(EncryptPasswordCount);
    return SaveDataCodec::EncryptAes(EncryptKey(), iv, src, dst);
}

bool SaveDataManager::DecryptAes(const std::string& src, const std::string& iv, std::string& dst)
{
    return SaveDataCodec::DecryptAes(EncryptKey(), iv, src, dst);
}

std::string SaveDataManager::CreatePassword(int count)
{
    return SaveDataCodec::CreatePassword(count, Engine::Current().GetRandom());
}

}  // namespace game

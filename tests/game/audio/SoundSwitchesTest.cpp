/*
 * Checks that ReadSoundSwitches finds a record once both an engine and a save manager exist, and
 * then reports each switch as the record has it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "game/audio/SoundSwitches.h"
#include "game/save/SaveDataManager.h"

using namespace game;

TEST(SoundSwitches, FollowTheSavedRecord)
{
    EXPECT_FALSE(ReadSoundSwitches().hasRecord);  // no engine
    // The process id keeps test processes running side by side out of each other's save data.
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("switches-" + std::to_string(getpid()));
    EngineOptions options;
    options.dataDir = dir.string();
    Engine engine(std::move(options));
    EXPECT_FALSE(ReadSoundSwitches().hasRecord);  // no save manager
    GameObject::Create("SaveDataManager")->AddComponent<SaveDataManager>();
    SaveDataManager::GetCurrentSaveData()->isPlayBGM = false;
    const SoundSwitches s = ReadSoundSwitches();
    EXPECT_TRUE(s.hasRecord);
    EXPECT_TRUE(s.isPlaySE);
    EXPECT_FALSE(s.isPlayBGM);
    std::filesystem::remove_all(dir);
}

#include "game/share/PostManager.h"

#include <filesystem>

#include "common/Log.h"
#include "engine/core/Application.h"
#include "engine/platform/ShareBackend.h"
#include "engine/render/ScreenCapture.h"
#include "game/foundation/RoomPlace.h"

namespace game {

const std::string PostManager::t_tag =
    "いつでも遊べる、いつまでも遊べる。\nかわいいポムタロウ達が繰り広げるオンラインシューティング！\n #ポムタロウオンライン "
    "プレイ中！\n皆も一緒ににゃんにゃんしよ♪\n\nDL＆起動はこちらから↓\n";

std::string PostManager::AppURL()
{
    PostManager* m = Instance();
    return m ? m->_appURL : std::string();
}

std::string PostManager::LoginShareText() { return t_tag + AppURL(); }

std::string PostManager::GameShareText(int rank, int killCount)
{
    std::string header;
    if (killCount > 0)
        header = std::to_string(rank) + "位 ";
    else
        header = "チャンネル " + std::to_string(RoomPlace::t_channel) + "\nルーム名" +
                 RoomPlace::RemoveHash(RoomPlace::t_roomName) + "\n\n";
    return header + std::to_string(killCount) + "KILLでゲームオーバー。\n" + t_tag + AppURL();
}

void PostManager::Start()
{
    _shareImagePath = Application::PersistentDataPath() + "/temp_share.png";
    // With an error code, a failed lookup does not throw; it counts as a missing file, and the
    // card is drawn if a source is set.
    std::error_code ec;
    // Written once; a card already there is never rewritten.
    if (std::filesystem::exists(_shareImagePath, ec) || !_cardTextures) return;
    if (!ScreenCapture::WritePng(_shareImagePath, _cardWidth, _cardHeight, _cardTextures()))
        common::Log::Warning("share card could not be written");
}

void PostManager::PostLoginShare()
{
    PostManager* m = Instance();
    if (!m) return;
    engine::ShareBackend::Post(LoginShareText(), m->_shareImagePath);
}

void PostManager::PostGameShare(int rank, int killCount, const std::string& imagePath)
{
    if (!Instance()) return;
    engine::ShareBackend::Post(GameShareText(rank, killCount), imagePath);
}

}  // namespace game

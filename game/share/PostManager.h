#pragma once
// Share posts: the login screen's invitation with the share card, and the game-over result
// with the screenshot taken when the panel opened, handed to the phone's share sheet.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/foundation/SingletonMonoBehaviour.h"

namespace game {

class PostManager : public SingletonMonoBehaviour<PostManager> {
public:
    static const std::string t_tag;
    // Template setting: the share card as RGBA rows (top first), drawn only when its file
    // is not there yet.
    std::function<std::vector<uint8_t>()> _cardTextures;
    int _cardWidth = 0;
    int _cardHeight = 0;
    std::string _shareImagePath;
    // Template setting: the app's page that both posts link to.
    std::string _appURL;

    static void PostLoginShare();
    static void PostGameShare(int rank, int killCount, const std::string& imagePath);

    static std::string LoginShareText();
    // The header names the place for a kill count above 0, else the channel and room.
    static std::string GameShareText(int rank, int killCount);

    void Start() override;

private:
    static std::string AppURL();
};

}  // namespace game

// The share-post manager with its card picture, and the ads manager with the game's own
// advertising panel (where the banner would be: the bottom right).
#include "game/assets/ShareCard.h"
#include "game/assets/UiSprites.h"
#include "game/scenes/ShareAdsData.h"
#include "game/share/AdMobManager.h"
#include "game/share/PostManager.h"
#include "game/ui/SceneUi.h"
#include "game/web/NetworkManager.h"

namespace game {

void AddPostManager()
{
    GameObject::Create("PostManager")->AddComponentWith<PostManager>([](PostManager& p) {
        p._cardTextures = ShareCard::Paint;
        p._cardWidth = ShareCard::kWidth;
        p._cardHeight = ShareCard::kHeight;
        p._appURL = NetworkManager::GetAppURL();
    });
}

void AddAdMobManager(Transform* canvas)
{
    if (!canvas) {
        GameObject::Create("AdMobManager")->AddComponentWith<AdMobManager>([](AdMobManager& a) { a._showBannerOnStart = false; });
        return;
    }
    // The banner's size and place: the player follows the author from here.
    Button* own = SceneUi::CreateButton("CustomAd", canvas, {1, 0}, {-6, 6}, {468, 70}, "", {1, 0.62f, 0.35f, 1});
    own->GetComponent<Image>()->sprite = UiSprites::RoundedFrame(12, 3);
    if (auto* label = own->GetGameObject()->GetComponentInChildren<engine::Text>()) {
        label->text = "最新情報は作者のTwitterで！";
        label->fontSize = 28;
    }
    own->onClick.AddListener([] { NetworkManager::ShowTwitter(); });
    own->GetGameObject()->SetActive(false);
    GameObject::Create("AdMobManager")->AddComponentWith<AdMobManager>([&](AdMobManager& a) {
        a.customAdCanvas = own->GetGameObject();
    });
}

}  // namespace game

#pragma once
// Drives the advertising SDK: a banner at the bottom right of the screen (now and then the
// game's own advertising panel in its place) and a full-screen interstitial that the battle
// shows now and then on continue. The ad unit ids and the test device are settings.
#include <string>

#include "engine/platform/AdsBackend.h"
#include "game/foundation/SingletonMonoBehaviour.h"

namespace common {
struct WebCall;
}  // namespace common

namespace game {

class AdMobManager : public SingletonMonoBehaviour<AdMobManager> {
public:
    // How often the own panel takes the banner's place.
    static constexpr float t_customAdRate = 0.25f;

    // Settings: ad unit ids (ad_banner_id, ad_interstitial_id); the iOS ones are kept for
    // that build and read by nothing here.
    std::string Android_Banner;
    std::string Android_Interstitial;
    std::string ios_Banner;
    std::string ios_Interstitial;
    // The game's own advertising panel, may be absent.
    Ref<GameObject> customAdCanvas;
    // Whether the scene starts with the banner (the battle keeps it hidden and only shows
    // interstitials).
    bool _showBannerOnStart = true;
    // Whether the SDK holds a banner view and an interstitial made by this manager.
    bool banner = false;
    bool interstitial = false;
    engine::AdsBackend::Request request;
    bool is_close_interstitial = false;

    static void ShowBanner(bool show);
    static void OpenInterstitial();
    void RequestBanner();
    void RequestInterstitial();
    void HandleAdClosed();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // A request for the ad whose own picture the web API serves at picture's path.
    engine::AdsBackend::Request NewRequest(const common::WebCall& picture) const;
    engine::AdsBackend* _ads = nullptr;
};

}  // namespace game

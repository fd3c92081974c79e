#pragma once
// The advertising SDK's part: a banner at the bottom right of the screen and a full-screen
// interstitial that tells when the player closed it. Loads never block the game.
//
// On the desktop the ads are the house's own: pictures the web API serves (the ones its
// operators put in its data directory), fetched after a short delay; without one, a picture
// the program draws. Both can be closed. Headless clients record the calls; their ads load
// at once and an interstitial stays shown until a test closes it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

class Engine;

class AdsBackend : public Subsystem {
public:
    // A request carries the developers' test device (setting ad_test_device_id).
    struct Request {
        std::string testDeviceId;
        // Where a backend without an ad network fetches its own picture (PNG); the game
        // knows its web API's addresses, the engine does not.
        std::string pictureUrl;
    };

    virtual void LoadBanner(const std::string& unitId, const Request& request) = 0;
    virtual bool IsBannerLoaded() const = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;

    virtual void LoadInterstitial(const std::string& unitId, const Request& request) = 0;
    virtual bool IsInterstitialLoaded() const = 0;
    // Shows a loaded interstitial; onInterstitialClosed runs when the player closes it.
    virtual void ShowInterstitial() = 0;
    virtual void DestroyInterstitial() = 0;
    std::function<void()> onInterstitialClosed;

    // The current engine's, or none.
    static AdsBackend* Current();
};

class NullAdsBackend final : public AdsBackend {
public:
    void LoadBanner(const std::string& unitId, const Request&) override;
    bool IsBannerLoaded() const override { return _bannerLoaded; }
    void ShowBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;
    void LoadInterstitial(const std::string& unitId, const Request&) override;
    bool IsInterstitialLoaded() const override { return _interstitialLoaded; }
    void ShowInterstitial() override;
    void DestroyInterstitial() override;

    // What was asked, in order ("LoadBanner test-banner", "ShowInterstitial", ...).
    const std::vector<std::string>& Calls() const { return _calls; }
    bool BannerShown() const { return _bannerShown; }
    bool InterstitialShown() const { return _interstitialShown; }
    // The player closes the interstitial.
    void CloseInterstitial();

private:
    std::vector<std::string> _calls;
    bool _bannerLoaded = false, _bannerShown = false;
    bool _interstitialLoaded = false, _interstitialShown = false;
};

// The desktop banner lies over the screens (canvas order 0) and the chat panel (5), under
// the popups (10 and up): a popup's corner is never hidden behind an advertisement.
inline constexpr int kDesktopBannerSortingOrder = 8;

class DesktopAdsBackend final : public AdsBackend {
public:
    // Seconds between a load and its request, so that ads never compete with start-up.
    static constexpr float kLoadDelay = 1.5f;

    explicit DesktopAdsBackend(Engine& engine);
    ~DesktopAdsBackend() override;

    void LoadBanner(const std::string& unitId, const Request& request) override;
    bool IsBannerLoaded() const override;
    void ShowBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;
    void LoadInterstitial(const std::string& unitId, const Request& request) override;
    bool IsInterstitialLoaded() const override;
    void ShowInterstitial() override;
    void DestroyInterstitial() override;

    void BeginFrame() override;

    // Whether the ad on screen shows a picture from the web API (false: the built-in one).
    bool BannerFromServer() const;
    bool InterstitialShown() const;
    // The player's close buttons.
    void CloseBanner();
    void CloseInterstitial();

private:
    struct Ad;
    Engine& _engine;
    std::unique_ptr<Ad> _banner, _interstitial;
};

}  // namespace engine

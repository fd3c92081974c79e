#include "game/share/AdMobManager.h"

#include "common/WebApi.h"

namespace game {

engine::AdsBackend::Request AdMobManager::NewRequest(const common::WebCall& picture) const
{
    const common::Settings& settings = GetGameObject()->GetEngine().Settings();
    return {settings.Get(common::setting::ad_test_device_id), settings.Get(common::setting::webapi_url) + picture.path};
}

void AdMobManager::Awake()
{
    SingletonMonoBehaviour<AdMobManager>::Awake();
    if (IsDestroyPending()) return;
    const common::Settings& settings = GetGameObject()->GetEngine().Settings();
    if (Android_Banner.empty()) Android_Banner = settings.Get(common::setting::ad_banner_id);
    if (Android_Interstitial.empty()) Android_Interstitial = settings.Get(common::setting::ad_interstitial_id);
    _ads = engine::AdsBackend::Current();
    RequestInterstitial();
    RequestBanner();
}

void AdMobManager::Start()
{
    if (_showBannerOnStart) ShowBanner(true);
}

// A manager that is not the current instance must leave the banner and the callback alone, as they
// belong to the live one.
void AdMobManager::OnDestroy()
{
    // The SDK's views outlive the scene: the next scene starts without this banner.
    if (!_ads || Instance() != this) return;
    if (banner) _ads->HideBanner();
    _ads->onInterstitialClosed = nullptr;
}

void AdMobManager::RequestInterstitial()
{
    if (!_ads) return;
    if (is_close_interstitial) _ads->DestroyInterstitial();
    request = NewRequest(common::web_call::HouseAdInterstitial);
    _ads->LoadInterstitial(Android_Interstitial, request);
    interstitial = true;
    Ref<AdMobManager> self(this);
    _ads->onInterstitialClosed = [self] {
        if (AdMobManager* m = self.Get()) m->HandleAdClosed();
    };
    is_close_interstitial = false;
}

void AdMobManager::RequestBanner()
{
    if (!_ads) return;
    _ads->LoadBanner(Android_Banner, NewRequest(common::web_call::HouseAdBanner));
    banner = true;
}

void AdMobManager::ShowBanner(bool show)
{
    AdMobManager* m = Instance();
    if (!m || !m->_ads || !m->banner) return;
    GameObject* own = m->customAdCanvas.Get();
    if (!show) {
        m->_ads->HideBanner();
        if (own) own->SetActive(false);
        return;
    }
    // A draw of 0.2 is below 0.25 and picks the own panel; 0.25 itself picks the banner.
    if (own && m->GetGameObject()->GetEngine().GetRandom().Value() < t_customAdRate) {
        own->SetActive(true);
        m->_ads->HideBanner();
        return;
    }
    m->_ads->ShowBanner();
}

void AdMobManager::OpenInterstitial()
{
    AdMobManager* m = Instance();
    if (!m || !m->_ads || !m->interstitial || !m->_ads->IsInterstitialLoaded()) return;
    m->_ads->ShowInterstitial();
}

void AdMobManager::HandleAdClosed()
{
    is_close_interstitial = true;
    RequestInterstitial();
}

}  // namespace game

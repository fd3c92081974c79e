#include "game/ui/RankBadge.h"

#include "common/MilitaryRanks.h"
#include "engine/core/Registry.h"
#include "engine/ui/RectTransform.h"
#include "game/assets/BadgeSprites.h"
#include "game/foundation/Common.h"

namespace game {

namespace {

// The glitter is laid out for a badge of this size and scaled to the one shown.
constexpr float kGlitterLayoutSize = 100;

}  // namespace

const std::array<uint32_t, RankBadge::t_rankCount> RankBadge::t_rankPoints = common::kMilitaryRankKills;

RankBadge::BadgeType RankBadge::GetRankFromPoint(uint32_t point, int16_t rate)
{
    return static_cast<BadgeType>(common::MilitaryRank(point, rate));
}

std::string RankBadge::GetRankString(uint32_t point, int16_t rate) { return GetRankString(GetRankFromPoint(point, rate)); }

std::string RankBadge::GetRankString(BadgeType rank) { return common::MilitaryRankName(static_cast<int>(rank)); }

TextGradation::eGradationType RankBadge::GetGradationTypeFromRate(int16_t rate)
{
    using G = TextGradation::eGradationType;
    // Checked from the highest limit down, so the first match wins: 1850 fails 1900 and gets
    // Copper. Anything below 1600 is White.
    if (rate >= 2100) return G::Parple;
    if (rate >= 2000) return G::Gold;
    if (rate >= 1900) return G::Silver;
    if (rate >= 1800) return G::Copper;
    if (rate >= 1700) return G::Red;
    if (rate >= 1600) return G::Blue;
    return G::White;
}

void RankBadge::Awake()
{
    // The glitter stays hidden until SetBadge finds the highest rank.
    if (GameObject* p = _particle.Get()) p->SetActive(false);
}

void RankBadge::SetBadge(uint32_t point, int16_t rate)
{
    // Anchors at the parent's corners with zero offsets make the badge fill its parent, whatever
    // size the template had.
    if (auto* rt = GetComponent<RectTransform>()) {
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
    }
    Image* image = _badgeImage.Get();
    // Without an image or sprites the shown rank and the glitter keep their previous state.
    if (!image || _badgeSprites.empty()) return;
    const BadgeType rank = GetRankFromPoint(point, rate);
    const int i = static_cast<int>(rank);
    if (Common::CheckArray(&_badgeSprites, i)) image->sprite = _badgeSprites[static_cast<size_t>(i)];
    _shownRank = rank;
    // Set on each call in both directions, so a reused badge loses its glitter when the new rank
    // is lower.
    if (GameObject* p = _particle.Get()) p->SetActive(rank == BadgeType::Gold04);
}

void RankBadge::LateUpdate()
{
    GameObject* p = _particle.Get();
    auto* rt = GetComponent<RectTransform>();
    if (!p || !rt || !p->ActiveSelf()) return;
    const Vector2 size = rt->Size();
    // The shorter side decides, so the glitter fits a badge that is not square: 50 by 80 gives
    // 0.5.
    const float k = std::min(size.x, size.y) / kGlitterLayoutSize;
    // A rect that has no size yet would scale the glitter to nothing, so the last scale is kept.
    if (k > 0) p->GetTransform()->SetLocalScale({k, k, 1});
}

RankBadge* RankBadge::Create(Transform* parent, const std::function<void(GameObject*)>& addSparkles)
{
    GameObject* go = GameObject::Create("RankBadge", parent);
    go->AddComponent<RectTransform>()->SetSizeDelta({kGlitterLayoutSize, kGlitterLayoutSize});
    auto* image = go->AddComponent<Image>();
    image->preserveAspect = true;
    image->raycastTarget = false;
    // The glitter's own frame, of the layout size, in the badge's middle.
    GameObject* glitter = GameObject::Create("Glitter", go->GetTransform());
    auto* frame = glitter->AddComponent<RectTransform>();
    frame->SetSizeDelta({kGlitterLayoutSize, kGlitterLayoutSize});
    if (addSparkles) {
        GameObject* sparkles = GameObject::Create("Sparkles", glitter->GetTransform());
        sparkles->AddComponent<RectTransform>()->Stretch();
        addSparkles(sparkles);
    }
    return go->AddComponentWith<RankBadge>([&](RankBadge& b) {
        b._badgeSprites = BadgeSprites::All();
        b._badgeImage = image;
        b._particle = glitter;
    });
}

RankBadge* RankBadge::CreateAt(Transform* parent, uint32_t point, int16_t rate)
{
    if (!parent) return nullptr;
    // One badge per place: a later call shows the new numbers on the same badge.
    RankBadge* badge = nullptr;
    // A badge waiting to be destroyed is passed over, since the new numbers would vanish with it.
    // If several are left, the last child wins.
    for (Transform* child : parent->Children())
        if (auto* b = child->GetGameObject()->GetComponent<RankBadge>(); b && !child->GetGameObject()->IsDestroyPending()) badge = b;
    if (!badge) {
        GameObject* go = ObjectTemplates::Instantiate("RankBadge", parent);
        if (!go) return nullptr;
        Common::SetParent2D(go->GetTransform(), parent, false);
        badge = go->GetComponent<RankBadge>();
        if (!badge) return nullptr;
    }
    badge->SetBadge(point, rate);
    return badge;
}

}  // namespace game

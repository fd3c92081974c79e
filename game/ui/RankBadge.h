#pragma once
// The military rank a player holds by kill count (and, at the top, rating), its badge
// picture and the name colours by rating. The badge template "RankBadge" shows one of the
// 21 pictures, with glitter for the highest rank.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/MilitaryRanks.h"
#include "engine/ui/Image.h"
#include "game/GameBase.h"
#include "game/ui/TextGradation.h"

namespace game {

class RankBadge : public Component {
public:
    enum class BadgeType {
        Iron00 = 0, Iron01, Iron02, Iron03, Iron04, Iron05, Iron06, Iron07,
        Blonze00, Blonze01, Blonze02, Blonze03,
        Silver00, Silver01, Silver02, Silver03,
        Gold00, Gold01, Gold02, Gold03, Gold04,
        MAX,
    };
    static constexpr int t_rankCount = static_cast<int>(BadgeType::MAX);
    static_assert(t_rankCount == common::kMilitaryRankCount);

    // The lowest kill count of each rank; the last two are equal, the rating tells them apart.
    static const std::array<uint32_t, t_rankCount> t_rankPoints;
    static constexpr int16_t t_masterRate = common::kMasterRate;

    static BadgeType GetRankFromPoint(uint32_t point, int16_t rate);
    static std::string GetRankString(uint32_t point, int16_t rate);
    // "駆け出し兵" for anything outside the table.
    static std::string GetRankString(BadgeType rank);
    static TextGradation::eGradationType GetGradationTypeFromRate(int16_t rate);

    // Template settings: pictures by rank, the image and the glitter shown for Gold04.
    std::vector<SpriteRef> _badgeSprites;
    Ref<Image> _badgeImage;
    Ref<GameObject> _particle;

    void SetBadge(uint32_t point, int16_t rate);
    BadgeType GetShownRank() const { return _shownRank; }

    void Awake() override;
    void LateUpdate() override;

    // The template "RankBadge"; addSparkles makes the glitter's sparkles on the object it
    // is given (they are the battle effects' own).
    static RankBadge* Create(Transform* parent, const std::function<void(GameObject*)>& addSparkles = {});
    // The badge template under parent (fitted to it) showing these numbers; none without
    // a parent or template.
    static RankBadge* CreateAt(Transform* parent, uint32_t point, int16_t rate);

private:
    BadgeType _shownRank = BadgeType::MAX;
};

}  // namespace game

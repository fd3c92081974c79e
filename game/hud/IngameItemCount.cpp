#include "game/hud/IngameItemCount.h"

#include <string>


namespace game {

using Item = ItemType;

void IngameItemCount::ShowEx(Item type)
{
    if (!_imageExItem) return;
    // Turns the item type into an icon index counted from ExAttackRocket, which relies on the
    // special weapons standing in the same order in both enums. Types before the rocket give a
    // negative index and types past the last weapon give 6 or more; both hide the icon.
    const int i = static_cast<int>(type) - static_cast<int>(Item::ExAttackRocket);
    if (i < 0 || i >= static_cast<int>(eExItem::Max)) {
        _imageExItem->GetGameObject()->SetActive(false);
        return;
    }
    if (i < static_cast<int>(_exItemSprites.size())) _imageExItem->sprite = _exItemSprites[static_cast<size_t>(i)];
    if (!_imageExItem->GetGameObject()->ActiveSelf()) _imageExItem->GetGameObject()->SetActive(true);
}

void IngameItemCount::Update()
{
    const std::optional<Holding> me = _readMyTank ? _readMyTank() : std::nullopt;
    if (!me) return;
    const std::pair<Ref<engine::Text>*, Item> counters[] = {
        {&_textLifeUp, Item::LifeUp},
        {&_textLifeChargeUp, Item::LifeChargeUp},
        {&_textMoveSpeedUp, Item::MoveSpeedUp},
        {&_textAttackPowerUp, Item::AttackPowerUp},
        {&_textAttackCountUp, Item::AttackCountUp},
        {&_textAttackChargeUp, Item::AttackChargeUp},
        {&_textTurboTimeUp, Item::TurboTimeUp},
        {&_textTurboChargeUp, Item::TurboChargeUp},
    };
    for (const auto& [text, type] : counters)
        if (*text) (*text)->text = "x" + std::to_string(me->counts[static_cast<size_t>(type)]);
    ShowEx(me->exItem);
}

}  // namespace game

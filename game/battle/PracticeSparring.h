#pragma once
// Sparring partners for a battle on one device: tanks of the other cats that circle the
// open ground round the arena's middle, hop now and then and fire at each other, or at the
// local tank once it has left the safe zone. Each plays the part of a remote
// owner on this device, feeding its tank what that owner would broadcast.
#include <cstdint>
#include <vector>

#include "game/GameBase.h"

namespace game {

class Player;

class PracticeSparring : public Component {
public:
    // Cats in order of the player numbers 2, 3, ...; the local tank is number 1.
    std::vector<int16_t> _characters{1, 2, 3, 4};
    float _firstFireDelay = 1.0f;  // seconds before the first shots

    void Start() override;
    void Update() override;

    // The numbers given to sparring tanks start above the local member's.
    static constexpr int16_t t_firstNumber = 2;

private:
    struct Partner {
        Ref<Player> tank;
        float radius, speed, phase;  // a circle around the arena's middle, starting in front of the spawn
        float nextSend = 0, nextFire = 0, nextJump = 0;
        int16_t shotCount = 0;
    };
    std::vector<Partner> _partners;
};

}  // namespace game

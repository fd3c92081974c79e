#pragma once
// Shows one character's face picture in an image (lobby, chat lines, player rows).
#include <cstdint>
#include <vector>

#include "engine/ui/Image.h"
#include "game/GameBase.h"

namespace game {

class FaceImage : public Component {
public:
    // Indexed by character type (template setting).
    std::vector<SpriteRef> _sprites;
    Ref<Image> _image;

    // Nothing changes for a type without a picture.
    void SetSprite(int16_t type);
    void SetImageColor(Color color);

    // The template "FaceImage": the five cats' faces on an image that fills its parent.
    static FaceImage* Create(Transform* parent);
};

}  // namespace game

/*
 * Swaps the sprite and colour of an image by character type, and builds the object that holds
 * both.
 */
#include "game/ui/FaceImage.h"

#include "engine/ui/RectTransform.h"
#include "game/assets/FaceSprites.h"
#include "game/foundation/Common.h"

namespace game {

// The range check comes before the indexing, so a negative or too large type keeps the current
// face.
void FaceImage::SetSprite(int16_t type)
{
    if (Image* image = _image.Get(); image && Common::CheckArray(&_sprites, type)) image->sprite = _sprites[type];
}

void FaceImage::SetImageColor(Color color)
{
    if (Image* image = _image.Get()) image->color = color;
}

FaceImage* FaceImage::Create(Transform* parent)
{
    GameObject* go = GameObject::Create("FaceImage", parent);
    go->AddComponent<RectTransform>()->Stretch();
    auto* image = go->AddComponent<Image>();
    image->preserveAspect = true;
    // Lets pushes pass through to whatever lies under the face.
    image->raycastTarget = false;
    return go->AddComponentWith<FaceImage>([&](FaceImage& f) {
        f._sprites = FaceSprites::All();
        f._image = image;
        // Has to follow the two assignments above, since without sprites or image it would do
        // nothing.
        f.SetSprite(0);
    });
}

}  // namespace game

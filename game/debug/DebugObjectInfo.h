#pragma once
// A label that follows an object on screen: one coloured line per named value.
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/GameBase.h"

namespace game {

struct DebugObjectInfoParam {
    std::string _paramName;
    std::string _param;
    std::string _color;
};

class DebugObjectInfo : public Component {
public:
    // Object template of one line.
    std::string _textPrefab = "DebugObjectInfoText";
    Ref<GameObject> _target;
    std::vector<Ref<engine::Text>> _listText;

    // Sets the line of paramName (adding it the first time) to "paramName : param" in color.
    void AddText(GameObject* target, const std::string& paramName, const std::string& param, const std::string& color);

    void Update() override;
};

}  // namespace game

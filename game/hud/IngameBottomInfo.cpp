/*
 * Keeps the lines in a fixed array and rebuilds the whole text from it at each new message, with
 * no work per frame. AddInfo is ignored without an instance; otherwise PushInfo shifts the
 * entries, writes slot 0 and calls UpdateInfo.
 */
#include "game/hud/IngameBottomInfo.h"

namespace game {

void IngameBottomInfo::IngameBottomInfoData::SetData(eInfoType type, const std::string& str)
{
    Type = type;
    String = str;
}

void IngameBottomInfo::IngameBottomInfoData::SetData(const IngameBottomInfoData* data)
{
    if (data) SetData(data->Type, data->String);
}

void IngameBottomInfo::AddInfo(eInfoType type, const std::string& str)
{
    if (IngameBottomInfo* feed = Instance()) feed->PushInfo(type, str);
}

void IngameBottomInfo::Awake()
{
    SingletonMonoBehaviour::Awake();
    _arrInfoDatas = {};
    if (_showText) _showText->text.clear();
}

void IngameBottomInfo::PushInfo(eInfoType type, const std::string& str)
{
    // Starts at the old end so that each entry is copied before it is overwritten: 3 goes to 4,
    // then 2 to 3, and the former 4 drops out.
    for (int i = t_lineCount - 2; i >= 0; --i) _arrInfoDatas[i + 1].SetData(&_arrInfoDatas[i]);
    _arrInfoDatas[0].SetData(type, str);
    UpdateInfo();
}

void IngameBottomInfo::UpdateInfo()
{
    if (!_showText) return;
    std::string text;
    // Unused entries are empty chat lines that still give their line break, so the text keeps its
    // height while the feed fills.
    for (int i = t_lineCount - 1; i >= 0; --i) {
        const IngameBottomInfoData& d = _arrInfoDatas[i];
        switch (d.Type) {
        case eInfoType::Chat: text += d.String + "\n"; break;
        case eInfoType::Kill: text += "<color=yellow>" + d.String + "</color>\n"; break;
        case eInfoType::Info: text += "<color=green>" + d.String + "</color>\n"; break;
        case eInfoType::Warning: text += "<color=red>" + d.String + "</color>\n"; break;
        default: text += "\n"; break;
        }
    }
    _showText->text = std::move(text);
}

}  // namespace game

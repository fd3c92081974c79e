// The console's actions. Each writes its audit row before it acts (an action the audit cannot
// hold is not taken), says what it did, and answers the page it was taken from.
#include "common/Log.h"
#include "common/TimeText.h"
#include "server/webapi/api/Replies.h"
#include "server/webapi/api/ops/OpsConsole.h"

namespace server::webapi::ops {

namespace {

// "yyyy-MM-ddTHH:mm" as a browser's date-time field sends it, or "yyyy-MM-dd HH:mm[:ss]".
std::optional<int64_t> ParseUntil(std::string text)
{
    if (text.size() > 10 && text[10] == 'T') text[10] = ' ';
    if (text.size() == 16) text += ":00";
    return common::ParseLocalTime(text);
}

const std::string& Field(const Form& form, const char* name)
{
    static const std::string kNone;
    const std::string* value = form.Find(name);
    return value ? *value : kNone;
}

}  // namespace

std::string OpsConsole::Ban(Visit& v)
{
    const std::string& id = Field(v.form, "id");
    const auto until = ParseUntil(Field(v.form, "until"));
    UserRecord target;
    if (!until || *until <= v.now) Refused(v, "BANの終了日時は未来の日時にしてください");
    else if (_store.FindUser(id, target) != StoreStatus::Ok) Refused(v, "そのIDのアカウントはありません");
    else if (Audit(v, "BAN " + id + " " + common::FormatLocalTime(*until) + " まで")) {
        // The store's revocation log takes the ban to the room and chat services, which end
        // the player's sessions there; the player's next web call is answered with the ban
        // and its end, and ends its web session.
        if (_store.SetBan(id, *until, v.op.loginId) != StoreStatus::Ok) {
            Refused(v, "BANを保存できませんでした");
        } else {
            common::Log::Info("webapi: " + v.op.loginId + " banned " + id + " from the console");
            v.notice = id + " を " + common::FormatLocalTime(*until) + " までBANしました";
        }
    }
    return PlayerPage(v, id);
}

std::string OpsConsole::Unban(Visit& v)
{
    const std::string& id = Field(v.form, "id");
    UserRecord target;
    if (_store.FindUser(id, target) != StoreStatus::Ok) Refused(v, "そのIDのアカウントはありません");
    else if (Audit(v, "BAN解除 " + id)) {
        if (_store.SetBan(id, 0, v.op.loginId) != StoreStatus::Ok) Refused(v, "BAN解除を保存できませんでした");
        else v.notice = id + " のBANを解除しました";
    }
    return PlayerPage(v, id);
}

std::string OpsConsole::GameMaster(Visit& v)
{
    const std::string& id = Field(v.form, "id");
    const std::string& on = Field(v.form, "on");
    UserRecord target;
    if (on != "0" && on != "1") Refused(v, "GMの指定が正しくありません");
    else if (_store.FindUser(id, target) != StoreStatus::Ok) Refused(v, "そのIDのアカウントはありません");
    else if (Audit(v, std::string(on == "1" ? "GMにする " : "GMをやめさせる ") + id)) {
        if (_store.SetGameMaster(id, on == "1") != StoreStatus::Ok) Refused(v, "GMの変更を保存できませんでした");
        else v.notice = id + (on == "1" ? " をGMにしました" : " をGMではなくしました");
    }
    return PlayerPage(v, id);
}

std::string OpsConsole::SetCampaign(Visit& v)
{
    std::string error;
    const auto normal = NormalizeCampaignJson(Field(v.form, "text"), error);
    if (!normal) Refused(v, "キャンペーンの形式が正しくありません: " + error);
    else if (Audit(v, "キャンペーン " + *normal)) {
        if (_store.SetText(kTextCampaign, *normal) != StoreStatus::Ok) Refused(v, "キャンペーンを保存できませんでした");
        else v.notice = "キャンペーンを保存しました";
    }
    return CampaignPage(v);
}

std::string OpsConsole::SetVersion(Visit& v)
{
    const std::string& version = Field(v.form, "version");
    if (!IsDottedVersion(version)) Refused(v, "バージョンは 1.0.9 のような数字とドットです");
    else if (Audit(v, "バージョン " + version)) {
        if (_store.SetText(kTextVersion, version) != StoreStatus::Ok) Refused(v, "バージョンを保存できませんでした");
        else v.notice = "最新バージョンを " + version + " にしました";
    }
    return VersionPage(v);
}

std::string OpsConsole::SetMaintenance(Visit& v)
{
    const std::string& on = Field(v.form, "on");
    if (on != "0" && on != "1") Refused(v, "メンテナンスの指定が正しくありません");
    else if (Audit(v, on == "1" ? "メンテナンス開始" : "メンテナンス終了")) {
        if (_store.SetText(kTextMaintenance, on) != StoreStatus::Ok) Refused(v, "メンテナンスを保存できませんでした");
        else v.notice = on == "1" ? "メンテナンスを始めました" : "メンテナンスを終えました";
    }
    return MaintenancePage(v);
}

}  // namespace server::webapi::ops

#pragma once
// Every call of the game's web API, declared once: path, method, whether it needs a
// session, the form fields with their ranges in the order the client sends them, the body
// limit and the reply. The game's NetworkManager builds its requests from this table; the
// server routes by it and checks every field against it before a handler runs.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace common {

// The reply words the game reads. A reply matches a word only when the whole body is
// that word; "ban " (a ban notice) matches anywhere.
namespace web_word {
inline constexpr const char* kOk = "ok";
inline constexpr const char* kNewAccount = "newIDcreate";
inline constexpr const char* kError = "error";
inline constexpr const char* kErrorIdPw = "error_idpw";
inline constexpr const char* kErrorDb = "error_db";
inline constexpr const char* kErrorMineData = "errorMineData";
inline constexpr const char* kErrorNoFriend = "errorNoFriend";
inline constexpr const char* kErrorBan = "errorBan";
inline constexpr const char* kErrorMaintenance = "errorMaintenance";
inline constexpr const char* kKey = "key";
inline constexpr const char* kSessionTimeout = "sessiontimeout";
inline constexpr const char* kSessionTimeoutUid = "sessiontimeoutuid";
inline constexpr const char* kMultipleLogin = "error_loginTime";
// "ban " followed by the end of the ban as local "yyyy-MM-dd HH:mm:ss".
inline constexpr const char* kBanNotice = "ban ";
}  // namespace web_word

// The form field every post carries, with the client key.
inline constexpr const char* kWebKeyField = "the_key";
// The session cookie's name; its value is 32 lower-case hex digits.
inline constexpr std::string_view kWebSessionCookie = "pomtaro_session";
inline constexpr size_t kWebSessionTokenLength = 32;
// Bodies past a call's limit are refused with "error"; this is the limit of most calls.
inline constexpr size_t kWebDefaultMaxBody = 64 * 1024;
// What one code point of a text field may take in a form: four UTF-8 bytes, each sent as %XX.
inline constexpr size_t kWebFormBytesPerChar = 12;

enum class WebMethod : uint8_t { Post, Get };

enum class WebFieldKind : uint8_t {
    Integer,    // decimal text in [min, max]; a sign only for negatives
    Text,       // UTF-8 of min..max code points without control characters
    TextLines,  // Text that may also hold line breaks and tabs
    Ascii,      // printable ASCII without blanks, min..max bytes
    LoginId,    // Ascii without ':', which separates the fields of a real-time ticket
    LocalTime,  // "yyyy-MM-dd HH:mm:ss", a real local time
    Any,        // present, any value (the handler decides)
};

struct WebField {
    const char* name;
    WebFieldKind kind;
    int64_t min = 0;
    int64_t max = 0;
    // Newer clients send it, older ones leave it out; when sent, it is checked like any other.
    bool optional = false;
};

enum class WebReply : uint8_t {
    Word,          // one reply word
    LoginWord,     // "ok" or "newIDcreate" with the session cookie, or an error word
    UserJson,      // UserData
    RankingJson,   // RankingData
    CampaignJson,  // CampaignData
    PointTable,    // PointTableData
    VersionText,   // the newest app version as dotted digits
    Ticket,        // a signed real-time ticket, or an error word
    Png,           // a PNG picture; 404 when there is none
};

struct WebCall {
    const char* path;
    WebMethod method = WebMethod::Post;
    // Posts only: the session cookie must name a live session of an account that is not banned.
    bool needsSession = true;
    std::span<const WebField> fields = {};  // after "the_key", in the order the client sends them
    bool keyLast = false;                   // "the_key" after the fields instead of first
    size_t maxBody = kWebDefaultMaxBody;
    WebReply reply = WebReply::Word;
    // The answer to a missing field or one out of its range.
    const char* invalidReply = web_word::kError;
};

// A body that holds every field at its longest, with the key and some headroom: a call whose
// fields are long takes this as its limit, so that what the fields allow always fits.
constexpr size_t FormBodyFor(std::span<const WebField> fields)
{
    size_t bytes = kWebDefaultMaxBody;
    for (const WebField& f : fields) {
        bytes += std::char_traits<char>::length(f.name) + 2;  // "&name="
        switch (f.kind) {
        case WebFieldKind::Text:
        case WebFieldKind::TextLines: bytes += static_cast<size_t>(f.max) * kWebFormBytesPerChar; break;
        case WebFieldKind::Ascii:
        case WebFieldKind::LoginId: bytes += static_cast<size_t>(f.max) * 3; break;
        case WebFieldKind::Integer: bytes += 20; break;
        case WebFieldKind::LocalTime: bytes += 19 * 3; break;
        case WebFieldKind::Any: break;  // within the headroom
        }
    }
    return bytes;
}

namespace web_call {

inline constexpr WebField kLoginFields[] = {{"userid", WebFieldKind::LoginId, 3, 16},
                                            {"password", WebFieldKind::Ascii, 3, 16}};
inline constexpr WebField kNickNameFields[] = {{"nickname", WebFieldKind::Text, 1, 16}};
inline constexpr WebField kCharaTypeFields[] = {{"chara_type", WebFieldKind::Integer, 0, 4}};
inline constexpr WebField kCharaHashFields[] = {{"chara_hash", WebFieldKind::Integer, INT32_MIN, INT32_MAX}};
inline constexpr WebField kTodohukenFields[] = {{"todouhuken", WebFieldKind::Text, 0, 16}};
inline constexpr WebField kCampaignFields[] = {{"playerid", WebFieldKind::Any},
                                               {"twitterid", WebFieldKind::Text, 1, 64}};
inline constexpr WebField kFriendFields[] = {{"friend_id", WebFieldKind::Any}};
inline constexpr WebField kBattleFields[] = {{"iswin", WebFieldKind::Integer, 0, 1},  // 0 for a win
                                             {"set_rate", WebFieldKind::Integer, 0, INT16_MAX},
                                             {"set_playerPoint", WebFieldKind::Integer, 0, UINT32_MAX}};
// A report made in a room names it and how long the reporter has been in it, so that the web
// API finds the battle it is about.
inline constexpr WebField kReportFields[] = {{"title", WebFieldKind::Text, 1, 256},
                                             {"content", WebFieldKind::TextLines, 0, 128 * 1024},
                                             {"room", WebFieldKind::Text, 1, 128, true},
                                             {"room_seconds", WebFieldKind::Integer, 0, 7 * 86400, true}};
inline constexpr WebField kBanFields[] = {{"userID", WebFieldKind::Ascii, 1, 16},
                                          {"bantime", WebFieldKind::LocalTime}};

inline constexpr WebCall Login{.path = "/Pomtaro/login.php",
                               .needsSession = false,
                               .fields = kLoginFields,
                               .keyLast = true,
                               .reply = WebReply::LoginWord,
                               .invalidReply = web_word::kErrorIdPw};
inline constexpr WebCall GetUserdata{.path = "/Pomtaro/userData.php", .reply = WebReply::UserJson};
inline constexpr WebCall UpdateNickName{.path = "/Pomtaro/updateNickName.php", .fields = kNickNameFields};
inline constexpr WebCall UpdateCharacterType{.path = "/Pomtaro/updateCharacterType.php", .fields = kCharaTypeFields};
inline constexpr WebCall UpdateCharaHash{.path = "/Pomtaro/updateCharaHash.php", .fields = kCharaHashFields};
inline constexpr WebCall UpdateTodohuken{.path = "/Pomtaro/updateTodohuken.php", .fields = kTodohukenFields};
inline constexpr WebCall SendCampaign{.path = "/Pomtaro/Campaign/sendCampaign.php", .fields = kCampaignFields};
inline constexpr WebCall Zentai{.path = "/Pomtaro/getOtherPlayer.php", .needsSession = false};
inline constexpr WebCall Friend{.path = "/Pomtaro/getFriendPlayer.php",
                                .needsSession = false,
                                .fields = kFriendFields,
                                .invalidReply = web_word::kErrorNoFriend};
inline constexpr WebCall UpdateBattle{.path = "/Pomtaro/updateAfterTheBattle.php", .fields = kBattleFields};
// Reports carry the whole chat log, which URL-encoded Japanese text takes nine times.
inline constexpr WebCall UserReport{.path = "/Pomtaro/userReport.php",
                                    .fields = kReportFields,
                                    .maxBody = FormBodyFor(kReportFields)};
inline constexpr WebCall ExecBan{.path = "/Pomtaro/execBan.php", .fields = kBanFields};
inline constexpr WebCall UpdateSessionTime{.path = "/Pomtaro/updateSessionTime.php"};
inline constexpr WebCall Logout{.path = "/Pomtaro/logout.php"};
// Signed proof of the login for the room and chat services.
inline constexpr WebCall RealtimeTicket{.path = "/Pomtaro/realtimeTicket.php", .reply = WebReply::Ticket};

inline constexpr WebCall RateRanking{.path = "/Pomtaro/Ranking/rateRanking.txt",
                                     .method = WebMethod::Get,
                                     .reply = WebReply::RankingJson};
inline constexpr WebCall WinRanking{.path = "/Pomtaro/Ranking/winRanking.txt",
                                    .method = WebMethod::Get,
                                    .reply = WebReply::RankingJson};
inline constexpr WebCall Campaign{.path = "/Pomtaro/Campaign/Campaign.txt",
                                  .method = WebMethod::Get,
                                  .reply = WebReply::CampaignJson};
inline constexpr WebCall PointTable{.path = "/Pomtaro/pointTable.txt",
                                    .method = WebMethod::Get,
                                    .reply = WebReply::PointTable};
inline constexpr WebCall Version{.path = "/Pomtaro/currentVersion.txt",
                                 .method = WebMethod::Get,
                                 .reply = WebReply::VersionText};

// House ads: one of the pictures operators put in the data directory's ads/banner or
// ads/interstitial folder, picked at random on each request.
inline constexpr WebCall HouseAdBanner{.path = "/Pomtaro/Ads/banner.png", .method = WebMethod::Get, .reply = WebReply::Png};
inline constexpr WebCall HouseAdInterstitial{.path = "/Pomtaro/Ads/interstitial.png",
                                             .method = WebMethod::Get,
                                             .reply = WebReply::Png};

inline constexpr const WebCall* kAll[] = {
    &Login,        &GetUserdata,   &UpdateNickName, &UpdateCharacterType, &UpdateCharaHash, &UpdateTodohuken,
    &SendCampaign, &Zentai,     &Friend,         &UpdateBattle,        &UserReport,      &ExecBan,
    &UpdateSessionTime, &Logout, &RealtimeTicket, &RateRanking,        &WinRanking,      &Campaign,
    &PointTable,   &Version,    &HouseAdBanner,  &HouseAdInterstitial,
};

// The longest body any call takes.
constexpr size_t LargestBody()
{
    size_t bytes = 0;
    for (const WebCall* call : kAll) bytes = call->maxBody > bytes ? call->maxBody : bytes;
    return bytes;
}

}  // namespace web_call

// The call at this method and path, or none.
const WebCall* FindWebCall(WebMethod method, std::string_view path);
// The declared field of that name, or none.
const WebField* FindWebField(const WebCall& call, std::string_view name);

}  // namespace common

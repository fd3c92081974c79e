#include "tools/pomtaro-admin/WebApiAdminCommands.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/TimeText.h"
#include "server/webapi/api/Replies.h"
#include "server/webapi/store/Store.h"
#include "tools/pomtaro-admin/WebApiStore.h"

namespace admin {

using namespace server::webapi;

namespace {

int Usage(const char* usage)
{
    std::cerr << "usage: pomtaro-admin " << usage << "\n";
    return 2;
}

int Report(StoreStatus s, const std::string& what)
{
    switch (s) {
    case StoreStatus::Ok: std::cout << what << "\n"; return 0;
    case StoreStatus::NotFound: std::cerr << "pomtaro-admin: no such account\n"; return 1;
    default: std::cerr << "pomtaro-admin: the store failed\n"; return 1;
    }
}

// The optional COUNT of a listing (1 up); 0 when it is fine, else the exit code.
int CountArgument(const std::string& command, const std::vector<std::string>& args, int& limit)
{
    if (args.size() > 1) return Usage((command + " [COUNT]").c_str());
    if (args.empty()) return 0;
    const std::string& count = args[0];
    const bool digits = !count.empty() && count.size() <= 7 && count.find_first_not_of("0123456789") == std::string::npos;
    limit = digits ? std::stoi(count) : 0;
    if (limit >= 1) return 0;
    std::cerr << "pomtaro-admin: " << command << " COUNT is a number from 1 up, not " << count << "\n";
    return 2;
}

std::optional<bool> OnOff(const std::string& word)
{
    if (word == "on") return true;
    if (word == "off") return false;
    return std::nullopt;
}

// "; battle ID at M:SS", where in its recorded battle a listed kill or claim lies, or "".
std::string BattlePlace(const BattleMoment& b)
{
    return b.id.empty() ? "" : "; battle " + b.id + " at " + common::FormatMinutesSeconds(b.ms);
}

}  // namespace

int RunGameMaster(const common::Settings& settings, const std::vector<std::string>& args)
{
    std::optional<bool> on;
    if (args.size() != 2 || !(on = OnOff(args[1]))) return Usage("gm LOGIN_ID on|off");
    auto store = OpenWebApiStore(settings);
    return Report(store->SetGameMaster(args[0], *on), args[0] + (*on ? " is a game master" : " is no game master"));
}

int RunCampaign(const common::Settings& settings, const std::vector<std::string>& args)
{
    if (args.size() != 1) return Usage("campaign FILE.json|none");
    std::string text;
    if (args[0] == "none") {
        text = NoCampaignText();
    } else {
        std::ifstream in(args[0]);
        if (!in) {
            std::cerr << "pomtaro-admin: cannot read " << args[0] << "\n";
            return 1;
        }
        std::ostringstream all;
        all << in.rdbuf();
        std::string error;
        auto normal = NormalizeCampaignJson(all.str(), error);
        if (!normal) {
            std::cerr << "pomtaro-admin: " << args[0] << ": " << error << "\n";
            return 1;
        }
        text = *normal;
    }
    auto store = OpenWebApiStore(settings);
    return Report(store->SetText(kTextCampaign, text), "campaign: " + text);
}

int RunVersion(const common::Settings& settings, const std::vector<std::string>& args)
{
    if (args.size() > 1) return Usage("version [TEXT]");
    if (args.empty()) {
        // What players are told is newest: the stored text, else the server's default.
        const std::string stored = OpenWebApiStore(settings)->GetText(kTextVersion);
        std::cout << "version: " << (stored.empty() ? settings.Get(common::setting::app_version) : stored) << "\n";
        return 0;
    }
    const std::string& v = args[0];
    if (!IsDottedVersion(v)) {
        std::cerr << "pomtaro-admin: a version is dotted digits, like 1.0.9\n";
        return 1;
    }
    auto store = OpenWebApiStore(settings);
    return Report(store->SetText(kTextVersion, v), "version: " + v);
}

int RunMaintenance(const common::Settings& settings, const std::vector<std::string>& args)
{
    if (args.empty()) {
        const bool on = OpenWebApiStore(settings)->GetText(kTextMaintenance) == "1";
        std::cout << (on ? "maintenance on" : "maintenance off") << "\n";
        return 0;
    }
    std::optional<bool> on;
    if (args.size() != 1 || !(on = OnOff(args[0]))) return Usage("maintenance [on|off]");
    auto store = OpenWebApiStore(settings);
    return Report(store->SetText(kTextMaintenance, *on ? "1" : "0"), *on ? "maintenance on" : "maintenance off");
}

int RunReports(const common::Settings& settings, const std::vector<std::string>& args)
{
    int limit = 20;
    if (int refused = CountArgument("reports", args, limit)) return refused;
    auto store = OpenWebApiStore(settings);
    const auto reports = store->ListReports(limit);
    if (reports.empty()) std::cout << "no reports\n";
    for (const auto& r : reports) {
        std::cout << "#" << r.id << " " << common::FormatLocalTime(r.createdAt) << " from " << r.reporterLogin << " ("
                  << r.address << ")" << (r.battle.empty() ? "" : " battle " + r.battle) << "\n"
                  << "  " << r.title << "\n";
        std::istringstream lines(r.content);
        for (std::string line; std::getline(lines, line);) std::cout << "  | " << line << "\n";
    }
    return 0;
}

int RunSuspects(const common::Settings& settings, const std::vector<std::string>& args)
{
    int limit = 20;
    if (int refused = CountArgument("suspects", args, limit)) return refused;
    auto store = OpenWebApiStore(settings);
    const auto suspects = store->ListSuspects(limit);
    if (suspects.empty()) std::cout << "no suspects\n";
    for (const auto& s : suspects)
        std::cout << s.loginId << ": " << s.refused << " claims no kill or death answered, " << s.rateOff
                  << " with another rate, " << s.pointsOver << " with more points; claimed up to rate " << s.maxRate
                  << " and " << s.maxPoints << " points; last " << common::FormatLocalTime(s.lastAt)
                  << BattlePlace(s.battle) << "\n";
    for (const auto& p : store->ListFarmedPairs(limit))
        std::cout << p.killer << " killed " << p.victim << ": " << p.kills
                  << " kills past the pair's bound, not counted; last " << common::FormatLocalTime(p.lastAt)
                  << BattlePlace(p.battle) << "\n";
    return 0;
}

int RunBan(const common::Settings& settings, const std::vector<std::string>& args)
{
    if (args.size() != 2) return Usage("ban LOGIN_ID \"yyyy-MM-dd HH:mm:ss\"");
    auto until = common::ParseLocalTime(args[1]);
    if (!until) {
        std::cerr << "pomtaro-admin: the end of the ban is yyyy-MM-dd HH:mm:ss\n";
        return 1;
    }
    if (*until <= std::time(nullptr)) {
        // A ban that is already over bans nobody; saying "banned" would mislead.
        std::cerr << "pomtaro-admin: " << args[1] << " is already past; a ban ends in the future (unban lifts one)\n";
        return 2;
    }
    auto store = OpenWebApiStore(settings);
    return Report(store->SetBan(args[0], *until, "pomtaro-admin"), args[0] + " banned until " + args[1]);
}

int RunUnban(const common::Settings& settings, const std::vector<std::string>& args)
{
    if (args.size() != 1) return Usage("unban LOGIN_ID");
    auto store = OpenWebApiStore(settings);
    return Report(store->SetBan(args[0], 0, "pomtaro-admin"), args[0] + " unbanned");
}

}  // namespace admin

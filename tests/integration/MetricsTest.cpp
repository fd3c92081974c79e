// The services' figures as a monitoring system reads them: GET /metrics on a port of their
// own, in the Prometheus text format, moving as bots play.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>

#include "tests/integration/FleetHarness.h"
#include "tests/integration/GameClient.h"
#include "tests/integration/RawRoomPeer.h"
#include "tests/integration/WebApiTestServer.h"
#include "tests/support/PostgresCluster.h"

using namespace testing_support;

namespace {

// Every series of a scrape by its name and labels ("pomtaro_x{a=\"b\"}"); a line that is not
// of the format fails the test.
using Scrape = std::map<std::string, double>;

Scrape Parse(const std::string& text)
{
    static const std::regex comment(R"(# (HELP|TYPE) (pomtaro_[a-z0-9_]+) .+)");
    static const std::regex type(R"(# TYPE \S+ (counter|gauge|histogram))");
    static const std::regex sample(R"((pomtaro_[a-z0-9_]+)(\{([a-z_]+="([^"\\]|\\.)*",?)*\})? (\S+))");
    Scrape series;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (line.rfind("# TYPE ", 0) == 0) EXPECT_TRUE(std::regex_match(line, type)) << line;
        if (line[0] == '#') {
            EXPECT_TRUE(std::regex_match(line, comment)) << line;
            continue;
        }
        if (!std::regex_match(line, m, sample)) {
            ADD_FAILURE() << "not a sample: " << line;
            continue;
        }
        const std::string value = m[m.size() - 1];
        char* end = nullptr;
        const double v = value == "+Inf" ? INFINITY : std::strtod(value.c_str(), &end);
        if (value != "+Inf") EXPECT_EQ(*end, '\0') << line;
        EXPECT_EQ(series.count(line.substr(0, line.size() - value.size() - 1)), 0u) << "twice: " << line;
        series[line.substr(0, line.size() - value.size() - 1)] = v;
    }
    return series;
}

Scrape Read(int port)
{
    auto reply = webapi_test::RawHttp(port, "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.headers.find("text/plain; version=0.0.4"), std::string::npos) << reply.headers;
    return Parse(reply.body);
}

double Of(const Scrape& s, const std::string& series)
{
    auto it = s.find(series);
    return it == s.end() ? -1 : it->second;
}

}  // namespace

TEST(Metrics, TheFiguresOfAllThreeServicesMoveAsBotsPlay)
{
    TempDir dir;
    ServerProcess all("all",
                      {{"POMTARO_METRICS_PORT", "0"}, {"POMTARO_CLIENT_KEY", "test-key"}, {"POMTARO_PWHASH_OPSLIMIT", "1"},
                       {"POMTARO_PWHASH_MEMLIMIT_KIB", "64"}, {"POMTARO_PEER_TIMEOUT", "10"}},
                      {"--data-dir", dir.Path()});
    const int room = all.NextListening("room"), chat = all.NextListening("chat"), metrics = all.NextListening("metrics");
    ASSERT_GT(metrics, 0) << "all prints the port of its figures";
    const Scrape before = Read(metrics);
    EXPECT_EQ(Of(before, "pomtaro_room_ccu"), 0);
    EXPECT_EQ(Of(before, "pomtaro_chat_ccu"), 0);
    EXPECT_EQ(Of(before, "pomtaro_webapi_logins_total"), 0);

    // A peer whose ticket is not the web API's is refused, and counted under its reason.
    RawRoomPeer stranger("127.0.0.1:" + std::to_string(room), "stranger", {}, "1.0.5", "not-a-ticket");
    ASSERT_TRUE(PumpUntil([&] { stranger.Pump(); }, [&] { return stranger.refused.has_value(); }));

    bots::BotOptions o;
    o.count = 2;
    o.seconds = 150;  // only a bound
    o.room = "計測";
    o.seed = 2727;
    common::Settings settings;
    settings.Set(common::setting::webapi_url, "http://127.0.0.1:" + std::to_string(all.Port()));
    settings.Set(common::setting::client_key, "test-key");
    settings.Set(common::setting::room_address, "127.0.0.1:" + std::to_string(room));
    settings.Set(common::setting::chat_address, "127.0.0.1:" + std::to_string(chat));
    settings.Set(common::setting::peer_timeout, "10");
    Scrape during;
    {
        FleetThread run(o, settings);
        ASSERT_TRUE(run.WaitFor([&] { return run.AllInBattle(); }, 90)) << "both bots reach the battle";
        // The loop samples after each round; the bots' traffic keeps it turning.
        ASSERT_TRUE(run.WaitFor(
            [&] {
                during = Read(metrics);
                return Of(during, "pomtaro_room_ccu") == 2 && Of(during, "pomtaro_room_rooms") == 1 &&
                       Of(during, "pomtaro_room_batch_bytes_count") > 0;
            },
            30))
            << "room figures: ccu " << Of(during, "pomtaro_room_ccu") << ", rooms " << Of(during, "pomtaro_room_rooms");
        run.Finish();
    }
    EXPECT_EQ(Of(during, "pomtaro_room_lobby_members"), 0);
    EXPECT_EQ(Of(during, "pomtaro_chat_ccu"), 2);
    EXPECT_GT(Of(during, "pomtaro_room_relayed_calls_total"), 0);
    EXPECT_GT(Of(during, "pomtaro_room_deliveries_total"), 0);
    EXPECT_GT(Of(during, "pomtaro_room_bytes_in_total"), 0);
    EXPECT_GT(Of(during, "pomtaro_room_bytes_out_total"), 0);
    EXPECT_GT(Of(during, "pomtaro_chat_bytes_in_total"), 0);
    EXPECT_EQ(Of(during, "pomtaro_room_dropped_peers_total{reason=\"bad_ticket\"}"), 1);
    EXPECT_GT(Of(during, "pomtaro_room_link_round_trip_seconds_count"), 0);
    EXPECT_EQ(Of(during, "pomtaro_room_link_round_trip_seconds_count"),
              Of(during, "pomtaro_room_link_round_trip_seconds_bucket{le=\"+Inf\"}"));
    EXPECT_EQ(Of(during, "pomtaro_webapi_logins_total"), 2);
    EXPECT_GE(Of(during, "pomtaro_webapi_requests_total{path=\"/Pomtaro/login.php\",word=\"newIDcreate\"}"), 2);
    EXPECT_GT(Of(during, "pomtaro_webapi_request_seconds_count{path=\"/Pomtaro/realtimeTicket.php\"}"), 0);
    EXPECT_EQ(Of(during, "pomtaro_webapi_store_errors_total"), 0);

    // Once the bots have gone, the levels fall back.
    Scrape after;
    EXPECT_TRUE(PumpUntil([] {}, [&] {
        after = Read(metrics);
        return Of(after, "pomtaro_room_ccu") == 0 && Of(after, "pomtaro_chat_ccu") == 0;
    }, 30));
    EXPECT_EQ(Of(after, "pomtaro_room_rooms"), 0);
    EXPECT_GE(Of(after, "pomtaro_room_relayed_calls_total"), Of(during, "pomtaro_room_relayed_calls_total"));

    // A wrong password is a refusal; anything but GET /metrics is not found.
    const std::string login = "/Pomtaro/login.php";
    EXPECT_EQ(webapi_test::Post(all.Port(), login, webapi_test::kKeyField + "&userid=counted&password=right").body,
              "newIDcreate");
    EXPECT_EQ(webapi_test::Post(all.Port(), login, webapi_test::kKeyField + "&userid=counted&password=wrong").body,
              "error_idpw");
    EXPECT_EQ(Of(Read(metrics), "pomtaro_webapi_login_refusals_total{word=\"error_idpw\"}"), 1);
    EXPECT_EQ(webapi_test::RawHttp(metrics, "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").status, 404);
}

TEST(Metrics, AServiceAloneServesItsOwnFiguresAndNoneUnlessAsked)
{
    ServerProcess room("room", {{"POMTARO_METRICS_PORT", "0"}});
    const int metrics = room.NextListening("metrics");
    ASSERT_GT(metrics, 0);
    const Scrape s = Read(metrics);
    EXPECT_EQ(Of(s, "pomtaro_room_ccu"), 0);
    for (const auto& [series, value] : s) EXPECT_EQ(series.rfind("pomtaro_room_", 0), 0u) << series;

    const auto plain = RunProcessUntilSignalled({BuiltProgram("server/pomtaro-server"), "chat", "--port", "0"}, 1.0, SIGTERM);
    EXPECT_NE(plain.out.find("listening chat "), std::string::npos) << plain.out;
    EXPECT_EQ(plain.out.find("listening metrics"), std::string::npos) << plain.out;
}

namespace {
const std::string kBattle = "/Pomtaro/updateAfterTheBattle.php";
const std::string kBattleForm = webapi_test::kKeyField + "&iswin=0&set_rate=1500&set_playerPoint=1";
}  // namespace

// What the store's calls waited before they ran, on either backend: each battle result read its
// session and wrote its claim.
TEST(Metrics, TheStoreCountsWhatItsCallsWaitedOnEitherBackend)
{
    for (const bool postgres : {false, true}) {
        SCOPED_TRACE(postgres ? "postgres" : "sqlite");
        webapi_test::Server server(std::map<std::string, std::string>{
            {"metrics_port", "0"},
            {"store_url", postgres ? testing_support::SharedPostgres().NewDatabase("figures") : ""}});
        const int metrics = server.NextListening("metrics");
        ASSERT_GT(metrics, 0);
        const std::string cookie = webapi_test::RawLogin(server, "figures01", "pw-figures");
        for (int i = 0; i < 5; ++i) EXPECT_EQ(webapi_test::Post(server.Port(), kBattle, kBattleForm, cookie).body, "ok");
        const Scrape s = Read(metrics);
        EXPECT_GE(Of(s, "pomtaro_webapi_store_wait_seconds_count{kind=\"read\"}"), 5);
        EXPECT_GE(Of(s, "pomtaro_webapi_store_wait_seconds_count{kind=\"write\"}"), 5);
        EXPECT_EQ(Of(s, "pomtaro_webapi_store_wait_seconds_count{kind=\"write\"}"),
                  Of(s, "pomtaro_webapi_store_wait_seconds_bucket{kind=\"write\",le=\"+Inf\"}"));
        EXPECT_GE(Of(s, "pomtaro_webapi_store_wait_seconds_sum{kind=\"read\"}"), 0);
        EXPECT_EQ(Of(s, "pomtaro_webapi_store_failures_total{kind=\"read\"}"), 0);
        EXPECT_EQ(Of(s, "pomtaro_webapi_store_failures_total{kind=\"write\"}"), 0);
    }
}

TEST(Metrics, AStoreThatGoesAwayCountsItsFailedCalls)
{
    auto& cluster = testing_support::SharedPostgres();
    webapi_test::Server server(
        std::map<std::string, std::string>{{"metrics_port", "0"}, {"store_url", cluster.NewDatabase("gone")}});
    const int metrics = server.NextListening("metrics");
    const std::string cookie = webapi_test::RawLogin(server, "figures02", "pw-figures");
    cluster.Stop();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(webapi_test::Post(server.Port(), kBattle, kBattleForm, cookie).body, "error_db");
    cluster.Start();
    const Scrape s = Read(metrics);
    EXPECT_GE(Of(s, "pomtaro_webapi_store_failures_total{kind=\"read\"}"), 3);
    EXPECT_GE(Of(s, "pomtaro_webapi_store_errors_total"), 3);
}

// The console's requests count under their own paths; one it does not have, under one label.
TEST(Metrics, TheConsolesRequestsCountUnderTheirOwnPaths)
{
    webapi_test::Server server(std::map<std::string, std::string>{{"metrics_port", "0"}});
    const int metrics = server.NextListening("metrics");
    ASSERT_GT(metrics, 0);
    auto get = [&](const std::string& path) {
        return webapi_test::RawHttp(server.Port(), "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    };
    EXPECT_EQ(get("/ops/login").status, 200);
    for (const char* path : {"/ops/status", "/ops/report?id=1", "/ops/battle?id=b1", "/ops/no-such-page", "/ops/x%20y"})
        EXPECT_EQ(get(path).status, 303) << path;
    EXPECT_EQ(webapi_test::Post(server.Port(), "/ops/ban", "csrf=x").status, 403);
    const Scrape s = Read(metrics);
    for (const auto& [series, count] : std::vector<std::pair<std::string, double>>{
             {"pomtaro_webapi_requests_total{path=\"/ops/login\",word=\"data\"}", 1},
             {"pomtaro_webapi_requests_total{path=\"/ops/status\",word=\"http_303\"}", 1},
             {"pomtaro_webapi_requests_total{path=\"/ops/report\",word=\"http_303\"}", 1},
             {"pomtaro_webapi_requests_total{path=\"/ops/battle\",word=\"http_303\"}", 1},
             {"pomtaro_webapi_requests_total{path=\"/ops/other\",word=\"http_303\"}", 2},
             {"pomtaro_webapi_requests_total{path=\"/ops/ban\",word=\"http_403\"}", 1},
             {"pomtaro_webapi_request_seconds_count{path=\"/ops/login\"}", 1}})
        EXPECT_EQ(Of(s, series), count) << series;
    for (const auto& [series, value] : s) EXPECT_EQ(series.find("path=\"other\""), std::string::npos) << series;
}

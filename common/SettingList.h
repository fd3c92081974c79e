#pragma once
// Every setting, one line each, in the order --help lists them:
//   TEXT(key, default, description)           a string
//   SECRET(key, default, description)         a string never logged or printed
//   INT(key, default, range, description)     an integer within range (Between, OrZero)
//   FLAG(key, default, description)           an integer read as on (not 0) or off
//   MAYBE(key, default, range, description)   empty, or an integer within range
// Settings.h makes a typed key of each (common::setting::key), so a mistyped key does not
// build. The defaults are the loopback setup; a deployment overrides every secret.
#define POMTARO_SETTINGS(TEXT, SECRET, INT, FLAG, MAYBE)                                                                  \
    TEXT(webapi_url, "http://127.0.0.1:7700", "base URL of the web API (paths under /Pomtaro/)")                      \
    TEXT(app_page_url, "http://127.0.0.1:7700/app/", "base URL of the app's store page")                              \
    SECRET(client_key, "pomtaro-loopback-key", "web API client key, sent as the form field the_key")                   \
    TEXT(room_address, "127.0.0.1:7701", "room service host:port")                                                     \
    TEXT(room_app_id, "pomtaro-room", "room service application id")                                                   \
    TEXT(chat_address, "127.0.0.1:7702", "chat service host:port")                                                     \
    TEXT(chat_app_id, "pomtaro-chat", "chat service application id")                                                   \
    TEXT(ad_banner_id, "test-banner", "ad unit id of the banner")                                                      \
    TEXT(ad_interstitial_id, "test-interstitial", "ad unit id of the interstitial")                                    \
    TEXT(ad_test_device_id, "", "device id that gets test ads")                                                        \
    SECRET(save_key, "pomtaroloopbacksavekey0000000000",                                                               \
           "key of the encrypted save file (32 lower-case letters and digits)")                                        \
    SECRET(ticket_secret, "pomtaro-loopback-ticket-secret",                                                            \
           "HMAC secret shared by the web API and the real-time services")                                             \
    TEXT(font_file, "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", "Japanese UI font")                          \
    FLAG(fullscreen, "0", "1: the client's window starts full screen (F11 switches)")                                 \
    FLAG(debug_tools, "0", "1: the client starts with its debug overlay, labels and boxes on (F3 switches)")          \
    TEXT(app_version, "1.0.0", "the app's version text; clients of different versions never meet")                    \
    TEXT(data_dir, "",                                                                                                 \
         "persistent data directory (empty: ~/.local/share/pomtaro/server for the services and "                      \
         "pomtaro-admin, .../pomtaro/client for the game; XDG_DATA_HOME moves both)")                                  \
    SECRET(store_url, "",                                                                                              \
           "the web API's store: empty for SQLite in the data directory, or postgresql://USER@HOST:PORT/DB "            \
           "(libpq's URI forms; ?host=/socket/dir for a Unix socket)")                                                 \
    SECRET(directory_url, "",                                                                                          \
           "the fleet's directory: empty for the one in this process, or redis://HOST:PORT/DB "                       \
           "(redis://:PASSWORD@HOST:PORT/DB) or unix:///path/redis.sock?db=DB")                                        \
    INT(store_connections, "16", Between(2, 1024),                                                                     \
        "PostgreSQL connections per web API node, 3 at least (a quarter write, a quarter read, in batches)")           \
    INT(webapi_port, "7700", kPort, "web API HTTP port (0 picks a free one)")                                          \
    INT(room_port, "7701", kPort, "room service UDP port (0 picks a free one)")                                        \
    INT(chat_port, "7702", kPort, "chat service UDP port (0 picks a free one)")                                        \
    MAYBE(metrics_port, "", kPort, "port of the figures for a monitoring system, GET /metrics (empty: none; 0 picks a free one)") \
    TEXT(metrics_address, "127.0.0.1", "address the figures are served on")                                           \
    INT(max_ccu, "4000", Between(1, 30000), "concurrent users one real-time service accepts")                          \
    INT(session_timeout, "120", Between(1, 86400), "seconds a web session lives without requests")                     \
    TEXT(webapi_bind, "127.0.0.1", "address the web API listens on")                                                   \
    INT(webapi_threads, "64", Between(1, 1024),                                                                        \
        "web API threads that run requests (started as needed, ended when idle)")                                      \
    INT(webapi_io_threads, "2", Between(1, 64), "web API threads that serve the connections")                          \
    INT(webapi_idle_timeout, "10", Between(1, 3600),                                                                   \
        "seconds a kept-alive web API connection may wait between requests")                                           \
    INT(webapi_request_timeout, "10", Between(1, 3600),                                                                \
        "seconds a client has to send a whole request, and to take its answer")                                        \
    INT(webapi_max_connections, "16384", Between(16, 1000000),                                                         \
        "open web API connections in all; more are closed at once")                                                    \
    TEXT(webapi_trusted_proxies, "",                                                                                   \
         "addresses of proxies (nginx) whose X-Forwarded-For names the client to the per-address limits on logins, "  \
         "accounts and reports")                                                                                       \
    INT(webapi_connections_per_address, "64", Between(0, 1000000),                                                     \
        "open web API connections from one address (0: no cap; behind a proxy, 0)")                                    \
    INT(webapi_logins_per_minute, "120", Between(0, 1000000),                                                          \
        "password checks one address may ask for a minute, in bursts of a sixth (0: no cap)")                          \
    INT(webapi_accounts_per_hour, "30", Between(0, 1000000), "new accounts one address may create an hour (0: no cap)") \
    INT(webapi_reports_per_hour, "20", Between(0, 1000000),                                                           \
        "player reports one account, and one address, may send an hour (0: no cap)")                                   \
    INT(webapi_report_bytes_per_hour, "4194304", Between(0, 1000000000),                                               \
        "bytes of player reports one account, and one address, may send an hour (0: no cap)")                          \
    INT(rankings_page_seconds, "5", Between(1, 3600),                                                                  \
        "seconds the public ranking page (GET /rankings) is served before it is read from the store again")            \
    INT(webapi_login_threads, "2", Between(1, 64), "web API threads that hash passwords (logins wait for them)")       \
    INT(pwhash_opslimit, "2", Between(1, 100), "Argon2id passes per password hash")                                    \
    INT(pwhash_memlimit_kib, "19456", Between(8, 4194304),                                                             \
        "Argon2id memory per password hash, KiB (19 MiB with 2 passes: the OWASP baseline)")                           \
    INT(ticket_lifetime, "600", Between(1, 86400), "seconds a real-time ticket from the web API stays valid")           \
    INT(peer_timeout, "10", Between(1, 3600), "seconds without any traffic before a real-time peer is dropped")        \
    INT(hello_timeout, "5", Between(1, 3600), "seconds a new real-time peer has to show a valid ticket")               \
    INT(seat_ttl, "20", Between(0, 3600),                                                                             \
        "seconds the room service keeps a dropped member's seat for it to come back to (0: none)")                    \
    INT(lost_after_ms, "3000", Between(100, 3600000),                                                                 \
        "milliseconds a client waits for a silent room or chat service before it counts the connection as lost "     \
        "and tries again")                                                                                           \
    INT(max_peers_per_address, "16", Between(0, 1000000),                                                              \
        "real-time connections one address may hold at once (0: no cap)")                                             \
    INT(max_pending_per_address, "8", Between(0, 1000000),                                                             \
        "real-time connections one address may hold before it has shown a ticket (0: no cap; none either when "      \
        "max_peers_per_address is 0)")                                                                                \
    INT(silent_peer_timeout_ms, "1000", Between(50, 3600000),                                                          \
        "milliseconds a new real-time peer may stay silent before it is let go (it has sent no hello)")               \
    INT(handshakes_per_address, "20", Between(0, 1000000),                                                             \
        "new real-time connections one address may start a second, in bursts of max_peers_per_address (0: no "       \
        "budget; none either when max_peers_per_address is 0)")                                                        \
    INT(lobby_interval_ms, "1000", Between(0, 600000),                                                                 \
        "milliseconds over which the room service gathers room list changes for the lobby")                            \
    INT(delivery_batch_ms, "12", Between(0, 1000),                                                                     \
        "the longest, in milliseconds, a transform or other superseded call waits to share a packet with others due "  \
        "to the same receiver; only a busy receiver waits, an idle one gets its calls at once (0: each goes at once, " \
        "in a packet of its own)")                                                                                     \
    INT(room_call_rate, "40", Between(1, 100000),                                                                      \
        "remote calls per second one room member may send (bursts of twice that)")                                     \
    INT(room_workers, "1", Between(1, 256),                                                                           \
        "room nodes one room service runs, each its own loop, thread and port (the first on room_port, the rest on "  \
        "the ports after it, or free ones when room_port is 0)")                                                       \
    TEXT(public_host, "127.0.0.1", "host players reach this process's room and chat nodes at (each its own port)") \
    INT(chat_publish_rate, "12", Between(1, 100000), "chat texts per minute one user may publish (bursts of 3)")       \
    TEXT(link_url, "http://127.0.0.1:7700",                                                                            \
         "the web API as the room and chat services reach it, for revoked tickets and witnessed kills (empty: none; "  \
         "all: the web API of the same process)")                                                                      \
    INT(link_poll_ms, "200", Between(20, 10000), "milliseconds between a real-time service's questions to the web API") \
    INT(room_password_tries, "5", Between(0, 1000000),                                                                 \
        "wrong room passwords one account may try a minute, on any connection (0: no cap)")                           \
    INT(room_password_room_tries, "20", Between(0, 1000000),                                                           \
        "wrong passwords one room takes a minute; past them, accounts that failed on it are refused unchecked (0: no " \
        "cap)")                                                                                                        \
    INT(kill_min_alive_ms, "1000", Between(0, 600000),                                                                 \
        "milliseconds a tank must have lived since it entered or respawned for its death to be a kill")                \
    INT(kill_pair_limit, "3", Between(0, 1000000),                                                                     \
        "kills of one victim by one killer that count towards records in each kill_pair_window (0: no cap)")           \
    INT(kill_pair_window, "600", Between(1, 86400), "seconds over which kill_pair_limit counts")                        \
    INT(vouch_results, "1", Between(0, 1),                                                                             \
        "1: the web API stores battle results only as the room service saw them; 0: as the client reports them") \
    FLAG(record_battles, "1", "1: the room service records each room's battle to a file of its own")                 \
    TEXT(record_dir, "", "folder of the battle recordings (empty: battles/ in the data directory)")                  \
    INT(record_battle_kib, "65536", Between(1, 1073741824),                                                          \
        "KiB one battle's recording may take; past them the room goes on unrecorded")                                \
    INT(record_node_kib, "2097152", Between(1, 2147483647),                                                          \
        "KiB of recordings one room node keeps in record_dir; past them the oldest are removed first")               \
    INT(record_flush_ms, "1000", Between(10, 600000),                                                                \
        "the longest, in milliseconds, a battle's records wait before they are written (what a crash can lose)")

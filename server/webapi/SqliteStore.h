#pragma once
// The single-machine store: SQLite in WAL mode. Reads run on a small pool of connections;
// every write goes to one writer thread that commits whatever has queued up as one
// transaction, and each caller returns once its batch is durable. Sessions are served from
// memory and kept in the store as well, so that they outlive a restart.
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/webapi/SessionTable.h"
#include "server/webapi/Store.h"

namespace server::webapi {

class SqliteConnection;
class Statement;

class SqliteStore : public Store {
public:
    // The database file of a data directory.
    static std::string DatabaseFile(const std::string& dataDir);

    // Opens or creates DIR/pomtaro.db. Throws std::runtime_error when it cannot.
    explicit SqliteStore(const std::string& dataDir, int readConnections = 64);
    ~SqliteStore() override;

    StoreStatus FindUser(const std::string& loginId, UserRecord& out) override;
    StoreStatus FindUser(int32_t uniqueId, UserRecord& out) override;
    StoreStatus CreateUser(const std::string& loginId, const std::string& passwordHash, UserRecord& out) override;
    StoreStatus SetPasswordHash(int32_t uniqueId, const std::string& passwordHash) override;
    StoreStatus ApplyBattle(int32_t uniqueId, const BattleResult& result) override;
    StoreStatus SetNickname(int32_t uniqueId, const std::string& nickname, int64_t now, int64_t minInterval) override;
    StoreStatus SetCharaType(int32_t uniqueId, int16_t charaType) override;
    StoreStatus SetCharaHash(int32_t uniqueId, int32_t charaHash) override;
    StoreStatus SetTodohuken(int32_t uniqueId, const std::string& todohuken) override;
    StoreStatus SetGameMaster(const std::string& loginId, bool gameMaster) override;
    StoreStatus SetBan(const std::string& loginId, int64_t until, const std::string& by) override;
    StoreStatus AddReport(const ReportRecord& report) override;
    std::vector<ReportRecord> ListReports(int limit) override;
    StoreStatus AddCampaignEntry(int32_t campaignId, int32_t uniqueId, const std::string& loginId,
                                 const std::string& twitterId) override;
    std::vector<UserRecord> Ranking(RankingOrder order, int limit, int64_t now) override;
    std::string GetText(const std::string& key) override;
    StoreStatus SetText(const std::string& key, const std::string& value) override;
    StoreStatus OpenSession(const UserRecord& user, int64_t now, int64_t timeout, Session& out) override;
    SessionState TouchSession(const std::string& token, int64_t now, int64_t timeout, Session& out) override;
    void CloseSession(const std::string& token) override;
    void CloseSessionsOf(int32_t uniqueId) override;
    std::vector<Session> TakeExpiredSessions(int64_t now, int64_t timeout) override;
    StoreStatus RevokeTickets(const std::string& loginId, int64_t at) override;
    std::vector<RevocationRecord> RevocationsSince(int64_t since, int64_t notBefore, int limit, int64_t& last) override;
    int64_t RevokedAt(const std::string& loginId) override;
    std::vector<KillOutcome> AddWitnessedKills(const std::vector<WitnessedKillRecord>& kills, bool apply) override;
    StoreStatus AdjustStanding(const std::string& loginId, int16_t fromRate, uint32_t fromPoints, int16_t toRate,
                               uint32_t toPoints) override;
    StoreStatus AddSuspicion(const std::vector<SuspectRecord>& records) override;
    std::vector<SuspectRecord> ListSuspects(int limit) override;
    StoreStatus AddFarmedKills(const std::vector<WitnessedKillRecord>& kills) override;
    std::vector<FarmedPairRecord> ListFarmedPairs(int limit) override;

    // Counters for tests and benchmarks.
    long BatchesCommitted() const;

private:
    // One statement on the writer's connection; its status is the caller's answer.
    using WriteJob = std::function<StoreStatus(SqliteConnection&)>;
    struct PendingWrite {
        WriteJob job;
        std::promise<StoreStatus> done;
    };

    StoreStatus Write(WriteJob job);
    void WriterLoop();
    void RunBatch(std::vector<std::unique_ptr<PendingWrite>>& batch);

    class ReadLease;
    ReadLease Lease();
    // Runs a read: bind(statement) sets its parameters, row(statement) takes each row; a
    // failure is logged and leaves what was read.
    void ReadRows(const char* sql, const std::function<void(Statement&)>& bind,
                  const std::function<void(const Statement&)>& row);
    // The one user the query finds by its unique key.
    template <class Key>
    StoreStatus FindUserWhere(const char* sql, const Key& key, UserRecord& out);
    // One statement that sets a column of one account: value, then the unique ID.
    template <class Value>
    StoreStatus UpdateUser(const char* sql, const Value& value, int32_t uniqueId);

    // The revocation log, the witnessed kills and the suspects (SqliteStoreTrust.cpp).
    static const char* TrustSchema();
    // Adds to the revocation log on the writer's connection (and forgets entries too old to matter).
    static StoreStatus InsertRevocation(SqliteConnection& c, const std::string& loginId, int64_t at);
    // Sessions in the store, under their token's hash (SqliteStoreSessions.cpp).
    static const char* SessionSchema();
    bool RestoreSession(const std::string& token);
    void SaveLastSeen(const std::string& token, int64_t now);

    std::string _path;
    std::unique_ptr<SqliteConnection> _writer;

    std::mutex _readMutex;
    std::condition_variable _readFree;
    std::vector<std::unique_ptr<SqliteConnection>> _readers;  // idle connections
    int _readersOpen = 0;
    int _readersMax;

    std::mutex _queueMutex;
    std::condition_variable _queueReady;
    std::condition_variable _queueSpace;
    std::vector<std::unique_ptr<PendingWrite>> _queue;
    bool _stopping = false;
    long _batches = 0;
    std::thread _writerThread;

    SessionTable _sessions;
    struct SavedSession {
        int32_t uniqueId = 0;
        int64_t lastSeen = 0;  // as the store has it
    };
    std::mutex _savedMutex;
    std::unordered_map<std::string, SavedSession> _saved;  // by token
    int64_t _lastSavedPrune = 0;
};

}  // namespace server::webapi

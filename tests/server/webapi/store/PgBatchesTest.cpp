// Statements sent together: one that fails stops only the ones after it in its round trip,
// the connection stays usable, and in a batch of many callers only the failing one hears of it.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "server/webapi/store/PgConnection.h"
#include "server/webapi/store/PgDatabase.h"
#include "tests/support/PostgresCluster.h"

using namespace server::webapi;

namespace {

std::string FreshDatabase()
{
    static int made = 0;
    return testing_support::SharedPostgres().NewDatabase("batches" + std::to_string(++made));
}

void MakeTable(PgConnection& c) { ASSERT_TRUE(c.Exec("CREATE TABLE t(k BIGINT PRIMARY KEY, v TEXT NOT NULL)")); }

}  // namespace

TEST(PgBatches, AFailedStatementStopsTheRestOfItsRoundTripAndLeavesTheConnectionUsable)
{
    PgConnection c(FreshDatabase());
    const PgParams one = PgParams().Bind(int64_t{1});
    std::vector<PgResult> rows = c.RunTogether({{"SELECT $1::BIGINT", &one}, {"SELECT 2::BIGINT", nullptr}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Int(0, 0), 1);
    EXPECT_EQ(rows[1].Int(0, 0), 2);

    EXPECT_THROW(
        c.RunTogether({{"SELECT 1::BIGINT", nullptr}, {"SELECT 1 / 0", nullptr}, {"SELECT 3::BIGINT", nullptr}}),
        std::runtime_error);
    ASSERT_TRUE(c.Usable());
    EXPECT_EQ(c.Run("SELECT 4::BIGINT").Int(0, 0), 4);

    // Inside a transaction the failure fails it, as one statement alone would.
    ASSERT_TRUE(c.Exec("CREATE TABLE t(k BIGINT PRIMARY KEY)"));
    EXPECT_THROW(c.RunTogether({{"BEGIN", nullptr}, {"INSERT INTO t VALUES(1)", nullptr}, {"SELECT 1 / 0", nullptr}}),
                 std::runtime_error);
    EXPECT_THROW(c.Run("SELECT 1::BIGINT"), std::runtime_error);  // the transaction is failed
    ASSERT_TRUE(c.Exec("ROLLBACK"));
    EXPECT_EQ(c.Run("SELECT COUNT(*) FROM t").Int(0, 0), 0);
}

TEST(PgBatches, OnlyTheCallerWhoseWriteOrReadFailedHearsOfItInABatchOfMany)
{
    PgDatabase db(FreshDatabase(), 8, MakeTable);
    ASSERT_EQ(db.Write("", [](PgConnection& c) {
        c.Run("INSERT INTO t VALUES(0, 'there before')");
        return StoreStatus::Ok;
    }),
              StoreStatus::Ok);

    // Every writer at once (they share one writer's batches): simple writes, a write of several
    // statements, and one that breaks the key; then reads the same way, one of them broken.
    constexpr int kCallers = 48;
    std::vector<StoreStatus> wrote(kCallers, StoreStatus::Failed);
    std::vector<std::thread> threads;
    for (int i = 0; i < kCallers; ++i)
        threads.emplace_back([&, i] {
            const int64_t key = i == 7 ? 0 : i + 1;
            if (i % 5 == 3) {
                wrote[i] = db.Write("one", [key](PgConnection& c) {
                    c.Run("INSERT INTO t VALUES($1, 'alone')", PgParams().Bind(key));
                    return StoreStatus::Ok;
                });
                return;
            }
            wrote[i] = db.Write("one", "INSERT INTO t VALUES($1, 'together')", PgParams().Bind(key),
                                [](PgConnection&, const PgResult& r) {
                                    return r.Changed() == 1 ? StoreStatus::Ok : StoreStatus::NotFound;
                                });
        });
    for (auto& t : threads) t.join();
    threads.clear();
    for (int i = 0; i < kCallers; ++i) EXPECT_EQ(wrote[i], i == 7 ? StoreStatus::Failed : StoreStatus::Ok) << i;

    std::vector<int> read(kCallers, -1);
    std::vector<char> answered(kCallers, 0);
    for (int i = 0; i < kCallers; ++i)
        threads.emplace_back([&, i] {
            const char* sql =
                i == 11 ? "SELECT COUNT(*) / 0 FROM t WHERE k = $1" : "SELECT COUNT(*) FROM t WHERE k = $1";
            answered[i] = db.ReadOne(sql, PgParams().Bind(int64_t{i + 1}),
                                     [&, i](const PgResult& r) { read[i] = int(r.Int(0, 0)); });
        });
    for (auto& t : threads) t.join();
    for (int i = 0; i < kCallers; ++i) {
        EXPECT_EQ(answered[i] != 0, i != 11) << i;
        if (i != 11) EXPECT_EQ(read[i], i == 7 ? 0 : 1) << i;
    }
}

#pragma once
// The web API's integration tests run on both stores: a suite derived from OnBothStores and
// instantiated with POMTARO_ON_BOTH_STORES runs each of its tests once with SQLite in the
// server's data directory and once with a fresh database of the test program's private
// PostgreSQL cluster. Every webapi_test::Server made inside such a test uses that store.
#include <gtest/gtest.h>

#include <string>

namespace webapi_test {

enum class StoreKind { Sqlite, Postgres };

// The store that Servers made from now on use.
void UseStore(StoreKind kind);
StoreKind CurrentStore();

class OnBothStores : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { UseStore(GetParam()); }
    void TearDown() override { UseStore(StoreKind::Sqlite); }
};

std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info);

}  // namespace webapi_test

#define POMTARO_ON_BOTH_STORES(Suite)                                                                                     \
    INSTANTIATE_TEST_SUITE_P(Stores, Suite,                                                                               \
                             ::testing::Values(webapi_test::StoreKind::Sqlite, webapi_test::StoreKind::Postgres), \
                             webapi_test::StoreName)

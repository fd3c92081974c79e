#include "tests/integration/StoreBackends.h"

namespace webapi_test {

namespace {
StoreKind g_store = StoreKind::Sqlite;
}

void UseStore(StoreKind kind) { g_store = kind; }

StoreKind CurrentStore() { return g_store; }

std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info)
{
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

}  // namespace webapi_test

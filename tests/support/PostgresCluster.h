#pragma once
// A private PostgreSQL cluster for one test program: initdb into a temporary directory, the
// server on a Unix socket in that directory (no TCP) and a free port number, run as an
// unprivileged user when the tests run as root; stopped and removed when it ends, and
// stopped with the test program however that ends.
#include <sys/types.h>

#include <string>

namespace testing_support {

class PostgresCluster {
public:
    // Throws std::runtime_error when the cluster cannot be made or started.
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // The URL of a database in the cluster (libpq URI, socket directory as host).
    std::string Url(const std::string& database) const;
    // Creates an empty database and gives its URL.
    std::string NewDatabase(const std::string& name);

    // Stops the server (fast shutdown) and starts it again on the same socket and files.
    void Stop();
    void Start();
    bool Running() const { return _pid > 0; }

private:
    std::string _dir;
    int _port = 0;
    pid_t _pid = -1;
};

// One cluster shared by every test of the program, made on first use.
PostgresCluster& SharedPostgres();

}  // namespace testing_support

#include "tests/support/PostgresCluster.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/webapi/store/PgConnection.h"
#include "tests/support/FreePort.h"

namespace testing_support {

namespace {

const char* const kBinDir = "/usr/lib/postgresql/15/bin/";
const char* const kUser = "pomtaro";

// The account the server runs as: PostgreSQL refuses to run as root.
struct RunAs {
    uid_t uid = 0;
    gid_t gid = 0;
    bool change = false;
};

RunAs Unprivileged()
{
    RunAs r;
    if (geteuid() != 0) return r;
    const passwd* pw = getpwnam("nobody");
    if (!pw) throw std::runtime_error("no unprivileged user (nobody) to run PostgreSQL as");
    r.uid = pw->pw_uid;
    r.gid = pw->pw_gid;
    r.change = true;
    return r;
}

// Starts the program as the unprivileged user, output to `log`; it gets SIGQUIT (the
// server's immediate stop) when this program ends.
pid_t Spawn(const std::vector<std::string>& args, const std::string& log)
{
    const RunAs as = Unprivileged();
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
        if (as.change && (setgid(as.gid) != 0 || setuid(as.uid) != 0)) _exit(127);
        prctl(PR_SET_PDEATHSIG, SIGQUIT);  // after the user change, which clears it
        if (getppid() != parent) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) throw std::runtime_error("cannot start " + args[0]);
    return pid;
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The postmaster.pid file says "ready" on its eighth line once connections are taken.
bool Ready(const std::string& dataDir)
{
    std::ifstream in(dataDir + "/postmaster.pid");
    std::string line;
    for (int i = 0; i < 8 && std::getline(in, line); ++i)
        if (i == 7) return line.rfind("ready", 0) == 0;
    return false;
}

}  // namespace

PostgresCluster::PostgresCluster()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "pomtaro-pg-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    _dir = tmpl;
    const RunAs as = Unprivileged();
    if (as.change && chown(_dir.c_str(), as.uid, as.gid) != 0) throw std::runtime_error("cannot hand " + _dir + " over");
    _port = FreePort();
    pid_t init = Spawn({std::string(kBinDir) + "initdb", "-D", _dir + "/data", "-U", kUser, "-A", "trust", "-E", "UTF8",
                        "--locale=C", "-N"},
                       _dir + "/initdb.log");
    int status = 0;
    waitpid(init, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("initdb failed: " + Slurp(_dir + "/initdb.log"));
    Start();
}

PostgresCluster::~PostgresCluster()
{
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
}

void PostgresCluster::Start()
{
    if (_pid > 0) return;
    _pid = Spawn({std::string(kBinDir) + "postgres", "-D", _dir + "/data", "-k", _dir, "-p", std::to_string(_port), "-c",
                  "listen_addresses=", "-c", "max_connections=300", "-c", "shared_buffers=16MB"},
                 _dir + "/server.log");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Ready(_dir + "/data")) {
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            throw std::runtime_error("PostgreSQL did not start: " + Slurp(_dir + "/server.log"));
        }
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("PostgreSQL did not get ready");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void PostgresCluster::Stop()
{
    if (_pid <= 0) return;
    kill(_pid, SIGINT);  // fast shutdown: sessions are ended, committed work is kept
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
}

std::string PostgresCluster::Url(const std::string& database) const
{
    return "postgresql://" + std::string(kUser) + "@/" + database + "?host=" + _dir + "&port=" + std::to_string(_port);
}

std::string PostgresCluster::NewDatabase(const std::string& name)
{
    server::webapi::PgConnection c(Url("postgres"));
    const std::string sql = "CREATE DATABASE " + name;  // names come from the tests themselves
    if (!c.Exec(sql.c_str())) throw std::runtime_error("cannot create database " + name + ": " + c.Error());
    return Url(name);
}

PostgresCluster& SharedPostgres()
{
    static PostgresCluster cluster;
    return cluster;
}

}  // namespace testing_support

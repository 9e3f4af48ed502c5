/*
 * Makes a throwaway PostgreSQL cluster under /tmp, starts it, and removes it with its folder at
 * the end. The constructor stops at the first step that fails and puts the reason in why_not,
 * which turns running() false. Starting and stopping both go through pg_ctl(), which relies on the
 * paths and user ids the constructor has set.
 */
#include "postgres_cluster.h"

#include <glob.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "harness/process.h"

namespace {

constexpr const char* PORT = "5432";  // on the cluster's own socket, so never taken

std::string newest_bin()
{
    glob_t found{};
    std::string bin;
    // glob() sorts its matches as text and the last is taken: of 15 and 17, 17.
    if (glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) == 0 && found.gl_pathc > 0)
        bin = std::filesystem::path(found.gl_pathv[found.gl_pathc - 1]).parent_path();
    globfree(&found);
    return bin;
}

}  // namespace

PostgresCluster::PostgresCluster()
{
    bin_ = newest_bin();
    if (bin_.empty()) {
        why_not = "no initdb under /usr/lib/postgresql/*/bin: Debian's postgresql package is not installed";
        return;
    }
    // A writable array, because mkdtemp() puts the real name over the X's. The folder is open to
    // its owner alone, hence the chown below when running as root.
    char folder[] = "/tmp/wobbleboom-postgres-XXXXXX";
    if (!mkdtemp(folder)) {
        why_not = "no temporary folder";
        return;
    }
    folder_ = folder;
    if (geteuid() == 0) {
        passwd* nobody = getpwnam("nobody");
        if (!nobody || chown(folder, nobody->pw_uid, nobody->pw_gid) != 0) {
            why_not = "no user nobody to run PostgreSQL as";
            return;
        }
        uid_ = static_cast<int>(nobody->pw_uid);
        gid_ = static_cast<int>(nobody->pw_gid);
    }
    ProcessOptions o;
    o.binary = bin_ + "/initdb";
    o.args = {"-D", folder_ + "/data", "-U", "board", "-A", "trust", "-E", "UTF8", "--no-sync"};
    o.uid = uid_;
    o.gid = gid_;
    o.cwd = folder_;
    o.timeout_seconds = 300;
    ProcessResult r = run_game(o);
    if (r.exit_status != 0) {
        why_not = "initdb failed: " + r.err;
        return;
    }
    if (!start())
        why_not = "pg_ctl start failed";
}

PostgresCluster::~PostgresCluster()
{
    if (!folder_.empty()) {
        // The answer is ignored, as a test may have stopped the server already. Stopping comes
        // before the removal so that no server writes into a folder being deleted.
        pg_ctl("stop");
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
}

std::string PostgresCluster::address() const
{
    // A host that begins with a slash is, to libpq, the folder of a Unix socket.
    return "postgresql:///postgres?host=" + folder_ + "&port=" + PORT + "&user=board";
}

bool PostgresCluster::pg_ctl(const std::string& what)
{
    ProcessOptions o;
    o.binary = bin_ + "/pg_ctl";
    // -w waits for the change to finish, and its 300 seconds end before the 320 below, so pg_ctl
    // can report the failure itself. Fast mode drops open connections; otherwise a running board
    // could hold up the stop.
    o.args = {"-D", folder_ + "/data", "-l", folder_ + "/log", "-w", "-t", "300", "-m", "fast"};
    // -k puts the socket where address() looks for it, and the empty listen_addresses turns TCP
    // off. Without fsync a crash of the machine could lose data, which does not matter here.
    if (what == "start")
        o.args.insert(o.args.end(), {"-o", std::string("-k ") + folder_ + " -p " + PORT + " -c listen_addresses= -c fsync=off"});
    o.args.push_back(what);
    o.uid = uid_;
    o.gid = gid_;
    o.cwd = folder_;
    o.timeout_seconds = 320;
    return run_game(o).exit_status == 0;
}

bool PostgresCluster::stop()
{
    return pg_ctl("stop");
}

bool PostgresCluster::start()
{
    return pg_ctl("start");
}

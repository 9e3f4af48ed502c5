#pragma once
#include <string>

// A PostgreSQL cluster of the test's own: initdb and pg_ctl from Debian's postgresql package, in
// a temporary folder, listening only on a Unix socket there. As root it runs as `nobody`, since
// PostgreSQL refuses to run as root. `why_not` is set when it cannot run here.
class PostgresCluster {
public:
    PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;
    ~PostgresCluster();

    bool running() const { return why_not.empty(); }
    std::string address() const;  // postgresql://... for the board's --database
    // pg_ctl's own answers; true when it did what was asked.
    bool stop();
    bool start();

    std::string why_not;

private:
    bool pg_ctl(const std::string& what);
    std::string bin_, folder_;
    int uid_ = -1, gid_ = -1;
};

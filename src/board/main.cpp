// wobbleboom-board: the world's board. Serves the game's site, the board's page and its API;
// every game sent is played back with the game's own rules before it is ranked (docs/board.md).
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "board/connection_queue.h"
#include "board/limits.h"
#include "board/options.h"
#include "board/proof_pool.h"
#include "board/rate_budget.h"
#include "board/routes.h"
#include "board/static_files.h"
#include "board/storage.h"
#include "board/table_cache.h"

namespace {

constexpr int DATABASE_CONNECTIONS = 8;

int hide(const Options& o)
{
    std::unique_ptr<Storage> storage = open_storage(o.database, 1, Unreachable::FAILS);
    bool hidden = o.command == "hide";
    if (!storage->set_hidden(o.id, hidden)) {
        std::fprintf(stderr, "wobbleboom-board: no entry %s in %s\n", o.id.c_str(), o.database.c_str());
        return 1;
    }
    std::printf("%s %s\n", o.id.c_str(), hidden ? "is hidden" : "is shown again");
    return 0;
}

int serve(const Options& o)
{
    // Termination is taken by a thread of its own, so every other thread starts with it blocked.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    int proofs = o.proofs > 0 ? o.proofs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // A sending holds a connection's thread while it waits for its proof: at most `proofs` proving
    // and twice as many waiting, so that the table's readers always keep threads of their own.
    int queue = 2 * proofs;
    int threads = std::max(o.connections, 3 * proofs + 16);
    ProofPool pool("/proc/self/exe", proofs, queue);
    CachedStorage storage(open_storage(o.database, DATABASE_CONNECTIONS, Unreachable::WAITED_FOR));
    SiteFolder site(o.site);
    RateBudget budget(o.sendings_per_minute);
    BoardParts parts{storage, pool, budget, site, o.origins, o.behind_proxy};

    httplib::Server server;
    // No SO_REUSEPORT (cpp-httplib's default): a second board on the same port fails to start
    // rather than share it. TCP_NODELAY, inherited by every connection accepted: an answer's
    // headers and body are two writes, and Nagle's wait on the second costs a reader 40 ms.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });
    server.new_task_queue = [threads] { return new ConnectionQueue(threads, threads); };
    server.set_read_timeout(READ_TIMEOUT_SECONDS, 0);
    server.set_write_timeout(WRITE_TIMEOUT_SECONDS, 0);
    server.set_keep_alive_timeout(KEEP_ALIVE_SECONDS);
    server.set_keep_alive_max_count(KEEP_ALIVE_REQUESTS);
    server.set_payload_max_length(MAX_BODY_BYTES);
    add_routes(server, parts);
    int port = o.port == 0 ? server.bind_to_any_port(o.host) : (server.bind_to_port(o.host, o.port) ? o.port : -1);
    if (port < 0) {
        std::fprintf(stderr, "wobbleboom-board: cannot listen on %s:%d\n", o.host.c_str(), o.port);
        return 1;
    }
    std::thread stopper([&server, stop_signals] {
        int got = 0;
        sigwait(&stop_signals, &got);
        server.stop();
    });
    stopper.detach();
    std::printf("wobbleboom-board is at http://%s:%d/ (%d proofs at once)\n", o.host.c_str(), port, proofs);
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    std::string why;
    if (!parse_options(argc, argv, o, why)) {
        std::fprintf(stderr, "wobbleboom-board: %s\n%s", why.c_str(), USAGE);
        return 2;
    }
    try {
        if (o.command == "prove-worker")
            return run_proof_worker();
        if (!o.command.empty())
            return hide(o);
        return serve(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wobbleboom-board: %s\n", e.what());
        return 1;
    }
}

/*
 * Connects HTTP requests to the board's storage, proofs and budget, and serves its files. A
 * request first passes the pre-routing handler, which sets the common headers and checks the
 * limits, and then goes to the first route that matches. The API handlers check their parameters,
 * call the storage or send_game and write the answer; where they touch the storage themselves,
 * StorageAway becomes a 503. Files, whether built in or from the site folder, leave through one
 * function that handles caching and compression.
 */
#include "board/routes.h"

#include <cstdio>

#include "board/embedded.h"
#include "board/http_answers.h"
#include "board/http_limits.h"
#include "board/json.h"
#include "board/limits.h"
#include "board/request_parse.h"
#include "board/sending.h"
#include "board/tokens.h"

namespace {

constexpr int AWAY_RETRY_SECONDS = 10;
const char* const ID_PATTERN = "([0-9a-f]{16})";
// The board's page runs only its own script and style, talks only to its own origin, and is
// framed by no one; entries reach it as text, never as HTML.
const char* const PAGE_POLICY =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// The address whose budget a sending is charged to. Behind a proxy it is the text after the last
// comma, so "a, b" gives "b": the nearest proxy appends its entry at the end, while earlier ones
// may come from the client itself. A missing or blank header falls back to the connection's
// address.
std::string sender(const httplib::Request& req, bool behind_proxy)
{
    if (behind_proxy) {
        std::string forwarded = req.get_header_value("X-Forwarded-For");
        std::size_t comma = forwarded.rfind(',');
        std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
        std::size_t from = last.find_first_not_of(' ');
        if (from != std::string::npos)
            return last.substr(from);
    }
    return req.remote_addr;
}

// The exception's text goes to stderr only; the client gets a fixed line and a time to retry.
void database_away(httplib::Response& res, const StorageAway& e)
{
    std::fprintf(stderr, "wobbleboom-board: %s\n", e.what());
    refuse(res, 503, "the board's database cannot be reached just now", AWAY_RETRY_SECONDS);
}

void send(BoardParts& board, const httplib::Request& req, httplib::Response& res)
{
    // get_param_value returns the first value only, so repeated initials are refused rather than
    // one being picked silently.
    if (req.get_param_value_count("initials") > 1) {
        refuse(res, 400, BAD_INITIALS);
        return;
    }
    Sending sending{req.get_param_value("initials"), req.body, sender(req, board.behind_proxy)};
    Answer a = send_game(board.storage, board.proofs, board.budget, sending);
    json_answer(res, a.status, a.body, a.retry_after);
}

void read_table(BoardParts& board, const httplib::Request& req, httplib::Response& res)
{
    // A missing span means 3, but one that is present and unreadable parses to 0 and is refused,
    // so a mistyped query never shows the default table.
    int span = req.has_param("span") ? parse_span(req.get_param_value("span")) : 3;
    if (span == 0 || req.get_param_value_count("span") > 1) {
        refuse(res, 400, "span is 3 or 10 (minutes of play)");
        return;
    }
    long page = req.has_param("page") ? parse_page(req.get_param_value("page")) : 1;
    if (page == 0 || req.get_param_value_count("page") > 1) {
        refuse(res, 400, "page is a whole number from 1");
        return;
    }
    try {
        json_answer(res, 200, table_json(span, page, board.storage.table(span, page)));
    } catch (const StorageAway& e) {
        database_away(res, e);
    }
}

void fetch_replay(BoardParts& board, const httplib::Request& req, httplib::Response& res)
{
    // The route's pattern lets through only sixteen hexadecimal digits, so the id can stand in the
    // quoted file name below without escaping.
    std::string id = req.matches[1];
    try {
        std::string bytes;
        if (!board.storage.replay(id, bytes)) {
            refuse(res, 404, "no game on the board has this id");
            return;
        }
        res.set_header("Cache-Control", "no-cache");
        res.set_header("Content-Disposition", "attachment; filename=\"" + id + ".wbreplay\"");
        res.set_content(bytes, "application/octet-stream");
    } catch (const StorageAway& e) {
        database_away(res, e);
    }
}

void take_down(BoardParts& board, const httplib::Request& req, httplib::Response& res)
{
    std::string token = bearer_token(req.get_header_value("Authorization"));
    // A missing or malformed token is refused here, before the database is asked anything.
    if (token.empty()) {
        refuse(res, 403, "taking a game down needs the token its sending was answered with");
        return;
    }
    try {
        // The token is hashed before it is handed over, because the storage keeps and compares
        // hashes, not tokens.
        switch (board.storage.take_down(req.matches[1], token_hash(token))) {
        case TakeDown::TAKEN_DOWN:
            res.status = 204;
            return;
        case TakeDown::WRONG_TOKEN:
            refuse(res, 403, "this token does not take this game down");
            return;
        case TakeDown::NO_ENTRY:
            refuse(res, 404, "no game on the board has this id");
            return;
        }
    } catch (const StorageAway& e) {
        database_away(res, e);
    }
}

// A page of an allowed origin asks before it sends a game or takes one down.
void preflight(httplib::Response& res)
{
    res.status = 204;
    // Access-Control-Allow-Origin must be on the response before this runs, which is why
    // common_headers is called ahead of routing. Without it the browser gets a bare 204 and does
    // not go on to the real request.
    if (res.has_header("Access-Control-Allow-Origin")) {
        res.set_header("Access-Control-Allow-Methods", "GET, POST, DELETE");
        res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
        res.set_header("Access-Control-Max-Age", "600");
    }
}

// Serves one loaded file: answer_file chooses the status, the tag and the plain or gzipped bytes,
// and this puts them on the response.
void send_file(std::shared_ptr<const FileBody> file, const httplib::Request& req, httplib::Response& res)
{
    FileAnswer a = answer_file(*file, req.get_header_value("Accept-Encoding"), req.get_header_value("If-None-Match"));
    res.status = a.status;
    // With no-cache a browser may keep the file but must ask again before using it; the ETag lets
    // that question end in a 304.
    res.set_header("Cache-Control", "no-cache");
    res.set_header("ETag", a.etag);
    if (a.varies)
        res.set_header("Vary", "Accept-Encoding");
    if (a.gzipped)
        res.set_header("Content-Encoding", "gzip");
    // The only other status answer_file gives is 304, which carries no body.
    if (a.status != 200) {
        res.set_header("Content-Type", a.type);
        return;
    }
    // Through a provider: cpp-httplib compresses a body set as content, and this one is already.
    const std::string* body = a.body;
    // The provider runs after this function has returned, and `body` points into *file. Capturing
    // the shared pointer keeps those bytes alive until the response is sent, even if the site
    // folder has loaded a newer copy meanwhile.
    res.set_content_provider(body->size(), a.type.c_str(),
                             [file, body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 return sink.write(body->data() + offset, length);
                             });
}

// The board's page, built into the program: board.html at /board, its script and style beside.
void page_file(const std::string& name, const httplib::Request& req, httplib::Response& res)
{
    static const std::string NAMES[] = {"board.html", "board.js", "board.css"};
    // Built once, at the first request for one of these files; C++ makes other threads wait until
    // it is done. A file that is not embedded leaves a null in its place, so that an index means
    // the same file here and in NAMES.
    static const std::vector<std::shared_ptr<const FileBody>> bodies = [] {
        std::vector<std::shared_ptr<const FileBody>> found;
        for (const std::string& n : NAMES) {
            const EmbeddedFile* f = embedded_file(n);
            found.push_back(f ? std::make_shared<const FileBody>(
                                    file_body(n, std::string(reinterpret_cast<const char*>(f->data), f->size)))
                              : nullptr);
        }
        return found;
    }();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (NAMES[i] != name || !bodies[i])
            continue;
        // Set for the board's own three files only; files from the site folder go out without this
        // policy.
        res.set_header("Content-Security-Policy", PAGE_POLICY);
        send_file(bodies[i], req, res);
        return;
    }
    refuse(res, 404, "not found");
}

}  // namespace

// The handlers keep a reference to `board`, so it must outlive the server.
void add_routes(httplib::Server& server, BoardParts& board)
{
    server.set_pre_routing_handler([&board](const httplib::Request& req, httplib::Response& res) {
        // The headers come before the limits, so that a refusal carries them too.
        common_headers(req, res, board.origins);
        return request_within_limits(req, res) ? httplib::Server::HandlerResponse::Unhandled
                                               : httplib::Server::HandlerResponse::Handled;
    });
    // Every refusal of cpp-httplib's own (a bad request line, no route) as one line of JSON too.
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [&board](const httplib::Request& req, httplib::Response& res) {
            common_headers(req, res, board.origins);
            // A body that is already there is an answer in its own right and is left alone; only
            // an empty one is filled in.
            if (res.body.empty())
                refuse(res, res.status, res.status == 404 ? "not found" : "the board cannot answer this request");
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.Post("/api/games", [&board](const httplib::Request& req, httplib::Response& res) { send(board, req, res); });
    server.Get("/api/board", [&board](const httplib::Request& req, httplib::Response& res) { read_table(board, req, res); });
    server.Get(std::string("/api/games/") + ID_PATTERN + "/replay",
               [&board](const httplib::Request& req, httplib::Response& res) { fetch_replay(board, req, res); });
    server.Delete(std::string("/api/games/") + ID_PATTERN,
                  [&board](const httplib::Request& req, httplib::Response& res) { take_down(board, req, res); });
    server.Options("/api/.*", [](const httplib::Request&, httplib::Response& res) { preflight(res); });
    server.Get("/board", [](const httplib::Request& req, httplib::Response& res) { page_file("board.html", req, res); });
    // The outer group is matches[1], the whole name such as "board.js"; the inner one holds just
    // the extension.
    server.Get("/(board\\.(js|css))", [](const httplib::Request& req, httplib::Response& res) {
        page_file(req.matches[1], req, res);
    });
    // This has to stay the last GET route: cpp-httplib tries routes in the order they were added,
    // and this one matches every path.
    server.Get(".*", [&board](const httplib::Request& req, httplib::Response& res) {
        std::shared_ptr<const FileBody> file = board.site.find(req.path);
        if (file)
            send_file(file, req, res);
        else
            refuse(res, 404, "not found");
    });
}

#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// Files answered as scripts/web-serve answers them: their type from the site's table of types,
// gzipped for a client that takes it, and revalidated on every use (Cache-Control: no-cache with
// an ETag, 304 when it matches).
struct FileBody {
    std::string raw, gzip;  // gzip empty: sent as it is
    std::string tag;        // of the raw bytes
    std::string type;
};

// What to answer for one request of a file.
struct FileAnswer {
    int status = 200;  // or 304
    const std::string* body = nullptr;
    std::string etag, type;
    bool gzipped = false, varies = false;
};

// Fills a FileBody from bytes named `name` (its extension gives the type).
FileBody file_body(const std::string& name, std::string bytes);
FileAnswer answer_file(const FileBody& file, const std::string& accept_encoding, const std::string& if_none_match);

// The game's site folder: files read again when their size or time changes.
class SiteFolder {
public:
    explicit SiteFolder(const std::string& root);  // empty: no site
    // The file under the root for a request's (decoded) path, or null.
    std::shared_ptr<const FileBody> find(const std::string& path);

private:
    std::string root_;
    std::mutex mutex_;
    struct Known {
        long long mtime_ns = 0, size = 0;
        std::shared_ptr<const FileBody> body;
    };
    std::map<std::string, Known> known_;
};

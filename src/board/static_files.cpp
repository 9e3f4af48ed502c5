/*
 * Loads files into memory with their type, tag and, for text-like kinds and wasm, a gzipped copy,
 * and decides how a request for one is answered. file_body prepares the bytes once, and
 * answer_file then only chooses between the prepared forms. SiteFolder maps a request path to a
 * file under its root and keeps the result until the file's time or size changes.
 */
#include "board/static_files.h"

#include <sys/stat.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "board/digest.h"
#include "board/embedded.h"

namespace {

const char* const COMPRESSED[] = {".html", ".js", ".css", ".txt", ".json", ".webmanifest", ".wasm"};

std::string extension(const std::string& name)
{
    std::size_t slash = name.rfind('/');
    std::size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a folder: "v1.2/readme" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return name.substr(dot);
}

// The table scripts/web-types.json, a flat object of strings, built into the board.
std::map<std::string, std::string> read_types()
{
    const EmbeddedFile* f = embedded_file("web-types.json");
    if (!f)
        throw std::runtime_error("the board was built without web-types.json");
    std::string text(reinterpret_cast<const char*>(f->data), f->size);
    std::map<std::string, std::string> types;
    std::vector<std::string> strings;
    // Collects the quoted strings in order, so keys and values alternate. Escapes are not
    // interpreted, so a string in the table must not contain a quote.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"')
            continue;
        std::size_t end = text.find('"', i + 1);
        if (end == std::string::npos)
            break;
        strings.push_back(text.substr(i + 1, end - i - 1));
        // Continues after the closing quote, which would otherwise be taken for the start of the
        // next string.
        i = end;
    }
    for (std::size_t i = 0; i + 1 < strings.size(); i += 2)
        types[strings[i]] = strings[i + 1];
    return types;
}

const std::map<std::string, std::string>& types()
{
    static const std::map<std::string, std::string> table = read_types();
    return table;
}

std::string gzip(const std::string& raw)
{
    z_stream z{};
    // 31: a gzip wrapper, as web-serve's gzip.compress writes; 9 as there.
    if (deflateInit2(&z, 9, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib cannot start");
    // deflate is called just once, so the buffer has to hold the whole result; deflateBound gives
    // the largest size it can need.
    std::string out(deflateBound(&z, raw.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("zlib did not finish");
    return out;
}

bool tag_listed(const std::string& tag, const std::string& header)
{
    std::stringstream list(header);
    std::string item;
    while (std::getline(list, item, ',')) {
        std::size_t from = item.find_first_not_of(' ');
        std::size_t to = item.find_last_not_of(' ');
        if (from != std::string::npos && item.substr(from, to - from + 1) == tag)
            return true;
    }
    return false;
}

}  // namespace

FileBody file_body(const std::string& name, std::string bytes)
{
    FileBody body;
    std::string ext = extension(name);
    auto type = types().find(ext);
    body.type = type == types().end() ? "application/octet-stream" : type->second;
    // The tag depends on the content alone, so a file rewritten with the same bytes keeps its tag
    // and browsers keep their copy.
    body.tag = sha256_hex(bytes.data(), bytes.size()).substr(0, 20);
    for (const char* c : COMPRESSED)
        if (ext == c)
            body.gzip = gzip(bytes);
    // Moved last, because the hash and the gzip above still read the bytes.
    body.raw = std::move(bytes);
    return body;
}

FileAnswer answer_file(const FileBody& file, const std::string& accept_encoding, const std::string& if_none_match)
{
    FileAnswer a;
    a.varies = !file.gzip.empty();
    a.gzipped = a.varies && accept_encoding.find("gzip") != std::string::npos;
    // The two forms differ in their bytes, so each has its own tag: "ab12" for the plain one,
    // "ab12-gz" for the gzipped.
    a.etag = "\"" + file.tag + (a.gzipped ? "-gz" : "") + "\"";
    a.type = file.type;
    a.status = tag_listed(a.etag, if_none_match) ? 304 : 200;
    // Points into `file`, so the caller must keep that alive for as long as it uses the answer.
    a.body = a.gzipped ? &file.gzip : &file.raw;
    return a;
}

SiteFolder::SiteFolder(const std::string& root)
{
    // With no root, find returns null for every path.
    if (root.empty())
        return;
    char resolved[PATH_MAX];
    if (!realpath(root.c_str(), resolved))
        throw std::runtime_error("no site folder " + root);
    root_ = resolved;
}

std::shared_ptr<const FileBody> SiteFolder::find(const std::string& path)
{
    // A zero byte would end the path early at c_str(), so that a different file would be looked up
    // than the one asked for.
    if (root_.empty() || path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
        return nullptr;
    char resolved[PATH_MAX];
    std::string wanted = root_ + path;
    if (!realpath(wanted.c_str(), resolved))
        return nullptr;
    std::string real = resolved;
    struct stat st;
    if (stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        real += "/index.html";
        if (stat(real.c_str(), &st) != 0)
            return nullptr;
    }
    // The path is compared after realpath has resolved any "..", and the slash is part of the
    // comparison: with the root /srv/site, /srv/site2/a does not pass.
    if (!(real.compare(0, root_.size() + 1, root_ + "/") == 0) || stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    // Held while the file is read and compressed, so requests arriving together load a changed
    // file once.
    std::lock_guard<std::mutex> lock(mutex_);
    // A path not seen before gets an entry with a null body, which forces the load below.
    Known& k = known_[real];
    if (!k.body || k.mtime_ns != mtime || k.size != st.st_size) {
        std::ifstream in(real, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // A new object replaces the old one instead of changing it, so responses still sending the
        // old bytes are not disturbed.
        k.body = std::make_shared<const FileBody>(file_body(real, bytes.str()));
        k.mtime_ns = mtime;
        k.size = st.st_size;
    }
    return k.body;
}

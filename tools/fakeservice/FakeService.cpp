#include "fakeservice/FakeService.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <sstream>

#include <sys/socket.h>

namespace fake {

// State shared by the listener thread and the caller. The mutex guards the maps, the request log
// and `stopped`, and `stopping` is the condition that delayed, hanging and trickled replies wait
// on until stop() sets `stopped`.
struct FakeService::Impl
{
    httplib::Server server;
    std::thread thread;
    // Written by the listener thread when listen returns and polled by start(), hence atomic.
    std::atomic<bool> listenEnded{false};
    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    std::map<std::string, std::vector<Reply>> replies;
    // How many times each path's sequence has been served, which picks the next reply.
    std::map<std::string, size_t> served;
    std::map<std::string, Handler> handlers;
    std::vector<std::pair<std::string, std::string>> fileRoots; // prefix -> directory
    std::vector<std::pair<std::string, Handler>> prefixHandlers;
    std::vector<RecordedRequest> recorded;
};

namespace {

// The pre-routing handler swaps a multipart Content-Type for this one so httplib leaves the body
// raw. The real type travels in the second header and is put back by the request handler.
const char *const kRawMultipartType = "application/x-fake-raw-multipart";
const char *const kOriginalTypeHeader = "X-Fake-Original-Content-Type";

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string trim(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t");
    // Only spaces and tabs are trimmed; an all-blank string gives an empty one.
    return text.substr(first, last - first + 1);
}

std::string unquote(const std::string &text)
{
    // Only one surrounding pair of double quotes is removed; quotes inside are kept.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// "form-data; name=\"a\"; filename=\"b.png\"" -> parameter value of key, with found flag.
bool headerParameter(const std::string &header, const std::string &key, std::string &value)
{
    std::stringstream stream(header);
    std::string item;
    while (std::getline(stream, item, ';')) {
        const auto eq = item.find('=');
        if (eq == std::string::npos)
            continue;
        // The key is matched against a lowercased name, so callers pass it in lowercase, and the
        // first match wins. A segment with no '=' such as "form-data" is skipped.
        if (lower(trim(item.substr(0, eq))) == key) {
            value = unquote(trim(item.substr(eq + 1)));
            return true;
        }
    }
    return false;
}

bool safeRelativePath(const std::string &path)
{
    // Any "..", even inside a name like "a..png", is refused, as are leading slashes and
    // characters outside letters, digits, '_', '-', '.' and '/'. "img/a.png" passes and "a/../b"
    // does not.
    if (path.empty() || path.find("..") != std::string::npos || path.front() == '/')
        return false;
    return std::all_of(path.begin(), path.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == '/'; });
}

std::string contentTypeFor(const std::string &path)
{
    const std::string l = lower(path);
    auto endsWith = [&l](const char *suffix) {
        const std::string s(suffix);
        return l.size() >= s.size() && l.compare(l.size() - s.size(), s.size(), s) == 0;
    };
    // The suffix check is case-insensitive, so "A.PNG" is image/png; unknown suffixes fall back to
    // octet-stream.
    if (endsWith(".png"))
        return "image/png";
    if (endsWith(".jpg") || endsWith(".jpeg"))
        return "image/jpeg";
    return "application/octet-stream";
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string urlDecode(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> parseUrlEncoded(const std::string &body)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    std::stringstream stream(body);
    std::string item;
    while (std::getline(stream, item, '&')) {
        if (item.empty())
            continue;
        // Empty items from "&&" are skipped. An item without '=' gives its whole text as the name
        // with an empty value.
        const auto eq = item.find('=');
        pairs.emplace_back(urlDecode(item.substr(0, eq)),
                           eq == std::string::npos ? std::string() : urlDecode(item.substr(eq + 1)));
    }
    return pairs;
}

} // namespace

FakeService::FakeService() : d(new Impl) {}

FakeService::~FakeService()
{
    // Stopping here joins the listener thread before the members it uses are destroyed.
    stop();
}

std::string FakeService::normalisePath(const std::string &path)
{
    // Only leading slashes go, so "/a/b", "//a/b" and "a/b" share one key and "/" becomes the
    // empty key.
    size_t i = 0;
    while (i < path.size() && path[i] == '/')
        ++i;
    return path.substr(i);
}

std::vector<RecordedPart> FakeService::parseMultipart(const std::string &contentType, const std::string &body)
{
    std::vector<RecordedPart> parts;
    // Nothing is parsed unless the type starts with multipart/form-data, in any case, and carries
    // a non-empty boundary.
    if (lower(contentType).rfind("multipart/form-data", 0) != 0)
        return parts;
    std::string boundary;
    if (!headerParameter(contentType, "boundary", boundary) || boundary.empty())
        return parts;
    const std::string delimiter = "--" + boundary;
    size_t pos = body.find(delimiter);
    while (pos != std::string::npos) {
        pos += delimiter.size();
        // After a delimiter, "--" marks the end of the body; anything other than CRLF stops the
        // parse and keeps the parts found so far.
        if (body.compare(pos, 2, "--") == 0)
            break; // closing delimiter
        if (body.compare(pos, 2, "\r\n") != 0)
            break;
        pos += 2;
        const size_t headerEnd = body.find("\r\n\r\n", pos);
        if (headerEnd == std::string::npos)
            break;
        RecordedPart part;
        std::stringstream headers(body.substr(pos, headerEnd - pos));
        std::string line;
        // Header lines split on '\n' keep a trailing '\r', so it is dropped; names are lowercased
        // for the lookups below.
        while (std::getline(headers, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const auto colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            part.headers.emplace_back(lower(trim(line.substr(0, colon))), trim(line.substr(colon + 1)));
        }
        for (const auto &[name, value] : part.headers) {
            if (name != "content-disposition")
                continue;
            headerParameter(value, "name", part.name);
            // Whether a filename was given decides later whether the part is recorded as a file or
            // as a field.
            part.hasFilename = headerParameter(value, "filename", part.filename);
        }
        const size_t contentStart = headerEnd + 4;
        // A part's content runs up to the CRLF before the next delimiter. Setting pos two bytes
        // past it lands on that delimiter for the next turn, and a part with no following
        // delimiter is dropped.
        const size_t next = body.find("\r\n" + delimiter, contentStart);
        if (next == std::string::npos)
            break;
        part.content = body.substr(contentStart, next - contentStart);
        parts.push_back(std::move(part));
        pos = next + 2;
    }
    return parts;
}

int FakeService::start(int port)
{
    // A second start() while listening returns the existing port and does not rebind.
    if (d->server.is_running())
        return m_port;
    auto handler = [this](const httplib::Request &req, const std::string &body, httplib::Response &res) {
        RecordedRequest r;
        r.method = req.method;
        r.path = req.path;
        r.target = req.target;
        // A multipart request's real type comes back from the header the pre-routing handler
        // added.
        r.contentType = req.has_header(kOriginalTypeHeader) ? req.get_header_value(kOriginalTypeHeader)
                                                            : req.get_header_value("Content-Type");
        for (const auto &[name, value] : req.headers)
            r.headers[lower(name)] = value;
        // The marker header is hidden and content-type shows the real type, so the recorded
        // headers look as the client sent them.
        r.headers.erase(lower(kOriginalTypeHeader));
        r.headers["content-type"] = r.contentType;
        r.body = body;
        r.parts = parseMultipart(r.contentType, body);
        for (const auto &part : r.parts) {
            if (part.hasFilename) {
                std::string type;
                for (const auto &[name, value] : part.headers)
                    if (name == "content-type")
                        type = value;
                r.files.push_back(RecordedFile{part.name, part.filename, type, part.content});
            } else {
                r.fields[part.name] = part.content;
            }
        }
        // Later sources overwrite earlier ones of the same name: multipart fields first, then the
        // query, then a URL-encoded body.
        for (const auto &[name, value] : req.params) // the query
            r.fields[name] = value;
        if (lower(r.contentType).rfind("application/x-www-form-urlencoded", 0) == 0)
            for (const auto &[name, value] : parseUrlEncoded(body))
                r.fields[name] = value;

        const std::string key = normalisePath(req.path);
        Reply reply;
        bool found = false;
        Handler pathHandler;
        std::string filePath;
        {
            // The lock covers only recording and lookup, so handlers and file reads run unlocked
            // and a handler may call back into the service.
            std::lock_guard<std::mutex> lock(d->mutex);
            d->recorded.push_back(r);
            // Precedence: exact handler, then the first prefix handler in registration order, then
            // the reply sequence, then served files for GET only.
            auto h = d->handlers.find(key);
            if (h != d->handlers.end()) {
                pathHandler = h->second;
            } else if (auto p = std::find_if(d->prefixHandlers.begin(), d->prefixHandlers.end(),
                                             [&](const auto &entry) { return key.rfind(entry.first, 0) == 0; });
                       p != d->prefixHandlers.end()) {
                pathHandler = p->second;
            } else if (auto it = d->replies.find(key); it != d->replies.end() && !it->second.empty()) {
                size_t &n = d->served[key];
                // The last reply repeats once the sequence is used up: with {A, B}, calls get A,
                // B, B, B.
                reply = it->second[std::min(n, it->second.size() - 1)];
                ++n;
                found = true;
            } else if (req.method == "GET") {
                for (const auto &[prefix, directory] : d->fileRoots) {
                    // The first root whose prefix matches and whose remaining path passes the
                    // check is used. A file that cannot be opened falls through to the 404.
                    if (key.rfind(prefix, 0) == 0 && safeRelativePath(key.substr(prefix.size()))) {
                        filePath = directory + "/" + key.substr(prefix.size());
                        break;
                    }
                }
            }
        }
        if (pathHandler) {
            reply = pathHandler(r);
            found = true;
        } else if (!filePath.empty()) {
            std::ifstream in(filePath, std::ios::binary);
            if (in) {
                std::stringstream content;
                content << in.rdbuf();
                reply = Reply{200, contentTypeFor(filePath), content.str()};
                found = true;
            }
        }
        if (!found) {
            res.status = 404;
            res.set_content("{\"status\":404,\"msg\":\"no such path\"}", "application/json");
            return;
        }
        // A hanging reply waits until stop(); a delayed one waits up to delayMs or until stop().
        // Either way the reply is still written afterwards.
        if (reply.hang || reply.delayMs > 0) {
            std::unique_lock<std::mutex> lock(d->mutex);
            if (reply.hang)
                d->stopping.wait(lock, [this] { return d->stopped; });
            else
                d->stopping.wait_for(lock, std::chrono::milliseconds(reply.delayMs), [this] { return d->stopped; });
        }
        res.status = reply.status;
        for (const auto &[name, value] : reply.headers)
            res.set_header(name, value);
        // With no stream size the prepared body is sent whole.
        if (reply.streamBytes == 0) {
            res.set_content(reply.body, reply.contentType);
            return;
        }
        // Pieces are made as they are sent, so a huge body costs the service nothing.
        const std::size_t total = reply.streamBytes;
        // A piece size of 0 is raised to 1 byte so the stream always advances.
        const std::size_t piece = std::max<std::size_t>(1, reply.pieceBytes);
        const int pauseMs = reply.trickleMs;
        // Kept in shared storage so every copy of the provider counts the same running total
        // across httplib's calls.
        auto sent = std::make_shared<std::size_t>(0);
        auto provide = [this, total, piece, pauseMs, sent](size_t, httplib::DataSink &sink) {
            if (*sent >= total) {
                sink.done();
                return true;
            }
            // There is no pause before the first piece. A pause cut short by stop() returns false,
            // which abandons the send.
            if (pauseMs > 0 && *sent > 0) {
                std::unique_lock<std::mutex> lock(d->mutex);
                if (d->stopping.wait_for(lock, std::chrono::milliseconds(pauseMs), [this] { return d->stopped; }))
                    return false;
            }
            // With 10 bytes in pieces of 4, the sink gets 4, 4 and 2 bytes, and the next call ends
            // the stream.
            const std::size_t n = std::min(piece, total - *sent);
            const std::string bytes(n, 'x');
            *sent += n;
            return sink.write(bytes.data(), bytes.size());
        };
        // A declared stream goes out with a Content-Length of the total; otherwise it is sent
        // chunked with no length.
        if (reply.declareLength) {
            res.set_content_provider(
                total, reply.contentType,
                [provide](size_t offset, size_t, httplib::DataSink &sink) { return provide(offset, sink); });
        } else {
            res.set_chunked_content_provider(
                reply.contentType, [provide](size_t offset, httplib::DataSink &sink) { return provide(offset, sink); });
        }
    };
    // Tests check the multipart body byte by byte, but httplib parses every
    // multipart body itself and keeps neither the bytes nor the part headers.
    // So before the body is read the request's type is renamed (the request
    // object is a mutable one that httplib hands over as const), the raw body
    // is read, and the handler puts the real type back.
    d->server.set_pre_routing_handler([](const httplib::Request &req, httplib::Response &) {
        auto &headers = const_cast<httplib::Request &>(req).headers;
        // Answers go out as prepared, never compressed: a streamed body keeps
        // its size on the wire.
        headers.erase("Accept-Encoding");
        for (auto it = headers.begin(); it != headers.end(); ++it) {
            // Only the first multipart Content-Type is renamed, matched case-insensitively, and
            // erasing stops the loop at once so the iterator is not reused.
            if (lower(it->first) == "content-type" && lower(it->second).rfind("multipart/", 0) == 0) {
                const std::string original = it->second;
                headers.erase(it);
                headers.emplace("Content-Type", kRawMultipartType);
                headers.emplace(kOriginalTypeHeader, original);
                break;
            }
        }
        // Unhandled lets httplib go on to route the request to the Get or Post handler below.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    d->server.Post(
        R"(/.*)", [handler](const httplib::Request &req, httplib::Response &res, const httplib::ContentReader &reader) {
            std::string body;
            // The whole body is gathered in memory before the shared handler runs.
            reader([&body](const char *data, size_t length) {
                body.append(data, length);
                return true;
            });
            handler(req, body, res);
        });
    d->server.Get(R"(/.*)",
                  [handler](const httplib::Request &req, httplib::Response &res) { handler(req, req.body, res); });

    // Address reuse only: httplib's default SO_REUSEPORT would let a second
    // service share a port that is already taken instead of failing.
    d->server.set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // One request per connection: a kept-alive connection would hold stop()
    // until the server's keep-alive wait ran out.
    d->server.set_keep_alive_max_count(1);
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Cleared so a restarted service's delays and hangs are not ended at once by an earlier
        // stop().
        d->stopped = false;
    }
    // Port 0 lets the system choose a free port; a failed bind to a given port gives -1.
    m_port =
        port == 0 ? d->server.bind_to_any_port("127.0.0.1") : (d->server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (m_port < 0)
        return -1;
    // Cleared before the thread starts so the wait below sees only this listener's end.
    d->listenEnded = false;
    d->thread = std::thread([this] {
        d->server.listen_after_bind();
        d->listenEnded = true;
    });
    // Wait for the listener, but never forever: a listener that ends or does
    // not come up within a few seconds counts as a failure to listen.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polled every millisecond for up to 5 s. On failure the server is stopped and the thread
    // joined, so start() can be tried again.
    while (!d->server.is_running()) {
        if (d->listenEnded || std::chrono::steady_clock::now() > deadline) {
            d->server.stop();
            if (d->thread.joinable())
                d->thread.join();
            m_port = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return m_port;
}

void FakeService::stop()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        // Set under the lock so a waiter between checking the predicate and sleeping cannot miss
        // it; all waiters are then woken.
        d->stopped = true;
    }
    d->stopping.notify_all();
    // Ending the listener after the waits are released lets handler threads finish, and the join
    // then returns.
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
}

void FakeService::answer(const std::string &path, const Reply &reply)
{
    // A single reply is a sequence of one, so it is repeated for every request to the path.
    answerSequence(path, {reply});
}

void FakeService::answerSequence(const std::string &path, const std::vector<Reply> &replies)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const std::string key = normalisePath(path);
    // The exact handler for the path is removed so these replies take effect and the sequence
    // restarts at its first reply. A matching prefix handler still wins over them.
    d->handlers.erase(key);
    d->replies[key] = replies;
    d->served[key] = 0;
}

void FakeService::handle(const std::string &path, Handler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Exact handlers are checked first, so this overrides any reply sequence for the same path.
    d->handlers[normalisePath(path)] = std::move(handler);
}

void FakeService::handlePrefix(const std::string &prefix, Handler handler)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Prefixes are appended; when two match, the one registered first wins.
    d->prefixHandlers.emplace_back(normalisePath(prefix), std::move(handler));
}

void FakeService::serveFiles(const std::string &prefix, const std::string &directory)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Like prefix handlers, roots are tried in registration order.
    d->fileRoots.emplace_back(normalisePath(prefix), directory);
}

void FakeService::clearAnswers()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->replies.clear();
    d->served.clear();
    d->handlers.clear();
    d->fileRoots.clear();
    // Recorded requests are kept; clearRequests() empties them separately.
    d->prefixHandlers.clear();
}

std::vector<RecordedRequest> FakeService::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // A copy is returned so the caller can read it while the listener keeps recording.
    return d->recorded;
}

size_t FakeService::requestCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->recorded.size();
}

std::vector<RecordedRequest> FakeService::requestsTo(const std::string &path) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    std::vector<RecordedRequest> out;
    const std::string key = normalisePath(path);
    for (const auto &r : d->recorded)
        if (normalisePath(r.path) == key)
            out.push_back(r);
    return out;
}

void FakeService::clearRequests()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->recorded.clear();
}

} // namespace fake

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fake {

struct RecordedFile
{
    std::string field;
    std::string filename;
    std::string contentType;
    std::string content;
};

// One part of a multipart body, in body order, with its headers as sent.
struct RecordedPart
{
    std::vector<std::pair<std::string, std::string>> headers; // names lower-cased
    std::string name;
    std::string filename;
    bool hasFilename = false;
    std::string content;
};

struct RecordedRequest
{
    std::string method;
    std::string path;        // decoded, without the query, e.g. "/index.php/Home/Property/index"
    std::string target;      // the request line's target exactly as sent, e.g. "//index.php/Manage/insert"
    std::string contentType; // the request's Content-Type header
    std::map<std::string, std::string> headers; // names lower-cased
    std::map<std::string, std::string> fields;  // text fields (multipart or URL-encoded)
    std::vector<RecordedFile> files;
    std::vector<RecordedPart> parts; // multipart bodies only
    std::string body;                // the raw body

    std::string field(const std::string &name) const
    {
        auto it = fields.find(name);
        return it == fields.end() ? std::string() : it->second;
    }
    bool hasField(const std::string &name) const { return fields.count(name) != 0; }
};

struct Reply
{
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    int delayMs = 0;   // answer late
    bool hang = false; // never answer (until the service stops)
    // Extra headers, e.g. {"Location", "http://..."} with a 302.
    std::vector<std::pair<std::string, std::string>> headers = {};
    // A body of this many bytes ('x'), sent in pieces instead of `body`:
    // with a Content-Length when declared, chunked otherwise, and with a
    // pause between pieces when trickling (the service stopping ends it).
    std::size_t streamBytes = 0;
    bool declareLength = true;
    std::size_t pieceBytes = 64 * 1024;
    int trickleMs = 0;
};

// A fake of the service's HTTP API on 127.0.0.1. It records every request
// and answers each path with a prepared reply or a handler; paths are matched
// after their leading slashes are dropped, so "//index.php/X" and
// "/index.php/X" both match "index.php/X". Unknown paths get 404.
class FakeService
{
public:
    using Handler = std::function<Reply(const RecordedRequest &request)>;

    FakeService();
    ~FakeService();

    // Listens on 127.0.0.1 in a thread of its own; port 0 picks a free one.
    // Returns the port, or -1 when it cannot listen (within a few seconds).
    int start(int port = 0);
    void stop();
    int port() const { return m_port; }
    std::string hostPort() const { return "127.0.0.1:" + std::to_string(m_port); }

    void answer(const std::string &path, const Reply &reply);
    void answerJson(const std::string &path, const std::string &json)
    {
        answer(path, Reply{200, "application/json", json});
    }
    // A sequence of replies for one path: each request takes the next, the last repeats.
    void answerSequence(const std::string &path, const std::vector<Reply> &replies);
    // Answers that depend on the request (the posted account, a page number...).
    // A handler replaces canned replies for its path and runs on the service's thread.
    void handle(const std::string &path, Handler handler);
    // Any path under a prefix ("tiles/") goes to the handler, after exact paths.
    void handlePrefix(const std::string &prefix, Handler handler);
    // GET <prefix><relative path> serves that file from directory (pictures of the image host).
    void serveFiles(const std::string &prefix, const std::string &directory);
    void clearAnswers();

    // The built-in sample answers for every endpoint the app calls, with
    // plausible Chinese sample data, and the sample pictures.
    void loadSampleData();
    // Folder of the sample pictures (tools/sample/images).
    static std::string sampleImageDir();

    std::vector<RecordedRequest> requests() const;
    // How many were recorded, without copying them.
    size_t requestCount() const;
    std::vector<RecordedRequest> requestsTo(const std::string &path) const;
    void clearRequests();

    static std::string normalisePath(const std::string &path);
    // Splits a multipart body by the boundary of its Content-Type; empty when it is no multipart body.
    static std::vector<RecordedPart> parseMultipart(const std::string &contentType, const std::string &body);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    int m_port = -1;
};

// Sample answers, one loader per module file (SampleShell.cpp, ...); SampleData.cpp calls them all.
void loadShellSamples(FakeService &service);
// The on-duty staff list and the map tiles around the sample estate (SampleOnjob.cpp).
void loadOnjobSamples(FakeService &service);

} // namespace fake

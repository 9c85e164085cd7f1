#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fake {

struct RecordedFile
{
    std::string field;
    std::string filename;
    std::string contentType;
    std::string content;
};

struct RecordedRequest
{
    std::string method;
    std::string path;        // as requested, e.g. "/index.php/Home/Property/index" or "//index.php/Manage/insert"
    std::string contentType; // the request's Content-Type header
    std::map<std::string, std::string> fields; // text fields (multipart or URL-encoded)
    std::vector<RecordedFile> files;
    std::string body;        // the raw body
};

struct Reply
{
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    int delayMs = 0;   // answer late
    bool hang = false; // never answer (until the service stops)
};

// A fake of the service's HTTP API on 127.0.0.1. It records every request
// and answers each path with a prepared reply; paths are matched after their
// leading slashes are dropped, so "//index.php/X" and "/index.php/X" both
// match "index.php/X". Unknown paths get 404.
class FakeService
{
public:
    FakeService();
    ~FakeService();

    // Listens on 127.0.0.1 in a thread of its own; port 0 picks a free one.
    // Returns the port, or -1 when it cannot listen.
    int start(int port = 0);
    void stop();
    int port() const { return m_port; }
    std::string hostPort() const { return "127.0.0.1:" + std::to_string(m_port); }

    void answer(const std::string &path, const Reply &reply);
    void answerJson(const std::string &path, const std::string &json) { answer(path, Reply{200, "application/json", json}); }
    // A sequence of replies for one path: each request takes the next, the last repeats.
    void answerSequence(const std::string &path, const std::vector<Reply> &replies);
    void clearAnswers();

    // The built-in sample answers for every endpoint the app calls, with
    // plausible Chinese sample data, and the sample pictures.
    void loadSampleData();

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const std::string &path) const;
    void clearRequests();

    static std::string normalisePath(const std::string &path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    int m_port = -1;
};

} // namespace fake

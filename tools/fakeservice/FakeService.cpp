#include "fakeservice/FakeService.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>

namespace fake {

struct FakeService::Impl
{
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    std::map<std::string, std::vector<Reply>> replies;
    std::map<std::string, size_t> served;
    std::vector<RecordedRequest> recorded;
};

FakeService::FakeService() : d(new Impl) {}

FakeService::~FakeService()
{
    stop();
}

std::string FakeService::normalisePath(const std::string &path)
{
    size_t i = 0;
    while (i < path.size() && path[i] == '/')
        ++i;
    return path.substr(i);
}

int FakeService::start(int port)
{
    auto handler = [this](const httplib::Request &req, httplib::Response &res) {
        RecordedRequest r;
        r.method = req.method;
        r.path = req.path;
        r.contentType = req.get_header_value("Content-Type");
        r.body = req.body;
        for (const auto &[name, file] : req.files) {
            if (file.filename.empty() && file.content_type.empty())
                r.fields[name] = file.content;
            else
                r.files.push_back(RecordedFile{name, file.filename, file.content_type, file.content});
        }
        for (const auto &[name, value] : req.params)
            r.fields[name] = value;

        Reply reply;
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            d->recorded.push_back(r);
            const std::string key = normalisePath(req.path);
            auto it = d->replies.find(key);
            if (it != d->replies.end() && !it->second.empty()) {
                size_t &n = d->served[key];
                reply = it->second[std::min(n, it->second.size() - 1)];
                ++n;
                found = true;
            }
        }
        if (!found) {
            res.status = 404;
            res.set_content("{\"status\":404,\"msg\":\"no such path\"}", "application/json");
            return;
        }
        if (reply.hang || reply.delayMs > 0) {
            std::unique_lock<std::mutex> lock(d->mutex);
            if (reply.hang)
                d->stopping.wait(lock, [this] { return d->stopped; });
            else
                d->stopping.wait_for(lock, std::chrono::milliseconds(reply.delayMs), [this] { return d->stopped; });
        }
        res.status = reply.status;
        res.set_content(reply.body, reply.contentType);
    };
    d->server.Post(R"(/.*)", handler);
    d->server.Get(R"(/.*)", handler);

    m_port = port == 0 ? d->server.bind_to_any_port("127.0.0.1") : (d->server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (m_port < 0)
        return -1;
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    while (!d->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_port;
}

void FakeService::stop()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopped = true;
    }
    d->stopping.notify_all();
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
}

void FakeService::answer(const std::string &path, const Reply &reply)
{
    answerSequence(path, {reply});
}

void FakeService::answerSequence(const std::string &path, const std::vector<Reply> &replies)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const std::string key = normalisePath(path);
    d->replies[key] = replies;
    d->served[key] = 0;
}

void FakeService::clearAnswers()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->replies.clear();
    d->served.clear();
}

std::vector<RecordedRequest> FakeService::requests() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->recorded;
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

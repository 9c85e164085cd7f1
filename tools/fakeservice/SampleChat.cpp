/*
 * Serves the intercom chat from one ChatState that is shared through a shared_ptr by the three
 * handlers, each of which takes its mutex. makeState builds four conversations from sample voice
 * and photo files, with timestamps relative to the current time. Every message id, whether built
 * at start, released from a conversation's queue or sent, comes from the one nextId counter. Ids
 * therefore keep growing, which is what the history request's readid comparison relies on.
 */
#include "fakeservice/SampleChat.h"

#include "fakeservice/Base64.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

// Sample answers of the intercom chat.
//
// Four conversations for whoever asks (with and without a photo, with and
// without unread messages); the first one has a history of more than three
// pages with texts (some with emoticons), photos and voice notes. A history
// request answers the messages after "readid"; one that is already up to
// date and says "unread" above 0 (as the fetch after a push does) brings the
// next message the resident has "written" since. The send accepts a message
// and keeps it for later fetches, except a text holding "#401" (refused with
// status 401), "#坏" (an answer that is no JSON) or "#断" (an HTTP 500: a
// transport failure).
namespace fake {

namespace {

// A file that cannot be opened yields an empty string, because the failed stream gives no
// characters to the iterators.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string json(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if ((unsigned char)c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// The numeric id is what a history request compares with readid. The time is in Unix seconds.
struct Message
{
    long long id;
    std::string mid;
    long long time;
    std::string types; // "1" text, "2" voice (base64 AMR), "3" picture (base64 JPEG)
    std::string content;
    std::string vod;
    std::string state; // "1" resident, "2" staff
};

struct Conversation
{
    std::string mid;
    std::string fid;
    std::string nickname;
    std::string balcony;
    std::string address;
    std::string picurl;
    int unread = 0;
    std::vector<Message> history;
    // Queued messages carry id 0 and time 0 until detail2 releases them and gives them real
    // values.
    std::vector<Message> later; // written by the resident after the start
};

// The handlers run on the service's thread and all mutate this state, so each of them holds the
// mutex while it uses the state.
struct ChatState
{
    std::mutex mutex;
    std::vector<Conversation> conversations;
    long long nextId = 5001;
    std::string staffId = "101";

    // A linear search that returns the first match, or nullptr when no conversation has that fid.
    Conversation *byFid(const std::string &fid)
    {
        for (auto &c : conversations)
            if (c.fid == fid)
                return &c;
        return nullptr;
    }
    Conversation *byMid(const std::string &mid)
    {
        for (auto &c : conversations)
            if (c.mid == mid)
                return &c;
        return nullptr;
    }
};

// The id and updatetime are written as quoted numbers. manage_id is the staff id from the most
// recent list request, not a value stored with the message.
std::string messageJson(const Message &m, const std::string &staffId)
{
    std::ostringstream o;
    o << "{\"id\":\"" << m.id << "\",\"mid\":" << json(m.mid) << ",\"manage_id\":" << json(staffId)
      << ",\"updatetime\":\"" << m.time << "\",\"content\":" << json(m.content) << ",\"types\":" << json(m.types)
      << ",\"vod\":" << json(m.vod) << ",\"state\":" << json(m.state) << "}";
    return o.str();
}

// Voice and picture messages have empty content, so the list preview shows a placeholder for them
// instead.
std::string lastText(const Message &m)
{
    if (m.types == "2")
        return "[语音]";
    if (m.types == "3")
        return "[图片]";
    return m.content;
}

std::shared_ptr<ChatState> makeState()
{
    auto state = std::make_shared<ChatState>();
    const std::string dir = std::string(QUORVEL_SAMPLE_DIR) + "/chat/";
    const std::string voiceShort = base64(readFile(dir + "voice-short.amr"));
    const std::string voiceMedium = base64(readFile(dir + "voice-medium.amr"));
    const std::string voiceLong = base64(readFile(dir + "voice-long.amr"));
    const std::string leak = base64(readFile(dir + "photo-leak.jpg"));
    const std::string door = base64(readFile(dir + "photo-door.jpg"));
    const long long now = (long long)std::time(nullptr);

    // The lambda bumps the state's own counter, so the long conversation's first message gets id
    // 5001 and ids continue across the later conversations.
    auto &ids = state->nextId;
    auto add = [&ids](Conversation &c, long long time, const std::string &types, const std::string &content,
                      const std::string &vod, const std::string &by) {
        c.history.push_back({ids++, c.mid, time, types, content, vod, by});
    };

    Conversation wang{"3001", "7001", "王阿姨", "5", "1201", "Uploads/residents/wang.png", 2, {}, {}};
    const char *texts[] = {"师傅您好，我家厨房水管又漏水了[难过]",
                           "好的阿姨，我们马上安排人过去看看",
                           "谢谢师傅[开心]",
                           "请问大概几点能到？",
                           "下午两点左右，到了给您打电话",
                           "好的，我在家等着",
                           "楼道的灯也不亮了[苦脸]",
                           "已经记下了，一起处理",
                           "你们服务真好[喜欢][喜欢]",
                           "应该的，有事随时联系我们",
                           "[想想]还有个事想问一下",
                           "您请说",
                           "物业费可以在手机上交吗？",
                           "可以的，在业主端的缴费页面就能交",
                           "明白了[眨眼]"};
    // Over three pages, oldest first, with gaps long enough for separators.
    long long t = now - 4 * 86400;
    // Seventy-two messages in which every i%3==1 comes from staff. The voice check comes before
    // the picture check. For example, i=5 is a resident voice note, i=7 is a staff photo and i=16
    // is a staff voice note.
    for (int i = 0; i < 72; ++i) {
        const std::string by = i % 3 == 1 ? "2" : "1";
        if (i % 11 == 5)
            add(wang, t, "2", "", i % 2 ? voiceMedium : voiceShort, by);
        else if (i % 13 == 7)
            add(wang, t, "3", "", i % 2 ? leak : door, by);
        else
            add(wang, t, "1", texts[i % 15], "", by);
        // After every sixth message (i=5, 11, ...) the clock jumps three hours. Otherwise it
        // advances 50, 90, 130 or 170 seconds, chosen by i%4.
        t += i % 6 == 5 ? 3 * 3600 : 50 + 40 * (i % 4);
    }
    // These two come last, so the long history ends with ids 5073 and 5074. Li then takes ids 5075
    // and 5076, Chen 5077 to 5081 and Zhao 5082.
    add(wang, now - 1800, "2", "", voiceLong, "1");
    add(wang, now - 600, "1", "师傅，刚才的语音您听一下[害羞]", "", "1");
    wang.later = {{0, "3001", 0, "1", "水已经不漏了，谢谢你们[开心][飞吻]", "", "1"},
                  {0, "3001", 0, "2", "", voiceShort, "1"},
                  {0, "3001", 0, "3", "", door, "1"},
                  {0, "3001", 0, "1", "还有什么需要我配合的吗？", "", "1"}};

    Conversation li{"3002", "7002", "李先生", "A座", "302", "", 0, {}, {}};
    add(li, now - 2 * 86400, "1", "请问快递柜在哪里？", "", "1");
    add(li, now - 2 * 86400 + 120, "1", "在北门保安亭旁边", "", "2");
    li.later = {{0, "3002", 0, "1", "找到了，谢谢[呲牙]", "", "1"}};

    Conversation chen{"3003", "7003", "陈女士", "", "803", "Uploads/residents/chen.png", 5, {}, {}};
    for (int i = 0; i < 5; ++i)
        add(chen, now - 7200 + 400 * i, "1", i == 4 ? "电梯一直停在八楼不动[惊恐]" : "在吗？", "", "1");
    chen.later = {{0, "3003", 0, "1", "现在好了[脸红]", "", "1"}};

    Conversation zhao{"3004", "7004", "赵师傅", "", "", "Uploads/residents/zhao.png", 1, {}, {}};
    add(zhao, now - 300, "1", "门禁卡丢了怎么补办？", "", "1");

    // The order of this vector is the order of the conversation list.
    state->conversations = {wang, li, chen, zhao};
    return state;
}

// back() is read, so each conversation's history must be non-empty; every conversation built in
// makeState has at least one message.
std::string listJson(ChatState &state)
{
    std::ostringstream o;
    o << "{\"status\":0,\"msg\":\"成功\",\"vo\":[";
    bool first = true;
    for (const Conversation &c : state.conversations) {
        const Message &last = c.history.back();
        o << (first ? "" : ",") << "{\"mid\":" << json(c.mid) << ",\"f_id\":" << json(c.fid)
          << ",\"nickname\":" << json(c.nickname) << ",\"balcony\":" << json(c.balcony)
          << ",\"address\":" << json(c.address) << ",\"picurl\":" << json(c.picurl)
          << ",\"content\":" << json(lastText(last)) << ",\"unread\":\"" << c.unread << "\",\"updatetime\":\""
          << last.time << "\"}";
        first = false;
    }
    o << "]}";
    return o.str();
}

}

void loadChatSamples(FakeService &service)
{
    auto state = makeState();

    // A non-empty manage_id is remembered. It then appears as manage_id in every message that a
    // later history request returns.
    service.handle("index.php/Manage/getlist", [state](const RecordedRequest &r) {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (!r.field("manage_id").empty())
            state->staffId = r.field("manage_id");
        return Reply{200, "application/json", listJson(*state)};
    });

    service.handle("index.php/Manage/detail2", [state](const RecordedRequest &r) {
        std::lock_guard<std::mutex> lock(state->mutex);
        Conversation *c = state->byFid(r.field("f_id"));
        if (!c)
            return Reply{200, "application/json", "{\"status\":1,\"msg\":\"查询不到信息\"}"};
        // A missing or non-numeric readid parses as 0, so the whole history is returned. A missing
        // unread parses as 0, so no queued message is released.
        const long long readid = std::atoll(r.field("readid").c_str());
        const int unread = std::atoi(r.field("unread").c_str());
        // A phone that holds everything and is told of something new gets
        // the resident's next message.
        if (readid >= c->history.back().id && unread > 0 && !c->later.empty()) {
            // The queued message is taken from the front, stamped with the next id and the current
            // time, and appended. Its id is therefore above readid and it is included in this
            // answer.
            Message m = c->later.front();
            c->later.erase(c->later.begin());
            m.id = state->nextId++;
            m.time = (long long)std::time(nullptr);
            c->history.push_back(m);
            c->unread += 1;
        }
        std::ostringstream o;
        bool first = true;
        for (const Message &m : c->history) {
            if (m.id <= readid)
                continue;
            o << (first ? "" : ",") << messageJson(m, state->staffId);
            first = false;
        }
        // Having nothing newer than readid gets the same status-1 answer as an unknown f_id.
        if (first)
            return Reply{200, "application/json", "{\"status\":1,\"msg\":\"查询不到信息\"}"};
        // Once a history has been answered, the unread count shown by the list drops to 0.
        c->unread = 0;
        return Reply{200, "application/json", "{\"status\":0,\"msg\":\"成功\",\"volist\":[" + o.str() + "]}"};
    });

    service.handle("index.php/Managenew/sendmsg", [state](const RecordedRequest &r) {
        const std::string content = r.field("content");
        // The markers are checked before the lock and before the mid lookup. They act even for an
        // unknown resident, and a message carrying one is never stored.
        if (content.find("#401") != std::string::npos)
            return Reply{200, "text/html", "{\"status\":401,\"msg\":\"发送失败\"}"};
        if (content.find("#坏") != std::string::npos)
            return Reply{200, "text/html", "{\"status\":0,\"id\":"};
        if (content.find("#断") != std::string::npos)
            return Reply{500, "text/html", "server error"};
        std::lock_guard<std::mutex> lock(state->mutex);
        Conversation *c = state->byMid(r.field("mid"));
        if (!c)
            return Reply{200, "text/html", "{\"status\":1,\"msg\":\"没有这个业主\"}"};
        // The message is stored as written by staff ("2"), with its voice or picture data taken
        // from the "vods" field. Its new id is returned, and later history requests with an older
        // readid include it.
        Message m{state->nextId++, c->mid, (long long)std::time(nullptr), r.field("types"), content,
                  r.field("vods"), "2"};
        c->history.push_back(m);
        return Reply{200, "text/html", "{\"status\":0,\"msg\":\"发送成功\",\"id\":\"" + std::to_string(m.id) + "\"}"};
    });
}

}

/*
 * Submits the import as one chat work queue job. The outer lambda turns the list into records and
 * fills in missing small images for type "3". It then returns a step lambda, which the queue calls
 * again while it returns true. Each call stores one byte-bounded batch.
 */
#include "chat/ChatImport.h"

#include "chat/ChatDBManage.h"
#include "chat/ChatPictures.h"
#include "chat/ChatWorkQueue.h"
#include "device/AlertService.h"
#include "device/Log.h"

#include <memory>

namespace {
// Base64 text stored per turn of the event loop.
constexpr qsizetype kStepBytes = 1024 * 1024;
}

namespace ChatImport {

void importServerList(const QJsonArray &list, ChatDBManage *store, std::function<void()> done)
{
    ChatWorkQueue::instance().submitSteps([list, store, path = store->path(),
                                           done = std::move(done)]() -> ChatWorkQueue::Step {
        // Shared pointers let the prepared state outlive the outer lambda, which would otherwise
        // take it with it, so the returned step can keep working on it across calls.
        auto log = std::make_shared<QStringList>();
        auto records = std::make_shared<QList<ChatInfo>>(ChatDBManage::recordsFromServerList(list, log.get(), path));
        for (ChatInfo &record : *records) {
            if (record.strMessageType == u"3" && record.strSmallImage.isEmpty())
                record.strSmallImage = ChatPictures::smallImageFor(record.strBigImage);
        }
        auto next = std::make_shared<qsizetype>(0);
        auto failed = std::make_shared<int>(0);
        return [store, done, records, log, next, failed]() -> bool {
            // The log lines collected while reading the list are written once, on the first step.
            if (*next == 0) {
                for (const QString &line : std::as_const(*log))
                    Log::line(line);
            }
            // For example, with rows of 600000 bytes each, a step always takes its first row, and
            // the second would push the sum past 1048576, so each step stores one row. A single
            // row larger than the limit still goes alone.
            qsizetype end = *next;
            qsizetype bytes = 0;
            // Only the text lengths of the audio and both images count; other fields are left out
            // of the sum.
            auto sizeOf = [](const ChatInfo &r) {
                return r.strAudio.size() + r.strBigImage.size() + r.strSmallImage.size();
            };
            // At least one row a step; more while they stay within the step's bytes.
            while (end < records->size() && (end == *next || bytes + sizeOf(records->at(end)) <= kStepBytes))
                bytes += sizeOf(records->at(end++));
            *failed += store->addChatRecords(records->mid(*next, end - *next));
            *next = end;
            // Returning true asks for another step; the position and the failure count carry over
            // in the shared state.
            if (*next < records->size())
                return true;
            // Not lost: the read mark stays below them, so a later fetch brings them again.
            if (*failed > 0)
                AlertService::instance().showMessage(ChatDBManage::kNotStoredMessage);
            // This runs once, after the last batch, whether rows failed or not. An empty list
            // still takes one step: an empty batch is stored, then done runs.
            if (done)
                done();
            return false;
        };
    });
}

}

#include "FuzzSupport.h"

#include "chat/ChatDBManage.h"
#include "core/JsonConvert.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceLog();
    return 0;
}

// A history answer (its "volist", or the body as the list itself) made into
// the records the store would keep: within the row bound, each with a usable
// id, and a voice note either refused or a WAV within the frame limit.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzInput input(data, size);
    const QJsonDocument document = QJsonDocument::fromJson(input.view());
    QJsonArray list;
    if (document.isArray())
        list = document.array();
    else if (document.isObject())
        list = document.object().value(QStringLiteral("volist")).toArray();
    QStringList log;
    const QList<ChatInfo> records = ChatDBManage::recordsFromServerList(list, &log);
    if (records.size() > JsonConvert::kMaxRows || records.size() > list.size())
        std::abort();
    for (const ChatInfo &record : records) {
        if (!ChatDBManage::usableChatId(record.strChatID))
            std::abort();
        // 150 s of samples, base64: the most a note may become.
        if (record.strAudio.size() > (48 + 7500 * 320) / 3 * 4 + 4)
            std::abort();
        if (record.strAudio.isEmpty() != (record.strAudioDuration == u"0") && record.strMessageType == u"2")
            std::abort();
    }
    return 0;
}

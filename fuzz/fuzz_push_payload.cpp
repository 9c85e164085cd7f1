#include "FuzzSupport.h"

#include "app/PushPayload.h"
#include "device/PushTransport.h"

#include <QJsonObject>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceLog();
    return 0;
}

namespace {

// What routing reads from a notification, with what it may rely on.
void readNotification(const QJsonObject &notification)
{
    const PushPayload payload = PushPayload::fromNotification(notification);
    if (!payload.object && (payload.type != 0 || payload.tag != 0 || !payload.str().isEmpty()))
        std::abort();
    const QJsonObject message = payload.refreshMessage();
    for (auto it = message.begin(); it != message.end(); ++it) {
        if ((it.key() != QLatin1String("unread") && it.key() != QLatin1String("f_id")) ||
            !(it.value().isString() || it.value().isDouble()))
            std::abort();
    }
}

}

// The socket's bytes as the receiver takes them, and the same bytes as the
// "pjson" text inside a notification, where the fuzzer would otherwise have
// to find JSON escaping first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FuzzInput input(data, size);
    const QByteArray bytes = input.view();
    QString why;
    if (const std::optional<QJsonObject> object = PushTransport::parsePayload(bytes, &why)) {
        if (bytes.size() > PushTransport::kMaxPayloadBytes)
            std::abort();
        readNotification(*object);
    } else if (why.isEmpty()) {
        std::abort();
    }
    readNotification(QJsonObject{{QStringLiteral("pjson"), QString::fromUtf8(bytes)}});
    return 0;
}

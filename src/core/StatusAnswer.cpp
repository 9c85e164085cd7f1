/*
 * Reads "status" and "msg" from an answer. Status goes through JsonConvert::toInt. A missing msg
 * becomes an empty, non-null text, and any other msg is cut to TextBound::kShort.
 */
#include "core/StatusAnswer.h"

#include "core/JsonConvert.h"
#include "device/TextBound.h"

int StatusAnswer::status() const
{
    return JsonConvert::toInt(m_answer.value(QStringLiteral("status")));
}

QString StatusAnswer::msg() const
{
    const QString text = JsonConvert::toText(m_answer.value(QStringLiteral("msg")));
    return text.isNull() ? QStringLiteral("") : TextBound::cut(text, TextBound::kShort);
}

bool StatusAnswer::succeeded(const std::optional<QJsonObject> &answer)
{
    return answer && StatusAnswer(*answer).isSuccess();
}

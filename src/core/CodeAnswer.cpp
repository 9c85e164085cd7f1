#include "core/CodeAnswer.h"

#include "core/JsonConvert.h"

int CodeAnswer::code() const
{
    return JsonConvert::toInt(m_answer.value(QStringLiteral("code")));
}

QString CodeAnswer::message() const
{
    const QString text = JsonConvert::toText(m_answer.value(QStringLiteral("message")));
    return text.isNull() ? QStringLiteral("") : text;
}

int CodeAnswer::timeInterval() const
{
    return JsonConvert::toInt(m_answer.value(QStringLiteral("time_interval")));
}

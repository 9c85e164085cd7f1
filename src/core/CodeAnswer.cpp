/*
 * Reads the code-form answer's fields loosely through JsonConvert, so numbers sent as text still
 * read, and missing values give 0.
 */
#include "core/CodeAnswer.h"

#include "core/JsonConvert.h"
#include "device/TextBound.h"

int CodeAnswer::code() const
{
    return JsonConvert::toInt(m_answer.value(QStringLiteral("code")));
}

QString CodeAnswer::message() const
{
    const QString text = JsonConvert::toText(m_answer.value(QStringLiteral("message")));
    // A missing, null, object or array message gives an empty text rather than a null one.
    return text.isNull() ? QStringLiteral("") : TextBound::cut(text, TextBound::kShort);
}

int CodeAnswer::timeInterval() const
{
    return JsonConvert::toInt(m_answer.value(QStringLiteral("time_interval")));
}

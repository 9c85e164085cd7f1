#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The answer form of the location report and the on-duty staff list: "code"
// (200 success, 401 failure), "data", "message" and, for the location
// report, "time_interval" in seconds. A missing "code" reads as 0.
class CodeAnswer
{
public:
    explicit CodeAnswer(const QJsonObject &answer) : m_answer(answer) {}

    static constexpr int kSuccess = 200;
    static constexpr int kFailure = 401;

    int code() const;
    bool isSuccess() const { return code() == kSuccess; }
    QJsonValue data() const { return m_answer.value(QStringLiteral("data")); }
    // Cut at TextBound::kShort: it goes into an alert.
    QString message() const;
    int timeInterval() const;
    const QJsonObject &object() const { return m_answer; }

private:
    QJsonObject m_answer;
};

#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The common answer form: integer "status" (0 = success, number or text), a
// "msg" to show, and the request's payload keys. An answer without "status"
// counts as status 0.
class StatusAnswer
{
public:
    explicit StatusAnswer(const QJsonObject &answer) : m_answer(answer) {}

    int status() const;
    bool isSuccess() const { return status() == 0; }
    // Cut at TextBound::kShort: it goes into an alert.
    QString msg() const;
    QJsonValue payload(const QString &key) const { return m_answer.value(key); }
    const QJsonObject &object() const { return m_answer; }

    // True only for an answer whose status is 0.
    static bool succeeded(const std::optional<QJsonObject> &answer);
    static constexpr int kNoMoreData = 401;

private:
    QJsonObject m_answer;
};

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QNetworkReply;

// Reads an answer within limits, whoever sent it: a declared length over
// the limit is refused before a byte of the body is read, the body comes
// through a small read buffer and the reply is aborted as soon as it passes
// the limit, and an overall deadline ends an answer that only trickles in.
namespace BoundedReply {

enum class Outcome { Complete, TooLarge, DeadlinePassed, Failed };

struct Result
{
    Outcome outcome = Outcome::Failed;
    QByteArray body; // Complete only
    QString reason;  // the others: for the log
};

struct Limits
{
    qint64 maxBytes = 0;
    int deadlineMs = 0; // 0: none
};

// Takes charge of `reply` (it is deleted later) and calls `done` once, on
// the reply's thread, after it finished or was stopped; the reply's status
// and headers can still be read in `done`.
void watch(QNetworkReply *reply, Limits limits, std::function<void(QNetworkReply *reply, const Result &result)> done);

// The read buffer each reply gets, bytes.
inline constexpr qint64 kReadBufferBytes = 256 * 1024;

}

#pragma once

#include <QByteArray>
#include <QString>

// Reads an answer within limits, whoever sent it (the network module's
// watch(), qtnetwork/BoundedWatch.h): a declared length over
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

// The read buffer each reply gets, bytes.
inline constexpr qint64 kReadBufferBytes = 256 * 1024;

}

#pragma once

#include "device/Log.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <vector>

// The readers log a line per call, and Qt warns about every broken picture;
// the fuzzer runs them millions of times.
inline void silenceLog()
{
    Log::setSink([](const QString &) {});
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

// The input in a heap block of exactly its size, without the zero that a
// QByteArray keeps behind its data, so that a read one past the end is seen.
class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size) : bytes_(data, data + size) {}
    QByteArray view() const
    {
        return QByteArray::fromRawData(reinterpret_cast<const char *>(bytes_.data()), qsizetype(bytes_.size()));
    }

private:
    std::vector<uint8_t> bytes_;
};

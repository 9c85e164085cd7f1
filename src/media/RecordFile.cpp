#include "media/RecordFile.h"

#include "device/AppFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <atomic>

namespace {

// One thread for every recording's file, so that the writes of a take are
// made in order and a new take waits only for the last one's.
struct Writer : QThreadPool
{
    Writer() { setMaxThreadCount(1); }
};

QThreadPool &writer()
{
    static Writer pool; // its end waits for the last writes
    return pool;
}

}

struct RecordFile::State
{
    QFile file;
    std::atomic<bool> failed{false};
};

RecordFile::RecordFile(const QString &path) : m_path(path) {}

RecordFile::~RecordFile()
{
    if (m_open)
        close(QByteArray());
}

bool RecordFile::open(const QByteArray &header, QString *error)
{
    if (m_open)
        close(QByteArray());
    wait();
    // A voice note is private: QFile keeps the mode of the file it opens.
    AppFolders::ensurePrivateDir(QFileInfo(m_path).absolutePath());
    AppFolders::ensurePrivateFile(m_path);
    auto state = std::make_shared<State>();
    state->file.setFileName(m_path);
    // Unbuffered: a full disk shows at the write that meets it, not at close.
    if (!state->file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
        state->file.write(header) != header.size()) {
        if (error)
            *error = state->file.errorString();
        state->file.close();
        QFile::remove(m_path);
        return false;
    }
    m_state = std::move(state);
    m_open = true;
    return true;
}

void RecordFile::append(const QByteArray &bytes)
{
    if (!m_open)
        return;
    writer().start([state = m_state, bytes] {
        if (!state->failed && state->file.write(bytes) != bytes.size())
            state->failed = true;
    });
}

void RecordFile::close(const QByteArray &header)
{
    if (!m_open)
        return;
    m_open = false;
    writer().start([state = m_state, header] {
        if (!header.isEmpty() && !state->failed &&
            (!state->file.seek(0) || state->file.write(header) != header.size() || !state->file.flush()))
            state->failed = true;
        state->file.close();
    });
}

void RecordFile::wait()
{
    writer().waitForDone();
}

bool RecordFile::failed() const
{
    return m_state && m_state->failed;
}

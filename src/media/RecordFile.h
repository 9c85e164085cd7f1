#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// The file a recording is written to, its writes made on a thread of their
// own: a write that the disk holds up (writeback of other files, a busy
// journal) must not hold up the UI thread while a person speaks. A failed
// write (a full disk) shows in failed(), at the next batch or at the end.
class RecordFile
{
public:
    explicit RecordFile(const QString &path);
    ~RecordFile();
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    const QString &path() const { return m_path; }
    // Waits for the last take's writes, then opens the file anew (private)
    // and writes `header`: false, with the reason, when that fails.
    bool open(const QByteArray &header, QString *error);
    bool isOpen() const { return m_open; }
    // Queued: `bytes` at the end of the file.
    void append(const QByteArray &bytes);
    // Queued: `header` at the start, then the file is closed.
    void close(const QByteArray &header);
    // Until every queued write has been made.
    void wait();
    // A write of this take failed, as far as the writes made so far tell.
    bool failed() const;

private:
    struct State;
    QString m_path;
    std::shared_ptr<State> m_state;
    bool m_open = false;
};

#pragma once
// Another connection that holds an SQLite file the way a second program does: an open write transaction
// (readers go on, writers wait out their busy time-out and fail), or the file made unwritable.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vtest {

class DatabaseHold
{
public:
    enum Kind {
        Writing,   // a write transaction with a row written and not committed (its -journal beside the file)
        Immutable, // the file cannot be written, also by root
    };

    DatabaseHold(const QString &path, Kind kind)
        : m_path(path)
        , m_kind(kind)
    {
        if (kind == Immutable) {
            m_held = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
            return;
        }
        m_sqlite.start(QStringLiteral("sqlite3"), {path});
        if (!m_sqlite.waitForStarted(30000))
            return;
        // A write that touches a page, so the file has a journal as while any program writes to it.
        m_sqlite.write("BEGIN IMMEDIATE;\nCREATE TABLE held_by_test(x);\nSELECT 'held';\n");
        while (m_sqlite.waitForReadyRead(30000)) {
            if (m_sqlite.peek(64).contains("held")) {
                m_held = true;
                break;
            }
        }
    }
    ~DatabaseHold() { release(); }
    DatabaseHold(const DatabaseHold &) = delete;
    DatabaseHold &operator=(const DatabaseHold &) = delete;

    bool held() const { return m_held; }

    void release()
    {
        if (!m_held)
            return;
        m_held = false;
        if (m_kind == Immutable) {
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
            return;
        }
        m_sqlite.write("ROLLBACK;\n.quit\n");
        m_sqlite.closeWriteChannel();
        if (!m_sqlite.waitForFinished(30000))
            m_sqlite.kill();
        m_sqlite.waitForFinished(5000);
    }

private:
    QString m_path;
    Kind m_kind;
    QProcess m_sqlite;
    bool m_held = false;
};

} // namespace vtest

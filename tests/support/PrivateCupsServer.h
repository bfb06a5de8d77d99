#pragma once

#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A CUPS server of the test's own: cupsd on a socket in a temporary folder, with its own
// configuration, spool, cache and logs, serving the printers the test lists. Its printers are
// stopped, so every job taken stays in the queue, where the test reads it. Stopped with the
// object. Where cupsd is not installed or does not start, unavailable() says why.
class PrivateCupsServer {
public:
    struct Printer {
        QString name;
        bool acceptsJobs = true;
        bool isDefault = false;
    };

    struct Job {
        int id = 0;
        QString printer;
        QString name;
        // Every job attribute as text ("copies" -> "2"), but for those of the moment (times,
        // ids, addresses).
        QMap<QString, QString> attributes;
    };

    // Lines added to the server's configuration (cupsd.conf).
    explicit PrivateCupsServer(const QList<Printer>& printers, const QStringList& configuration = {});
    ~PrivateCupsServer();
    PrivateCupsServer(const PrivateCupsServer&) = delete;
    PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

    // Empty while it runs.
    const QString& unavailable() const { return m_unavailable; }
    // What CUPS_SERVER names.
    QString socketPath() const;
    // Every job it was given, taken or cancelled, oldest first.
    QList<Job> jobs() const;
    // The server's error log, for a failure's message.
    QString log() const;

private:
    bool writeConfiguration(const QList<Printer>& printers, const QStringList& configuration);
    bool waitUntilServing();

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QString m_unavailable;
};

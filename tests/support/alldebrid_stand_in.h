#pragma once

#include "form_data.h"
#include "secret_register.h"
#include "stand_in_server.h"

#include "app/app_config.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QSet>

// A stand-in for the AllDebrid API as it is today: magnet upload (by link and by .torrent file),
// magnet status (v4.1; the retired v4 call answers DISCONTINUED), magnet files (the tree of a
// ready job's files with their links) and link unlock, answering {"status":"success","data":...}
// or {"status":"error","error":...} as the service does. Every call needs the key as a bearer
// token (a key sent only as a form field or in the query is refused), and jobs belong to the key
// that made them.
class AllDebridStandIn : public StandInServer
{
    Q_OBJECT

public:
    enum class Failure { None, ServerError, NotJson, MissingFields, Slow };

    struct File {
        QString filename;
        qint64 size = 0;
    };

    // How a job created from now on behaves: it runs for `runningChecks` status checks
    // (0: ready at once, as for a cached torrent), then is ready with its files or fails.
    struct JobScript {
        int runningChecks = 0;
        bool fails = false;
        QString name = QStringLiteral("Fixture.Movie.2010.1080p.BluRay");
        QList<File> files{{QStringLiteral("Fixture.Movie.2010.1080p.BluRay.mkv"), 1572864000}};
    };

    explicit AllDebridStandIn(QObject *parent = nullptr);

    QUrl apiBase() const { return baseUrl(); }
    // The host of the file links it gives: what the program takes as AllDebrid's web address.
    QUrl webBase() const { return m_webBase; }
    // Points `config` at this stand-in: its API and web addresses.
    void pointAt(AppConfig &config) const
    {
        config.allDebridApiBase = apiBase();
        config.allDebridWebBase = webBase();
    }

    void addKey(const QString &key)
    {
        SecretRegister::note(key);
        m_keys.insert(key);
    }
    void scriptJobs(const JobScript &script) { m_script = script; }
    // A job of that key, as if uploaded before; gives its id.
    QString addJob(const QString &key, const JobScript &script);
    // From now on the status answer of that job carries this as "data"."magnets".
    void setMagnetsAnswer(const QString &id, const QJsonValue &magnets) { m_magnetsAnswers.insert(id, magnets); }
    // From now on the files answer for that job carries this as "data"."magnets".
    void setFilesAnswer(const QString &id, const QJsonValue &magnets) { m_filesAnswers.insert(id, magnets); }

    // From now on that path answers these bytes with status 200.
    void setAnswer(const QString &path, const QByteArray &body) { m_answers.insert(path, body); }
    void clearAnswers() { m_answers.clear(); }

    // Every request to that path fails that way from now on (Slow: answers after `delayMs`).
    void fail(const QString &path, Failure failure, int delayMs = 2000);
    void clearFailures() { m_failures.clear(); }

    // The parts of every multipart upload, in order.
    QList<FormPart> uploadedParts() const { return m_parts; }
    // The direct links the unlock gives lead to this server (a clip server) instead of this one.
    void setDirectLinkBase(const QUrl &base) { m_directBase = base; }
    // The names of the files behind every link unlocked so far, in order.
    QStringList unlockedFiles() const { return m_unlockedFiles; }
    // The direct link that the unlock gives for one of its file links.
    QString directLinkFor(const QString &fileLink) const;
    // A file link of that key's account, as the files answer of one of its jobs gives it: it
    // unlocks for that key only.
    QString addFileLink(const QString &key, const QString &filename, qint64 size = 1572864000);
    // The file behind that link is gone from the hoster: its unlock answers LINK_DOWN from now on.
    void dropFileLink(const QString &fileLink) { m_fileLinks.remove(fileLink.section(QLatin1Char('/'), -1)); }

    void reset();

protected:
    StandInResponse handle(const RecordedRequest &request) override;

private:
    struct Job {
        QString id;
        JobScript script;
        int checks = 0;
    };
    struct FileLink {
        QString key;
        QString filename;
        qint64 size = 0;
    };

    StandInResponse answer(const RecordedRequest &request);
    StandInResponse uploadMagnets(const RecordedRequest &request, const QString &key);
    StandInResponse uploadFiles(const RecordedRequest &request, const QString &key);
    StandInResponse status(const RecordedRequest &request, const QString &key);
    StandInResponse files(const RecordedRequest &request, const QString &key);
    QJsonObject filesEntry(const QString &key, const QString &id);
    StandInResponse unlock(const RecordedRequest &request, const QString &key);
    QJsonObject uploadEntry(const QString &key, const QString &name);
    QJsonObject statusEntry(const QString &key, Job &job);

    QUrl m_webBase;
    QUrl m_directBase;
    QSet<QString> m_keys;
    JobScript m_script;
    QMap<QString, QMap<QString, Job>> m_jobs; // by key, then id
    QMap<QString, FileLink> m_fileLinks; // by token
    QMap<QString, QJsonValue> m_magnetsAnswers;
    QMap<QString, QJsonValue> m_filesAnswers;
    QMap<QString, QByteArray> m_answers;
    QMap<QString, QPair<Failure, int>> m_failures;
    QList<FormPart> m_parts;
    QStringList m_unlockedFiles;
    int m_nextId = 318000001;
};

#pragma once

#include "form_data.h"
#include "secret_register.h"
#include "stand_in_server.h"

#include "app/app_config.h"

#include <QMap>
#include <QSet>

// A stand-in for Offcloud's cloud downloads: POST /api/cloud (a "url" field, or a multipart part
// named "url" holding a .torrent), POST /api/cloud/status ("requestId") and GET
// /api/cloud/explore/<requestId> (the JSON array of a finished job's file links; of a job of
// one file, which is no archive or folder, {"error":"Bad archive"}), the key in the query
// parameter "key". Jobs belong to the key that made them and go through "created",
// "queued", "downloading" to "downloaded", or to "error". The status answer nests the job's state
// ({"status":{"status":...,"fileName":...}}) and carries no link, as the service answers today;
// the link comes from the explore call.
class OffcloudStandIn : public StandInServer
{
    Q_OBJECT

public:
    enum class Failure { None, ServerError, NotJson, MissingFields, Slow };

    // How a job created from now on behaves: it runs for `runningChecks` status checks (0: done
    // at once, as for a cached torrent), then is downloaded or fails.
    struct JobScript {
        int runningChecks = 0;
        bool fails = false;
        // The name of a job of several files (one of one file is named by its file).
        QString fileName = QStringLiteral("Fixture.Movie.2010.1080p.BluRay");
        // What the cloud holds once the job is downloaded, in its order; explore lists them all.
        QStringList files{QStringLiteral("Fixture.Movie.2010.1080p.BluRay.mkv")};
    };

    explicit OffcloudStandIn(QObject *parent = nullptr);

    QUrl apiBase() const; // the service's address followed by "/api"
    // Points `config` at this stand-in: its API address and its own as the web address.
    void pointAt(AppConfig &config) const
    {
        config.offcloudApiBase = apiBase();
        config.offcloudWebBase = baseUrl();
    }

    void addKey(const QString &key)
    {
        SecretRegister::note(key);
        m_keys.insert(key);
    }
    void scriptJobs(const JobScript &script) { m_script = script; }
    QString addJob(const QString &key, const JobScript &script);
    // The account cannot take cloud jobs: uploads answer {"not_available": reason}.
    void setNotAvailable(const QString &reason) { m_notAvailable = reason; }
    // From now on that path answers these bytes with status 200 (after the key check).
    void setAnswer(const QString &path, const QByteArray &body) { m_answers.insert(path, body); }

    void fail(const QString &path, Failure failure, int delayMs = 2000);
    void clearFailures() { m_failures.clear(); }

    QList<FormPart> uploadedParts() const { return m_parts; }
    // The link of a downloaded job's file (its first when none is named).
    QString downloadLink(const QString &requestId, const QString &file = QString()) const;

    void reset();

protected:
    StandInResponse handle(const RecordedRequest &request) override;

private:
    struct Job {
        QString id;
        QString originalLink;
        JobScript script;
        int checks = 0;
    };

    StandInResponse answer(const RecordedRequest &request);
    StandInResponse create(const RecordedRequest &request, const QString &key);
    StandInResponse status(const RecordedRequest &request, const QString &key);
    StandInResponse exploreJob(const QString &id, const QString &key);

    QSet<QString> m_keys;
    JobScript m_script;
    QString m_notAvailable;
    QMap<QString, QMap<QString, Job>> m_jobs; // by key, then id
    QMap<QString, QByteArray> m_answers;
    QMap<QString, QPair<Failure, int>> m_failures;
    QList<FormPart> m_parts;
    int m_nextId = 1;
};

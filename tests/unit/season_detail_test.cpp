#include "test_support.h"

#include "screens/series_detail_screen_state.h"
#include "utils/magnet_link.h"
#include "utils/season_detail/network_image.h"
#include "widgets/add_torrent_modal_state.h"
#include "widgets/episodes/episode_actions.h"
#include "widgets/episodes/episode_list_model.h"

#include <QClipboard>
#include <QCoroTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

using TestSupport::await;

namespace {

const QString magnet = QStringLiteral("magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=Pack");

// The callbacks a season screen hands the dialog, recording what they were given. Each waits
// until it is let go (or ends at once), and raises when told to.
struct Recorder {
    QStringList magnets;
    QList<PickedFile> files;
    bool raises = false;
    int waitMs = 0;
    int ended = 0; // callbacks that ran to their end
};

QCoro::Task<void> recordMagnet(Recorder *recorder, QString link)
{
    recorder->magnets.append(link);
    if (recorder->waitMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(recorder->waitMs));
    ++recorder->ended;
    if (recorder->raises)
        throw std::runtime_error("refusé");
}

QCoro::Task<void> recordFile(Recorder *recorder, PickedFile file)
{
    recorder->files.append(file);
    if (recorder->waitMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(recorder->waitMs));
    if (recorder->raises)
        throw std::runtime_error("refusé");
}

void connectRecorder(AddTorrentModalState &modal, Recorder &recorder)
{
    modal.setCallbacks([&recorder](QString link) { return recordMagnet(&recorder, std::move(link)); },
        [&recorder](PickedFile file) { return recordFile(&recorder, std::move(file)); });
}

Episode episode(std::function<void(Episode::Fields &)> change)
{
    Episode::Fields f;
    f.id = QStringLiteral("ep1");
    f.title = QStringLiteral("Hiver");
    f.episodeNumber = 3;
    f.status = EpisodeStatus::ready;
    change(f);
    return Episode(std::move(f));
}

} // namespace

// The season screens' decisions that need no backend: the add-torrent dialog's checks and
// submission, the episode actions and the cards' and statistics' texts.
class SeasonDetailTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A torrent file of `size` bytes: an info dictionary whose pieces fill it out.
    QString writeFile(const QString &name, qint64 size)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        const QByteArray head = "d4:infod6:pieces";
        const QByteArray tail = "ee";
        qint64 pieces = size - head.size() - tail.size() - 2;
        while (pieces + QByteArray::number(pieces).size() + 1 > size - head.size() - tail.size())
            --pieces;
        file.write(head + QByteArray::number(pieces) + ':' + QByteArray(pieces, 'd') + tail);
        return path;
    }

private Q_SLOTS:
    void theMagnetCheckReadsTheTextAsTyped_data()
    {
        const QString prefixMessage = QStringLiteral("Le lien magnet doit commencer par \"magnet:?xt=urn:btih:\"");
        const QString hashMessage = MagnetLink::invalidLinkText();
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: it passes
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("a magnet link") << magnet << QString();
        QTest::newRow("a base32 hash") << "magnet:?xt=urn:btih:AERUKZ4JVPG66AJDIVTYTK6N54ASGRLH&dn=Pack" << QString();
        QTest::newRow("blanks before") << "  " + magnet << prefixMessage;
        QTest::newRow("blanks after") << magnet + "  " << QString();
        QTest::newRow("capital prefix") << "MAGNET:?xt=urn:btih:0123" << prefixMessage;
        QTest::newRow("another hash kind") << "magnet:?xt=urn:btmh:1220abcd" << prefixMessage;
        QTest::newRow("a web link") << "https://tracker.example/pack.torrent" << prefixMessage;
        QTest::newRow("a short hash") << "magnet:?xt=urn:btih:0123" << hashMessage;
        QTest::newRow("a hash that is not hex")
            << "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef0123456z" << hashMessage;
        QTest::newRow("the prefix alone") << "magnet:?xt=urn:btih:" << hashMessage;
    }
    void theMagnetCheckReadsTheTextAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(AddTorrentModalState::validateMagnetLink(text), message);
    }

    // Which callback runs with what, or what stops the submission.
    void submittingHandsOnOneSource_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QStringList>("magnets");
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("fieldError");
        QTest::newRow("nothing") << "" << false << QStringList() << 0
                                 << "Veuillez fournir soit un lien magnet, soit un fichier .torrent"
                                 << "";
        QTest::newRow("only blanks") << "   " << false << QStringList() << 0
                                     << "Veuillez fournir soit un lien magnet, soit un fichier .torrent"
                                     << "";
        QTest::newRow("magnet and file: the magnet") << magnet << true << QStringList{magnet} << 0 << ""
                                                     << "";
        QTest::newRow("trailing blanks are removed") << magnet + " \n"
                                                     << false << QStringList{magnet} << 0 << ""
                                                     << "";
        QTest::newRow("leading blanks fail the check") << " " + magnet << true << QStringList() << 0 << ""
                                                       << "Le lien magnet doit commencer par \"magnet:?xt=urn:btih:\"";
        QTest::newRow("no valid hash, with a file: nothing")
            << "magnet:?xt=urn:btih:abc" << true << QStringList() << 0 << "" << MagnetLink::invalidLinkText();
        QTest::newRow("blanks and a file: the file, unchecked") << "   " << true << QStringList() << 1 << ""
                                                                << "";
    }
    void submittingHandsOnOneSource()
    {
        QFETCH(QString, text);
        QFETCH(bool, withFile);
        QFETCH(QStringList, magnets);
        QFETCH(int, files);
        QFETCH(QString, error);
        QFETCH(QString, fieldError);

        AddTorrentModalState modal;
        Recorder recorder;
        connectRecorder(modal, recorder);
        QSignalSpy closed(&modal, &AddTorrentModalState::closeRequested);
        modal.setMagnetText(text);
        if (withFile)
            modal.pickFile(QUrl::fromLocalFile(writeFile(QStringLiteral("pack.torrent"), 1536)));
        modal.submit();

        const bool runs = !magnets.isEmpty() || files > 0;
        if (runs)
            QTRY_COMPARE(closed.count(), 1);
        else
            QVERIFY(!modal.isLoading());
        QCOMPARE(recorder.magnets, magnets);
        QCOMPARE(recorder.files.size(), files);
        if (files > 0) {
            QCOMPARE(recorder.files.first().name, QStringLiteral("pack.torrent"));
            QCOMPARE(recorder.files.first().size, 1536);
        }
        QCOMPARE(modal.errorMessage(), error);
        QCOMPARE(modal.magnetError(), fieldError);
        QCOMPARE(closed.count(), runs ? 1 : 0);
    }

    void aPickedFileShowsItsNameAndSize()
    {
        AddTorrentModalState modal;
        modal.submit();
        QVERIFY(!modal.errorMessage().isEmpty());
        // Picking clears the error and leaves the magnet text alone.
        modal.setMagnetText(QStringLiteral("typed"));
        modal.pickFile(QUrl::fromLocalFile(writeFile(QStringLiteral("Saison 1.torrent"), 1536)));
        QVERIFY(modal.hasFile());
        QCOMPARE(modal.fileName(), QStringLiteral("Saison 1.torrent"));
        QCOMPARE(modal.fileSizeText(), QStringLiteral("1.5 KB"));
        QCOMPARE(modal.errorMessage(), QString());
        QCOMPARE(modal.magnetText(), QStringLiteral("typed"));

        // A file that cannot be read is the file dialog's failure, with its own description.
        modal.pickFile(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("gone.torrent"))));
        QVERIFY2(modal.errorMessage().startsWith(QStringLiteral("Erreur lors de la sélection du fichier: ")),
            qPrintable(modal.errorMessage()));
        QVERIFY(modal.errorMessage().size() > QStringLiteral("Erreur lors de la sélection du fichier: ").size());
        QCOMPARE(modal.fileName(), QStringLiteral("Saison 1.torrent"));
        QCOMPARE(AddTorrentModalState::sizeText(0), QStringLiteral("0.0 KB"));
    }

    void aRaisingCallbackKeepsTheDialogOpenWithItsInputs()
    {
        AddTorrentModalState modal;
        Recorder recorder;
        recorder.raises = true;
        recorder.waitMs = 50;
        connectRecorder(modal, recorder);
        QSignalSpy closed(&modal, &AddTorrentModalState::closeRequested);
        modal.setMagnetText(magnet);
        modal.submit();
        QVERIFY(modal.isLoading());
        modal.submit(); // buttons are disabled while it runs
        QTRY_VERIFY(!modal.isLoading());
        QCOMPARE(recorder.magnets.size(), 1);
        QCOMPARE(modal.errorMessage(), QStringLiteral("Erreur lors de l'ajout du torrent: refusé"));
        QCOMPARE(modal.magnetText(), magnet);
        QCOMPARE(closed.count(), 0);
    }

    // Closed while its callback runs: the callback goes on to its end, the dialog says nothing.
    void aDialogClosedMidCallbackStaysQuiet()
    {
        Recorder recorder;
        recorder.waitMs = 150;
        auto *modal = new AddTorrentModalState;
        connectRecorder(*modal, recorder);
        QSignalSpy closed(modal, &AddTorrentModalState::closeRequested);
        modal->setMagnetText(magnet);
        modal->submit();
        modal->dismiss();
        QVERIFY(!modal->isShown());
        QTRY_COMPARE(recorder.ended, 1);
        QCOMPARE(closed.count(), 0);

        // And when the dialog is gone altogether before the callback ends.
        auto *gone = new AddTorrentModalState;
        connectRecorder(*gone, recorder);
        gone->setMagnetText(magnet);
        gone->submit();
        delete gone;
        QTRY_COMPARE(recorder.ended, 2);
        QCOMPARE(recorder.magnets.size(), 2);
        delete modal;
    }

    void pastingReplacesTheWholeText()
    {
        AddTorrentModalState modal;
        modal.setMagnetText(QStringLiteral("old text"));
        QGuiApplication::clipboard()->setText(magnet);
        modal.pasteFromClipboard();
        QCOMPARE(modal.magnetText(), magnet);
        QGuiApplication::clipboard()->clear();
        modal.pasteFromClipboard();
        QCOMPARE(modal.magnetText(), magnet);
    }

    void theDialogsSubtitleNamesSeriesAndSeason()
    {
        AddTorrentModalState modal;
        modal.setMediaTitle(QStringLiteral("Le Trône"));
        modal.setSeasonTitle(QStringLiteral("Saison 2"));
        QCOMPARE(modal.subtitle(), QStringLiteral("Le Trône • Saison 2"));
    }

    void playingNeedsADebridIdAndBuildsATransientRecord()
    {
        const Media series(Media::Fields{.id = QStringLiteral("series1"),
            .title = QStringLiteral("Le Trône"),
            .imdbId = QStringLiteral("tt0944947"),
            .status = QStringLiteral("ready"),
            .owner = QStringLiteral("owner1"),
            .type = QStringLiteral("serie")});
        // Ready with a magnet link only: playable, but there is nothing to play yet.
        const Episode magnetOnly = episode([](Episode::Fields &f) { f.magnetLink = magnet; });
        QVERIFY(magnetOnly.canPlay());
        QVERIFY(!EpisodeActions::playEpisode(magnetOnly, series));
        QVERIFY(
            !EpisodeActions::playEpisode(episode([](Episode::Fields &f) { f.debridServiceId = QString(); }), series));

        const QDateTime created(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);
        const Episode ready = episode([&](Episode::Fields &f) {
            f.debridServiceId = QStringLiteral("https://files.example/f/abc");
            f.thumbnailImage = QStringLiteral("https://images.example/still.jpg");
            f.overview = QStringLiteral("Le froid arrive.");
            f.runtime = QStringLiteral("52");
            f.rating = 8.4;
            f.watched = true;
            f.created = created;
            f.updated = created.addDays(1);
        });
        // Nobody is signed in here.
        const auto played = EpisodeActions::playEpisode(ready, series);
        QVERIFY(played);
        QCOMPARE(played->owner(), QStringLiteral("unknown_user"));

        const Media media = EpisodeActions::transientMedia(ready, series, QStringLiteral("u1"));
        QCOMPARE(media.id(), QStringLiteral("ep1"));
        QCOMPARE(media.title(), QStringLiteral("Le Trône - 3. Hiver"));
        QCOMPARE(media.posterImage(), ready.thumbnailImage());
        QCOMPARE(media.overview(), ready.overview());
        QCOMPARE(media.runtime(), ready.runtime());
        QCOMPARE(media.imdbRating(), std::optional<double>(8.4));
        QCOMPARE(media.debridServiceId(), ready.debridServiceId());
        QCOMPARE(media.status(), QStringLiteral("ready"));
        QCOMPARE(media.owner(), QStringLiteral("u1"));
        QCOMPARE(media.type(), std::optional<QString>(QStringLiteral("episode")));
        QVERIFY(!media.watched() && !media.favorite() && !media.watchlist());
        QCOMPARE(media.created(), created);
        QCOMPARE(media.updated(), created.addDays(1));
        QVERIFY(!media.imdbId() && !media.tmdbId() && !media.magnetLink() && !media.seasonNumber());

        const Episode processing = episode([](Episode::Fields &f) {
            f.status = EpisodeStatus::error;
            f.debridServiceId = QStringLiteral("job-17");
        });
        QCOMPARE(EpisodeActions::transientMedia(processing, series, QString()).status(), QStringLiteral("processing"));
    }

    void downloadInformationShowsTheStartOfTheMagnet()
    {
        const QString longMagnet = magnet + QStringLiteral("&tr=udp://tracker.example:80");
        const auto info = EpisodeActions::downloadInfoOf(episode([&](Episode::Fields &f) {
            f.magnetLink = longMagnet;
            f.status = EpisodeStatus::notAvailable;
        }));
        QCOMPARE(info.title, QStringLiteral("3. Hiver"));
        QCOMPARE(info.status, QStringLiteral("not_available"));
        QVERIFY(!info.debridId);
        QCOMPARE(info.magnet, std::optional<QString>(longMagnet.left(50) + QStringLiteral("...")));
        const auto shortOne = EpisodeActions::downloadInfoOf(episode([](Episode::Fields &f) {
            f.magnetLink = QStringLiteral("magnet:?xt=urn:btih:ab");
            f.debridServiceId = QStringLiteral("job-9");
        }));
        QCOMPARE(shortOne.magnet, std::optional<QString>(QStringLiteral("magnet:?xt=urn:btih:ab...")));
        QCOMPARE(shortOne.debridId, std::optional<QString>(QStringLiteral("job-9")));
    }

    void theCardsTextsFollowTheEpisode_data()
    {
        QTest::addColumn<QVariant>("runtime");
        QTest::addColumn<QVariant>("rating");
        QTest::addColumn<QVariant>("progress");
        QTest::addColumn<QString>("runtimeText");
        QTest::addColumn<QString>("ratingText");
        QTest::addColumn<bool>("separator");
        QTest::addColumn<QString>("progressText");
        QTest::newRow("runtime and rating") << QVariant("45") << QVariant(8.46) << QVariant() << "45 min"
                                            << "8.5" << true << "";
        QTest::newRow("rating 0: separator, no rating") << QVariant("45") << QVariant(0.0) << QVariant() << "45 min"
                                                        << "" << true << "";
        QTest::newRow("no rating") << QVariant("45") << QVariant() << QVariant(0.0) << "45 min"
                                   << "" << false << "";
        QTest::newRow("only a rating") << QVariant() << QVariant(7.0) << QVariant() << ""
                                       << "7.0" << false << "";
        QTest::newRow("progress is truncated") << QVariant() << QVariant() << QVariant(42.9) << ""
                                               << "" << false << "42% regardé";
        QTest::newRow("all watched") << QVariant() << QVariant() << QVariant(100.0) << ""
                                     << "" << false << "100% regardé";
    }
    void theCardsTextsFollowTheEpisode()
    {
        QFETCH(QVariant, runtime);
        QFETCH(QVariant, rating);
        QFETCH(QVariant, progress);
        const Episode e = episode([&](Episode::Fields &f) {
            if (runtime.isValid())
                f.runtime = runtime.toString();
            if (rating.isValid())
                f.rating = rating.toDouble();
            if (progress.isValid())
                f.watchProgress = progress.toDouble();
        });
        QTEST(EpisodeListModel::runtimeText(e), "runtimeText");
        QTEST(EpisodeListModel::ratingText(e), "ratingText");
        QTEST(EpisodeListModel::showsSeparator(e), "separator");
        QTEST(EpisodeListModel::progressText(e), "progressText");
    }

    void statusChipsAndMenuLabels()
    {
        QCOMPARE(EpisodeActions::statusText(EpisodeStatus::processing), QStringLiteral("En cours"));
        QCOMPARE(EpisodeActions::statusText(EpisodeStatus::ready), QStringLiteral("Prêt"));
        QCOMPARE(EpisodeActions::statusText(EpisodeStatus::error), QStringLiteral("Erreur"));
        QCOMPARE(EpisodeActions::statusText(EpisodeStatus::notAvailable), QStringLiteral("Non disponible"));
        QCOMPARE(
            EpisodeActions::markWatchedLabel(episode([](Episode::Fields &) {})), QStringLiteral("Marquer comme vu"));
        QCOMPARE(EpisodeActions::markWatchedLabel(episode([](Episode::Fields &f) { f.watched = true; })),
            QStringLiteral("Marquer comme non vu"));
    }

    void watchStatisticsRead_data()
    {
        QTest::addColumn<QVariantMap>("stats");
        QTest::addColumn<QString>("watchedText");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<bool>("green");
        QTest::addColumn<QString>("availableText");
        auto map = [](int total, int watched, int available, QVariant percentage) {
            return QVariantMap{{"total_episodes", total}, {"watched_episodes", watched},
                {"available_episodes", available}, {"watch_percentage", percentage}};
        };
        QTest::newRow("no episode") << map(0, 0, 0, 0) << "0/0 épisodes vus" << 0.0 << false << "0 épisode disponible";
        QTest::newRow("exactly 80: blue")
            << map(5, 4, 5, 80.0) << "4/5 épisodes vus" << 0.8 << false << "5 épisodes disponibles";
        QTest::newRow("80.5: green") << map(200, 161, 3, 80.5) << "161/200 épisodes vus" << 0.805 << true
                                     << "3 épisodes disponibles";
        QTest::newRow("integer 0") << map(4, 0, 1, 0) << "0/4 épisodes vus" << 0.0 << false << "1 épisode disponible";
        QTest::newRow("integer 100") << map(2, 2, 2, 100) << "2/2 épisodes vus" << 1.0 << true
                                     << "2 épisodes disponibles";
    }
    void watchStatisticsRead()
    {
        QFETCH(QVariantMap, stats);
        const auto view = SeriesDetailScreenState::statsView(stats);
        QTEST(view.watchedText, "watchedText");
        QTEST(view.fraction, "fraction");
        QTEST(view.green, "green");
        QTEST(view.availableText, "availableText");
    }

    // The backend gives 0 for a number never written: no rating and no year in the header.
    void headerHidesUnsetNumbers_data()
    {
        QTest::addColumn<std::optional<double>>("rating");
        QTest::addColumn<std::optional<int>>("year");
        QTest::addColumn<QString>("ratingText");
        QTest::addColumn<QString>("yearText");
        QTest::newRow("written as 0") << std::optional<double>(0.0) << std::optional<int>(0) << ""
                                      << "";
        QTest::newRow("absent") << std::optional<double>() << std::optional<int>() << ""
                                << "";
        QTest::newRow("given") << std::optional<double>(8.0) << std::optional<int>(2011) << "8.0/10"
                               << "2011";
    }
    void headerHidesUnsetNumbers()
    {
        QFETCH(std::optional<double>, rating);
        QFETCH(std::optional<int>, year);
        SeriesDetailScreenState state;
        state.setMedia(Media(Media::Fields{.id = QStringLiteral("s1"),
            .title = QStringLiteral("Dark"),
            .year = year,
            .imdbRating = rating,
            .type = QStringLiteral("serie")}));
        QTEST(state.ratingText(), "ratingText");
        QTEST(state.yearText(), "yearText");
    }

    void ratingsKeepAtLeastOneDecimal()
    {
        QCOMPARE(SeriesDetailScreenState::ratingTextOf(8), QStringLiteral("8.0/10"));
        QCOMPARE(SeriesDetailScreenState::ratingTextOf(7.25), QStringLiteral("7.25/10"));
        QCOMPARE(SeriesDetailScreenState::ratingTextOf(9.5), QStringLiteral("9.5/10"));
    }

    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QVariant>("source");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("none") << QVariant() << false;
        QTest::newRow("empty") << QVariant("") << false;
        QTest::newRow("https") << QVariant("https://image.example/t/p/w500/a.jpg") << true;
        QTest::newRow("http, upper-case scheme") << QVariant("HTTP://image.example/a.jpg") << true;
        QTest::newRow("a stored file's name") << QVariant("poster_x1y2.jpg") << false;
        QTest::newRow("a local file") << QVariant("file:///etc/passwd") << false;
        QTest::newRow("a resource") << QVariant("qrc:/zerlith/assets/icon.png") << false;
        QTest::newRow("a host-less web address") << QVariant("https:///a.jpg") << false;
    }
    void onlyWebAddressesAreFetched()
    {
        QFETCH(QVariant, source);
        QFETCH(bool, fetched);
        const std::optional<QString> value
            = source.isValid() ? std::optional<QString>(source.toString()) : std::nullopt;
        QCOMPARE(!NetworkImage::address(value).isEmpty(), fetched);
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    TestSupport::Guarded<SeasonDetailTest> test;
    return QTest::qExec(&test, argc, argv);
}

#include "season_detail_test.moc"

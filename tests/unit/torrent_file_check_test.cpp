#include "test_support.h"
#include "utils/torrent_file_check.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(ZERLITH_TEST_DATA_DIR "/torrents/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(name));
    return file.readAll();
}

} // namespace

class TorrentFileCheckTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What may be stored as a .torrent: a dictionary whose "info" is a dictionary, within the
    // backend's limit. A PNG, an executable or a list are refused before any upload.
    void torrentFileCheck_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("problem"); // -1: none

        const int none = -1;
        const int notTorrent = int(TorrentFileCheck::Problem::notTorrent);
        QTest::newRow("a torrent") << fixture(QStringLiteral("single_file.torrent")) << none;
        QTest::newRow("files list") << fixture(QStringLiteral("multi_file.torrent")) << none;
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << notTorrent;
        QTest::newRow("executable") << QByteArray("MZ\x90\0\x03\0\0\0\x04\0", 10) << notTorrent;
        QTest::newRow("list at the top") << fixture(QStringLiteral("top_list.torrent")) << notTorrent;
        QTest::newRow("no info") << fixture(QStringLiteral("no_info.torrent")) << notTorrent;
        QTest::newRow("info that is no dictionary") << QByteArray("d4:infoi3ee") << notTorrent;
        QTest::newRow("truncated") << fixture(QStringLiteral("truncated_in_pieces.torrent")) << notTorrent;
        QTest::newRow("empty") << QByteArray() << notTorrent;
        QByteArray large = fixture(QStringLiteral("single_file.torrent"));
        large.chop(1);
        large += "7:padding" + QByteArray::number(TorrentFileCheck::maxSize) + ':'
            + QByteArray(TorrentFileCheck::maxSize, 'x') + 'e';
        QTest::newRow("over the limit") << large << int(TorrentFileCheck::Problem::tooLarge);
    }

    void torrentFileCheck()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, problem);
        const auto found = TorrentFileCheck::problem(bytes);
        QCOMPARE(found ? int(*found) : -1, problem);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("picked.torrent")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        const auto fromDisk = TorrentFileCheck::fileProblem(file.fileName());
        QCOMPARE(fromDisk ? int(*fromDisk) : -1, problem);
        if (found)
            QVERIFY(!TorrentFileCheck::describe(*found).isEmpty());
    }

    void missingFileIsUnreadable()
    {
        const auto found = TorrentFileCheck::fileProblem(QStringLiteral("/nonexistent/picked.torrent"));
        QVERIFY(found);
        QCOMPARE(*found, TorrentFileCheck::Problem::unreadable);
    }
};

ZERLITH_TEST_GUILESS_MAIN(TorrentFileCheckTest)
#include "torrent_file_check_test.moc"

#include "test_support.h"
#include "utils/torrent_file.h"

#include <QTemporaryDir>
#include <QtTest>

using TestSupport::testTorrent;

namespace {

const QString notTorrent = QStringLiteral("Le fichier choisi n'est pas un fichier torrent valide");
const QString tooLarge = QStringLiteral("Le fichier dépasse la taille maximale d'un fichier torrent (10 Mo)");

} // namespace

class TorrentFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What may be stored as a .torrent: a dictionary whose "info" is a dictionary, within the
    // backend's limit. A PNG, an executable or a list are refused before any upload, in memory
    // and on disk alike.
    void torrentFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem"); // empty: none

        QTest::newRow("a torrent") << testTorrent(QStringLiteral("single_file.torrent")) << QString();
        QTest::newRow("files list") << testTorrent(QStringLiteral("multi_file.torrent")) << QString();
        QTest::newRow("png") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << notTorrent;
        QTest::newRow("executable") << QByteArray("MZ\x90\0\x03\0\0\0\x04\0", 10) << notTorrent;
        QTest::newRow("list at the top") << testTorrent(QStringLiteral("top_list.torrent")) << notTorrent;
        QTest::newRow("no info") << testTorrent(QStringLiteral("no_info.torrent")) << notTorrent;
        QTest::newRow("info that is no dictionary") << QByteArray("d4:infoi3ee") << notTorrent;
        QTest::newRow("truncated") << testTorrent(QStringLiteral("truncated_in_pieces.torrent")) << notTorrent;
        QTest::newRow("empty") << QByteArray() << notTorrent;
        QByteArray large = testTorrent(QStringLiteral("single_file.torrent"));
        large.chop(1);
        large += "7:padding" + QByteArray::number(TorrentFile::sizeLimit) + ':'
            + QByteArray(TorrentFile::sizeLimit, 'x') + 'e';
        QTest::newRow("over the limit") << large << tooLarge;
    }

    void torrentFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QCOMPARE(TorrentFile::problem(bytes), problem);
        QCOMPARE(TorrentFile::isTorrent(bytes), problem != notTorrent);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("picked.torrent")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        const auto fromDisk = TorrentFile::read(file.fileName());
        QCOMPARE(fromDisk.problem, problem);
        QCOMPARE(fromDisk.bytes.has_value(), problem.isEmpty());
        if (fromDisk.bytes)
            QCOMPARE(*fromDisk.bytes, bytes);
    }

    void missingFileIsUnreadable()
    {
        const auto found = TorrentFile::read(QStringLiteral("/nonexistent/picked.torrent"));
        QVERIFY(!found.bytes);
        QCOMPARE(found.problem, QStringLiteral("Impossible de lire le fichier torrent"));
    }
};

ZERLITH_TEST_GUILESS_MAIN(TorrentFileTest)
#include "torrent_file_test.moc"

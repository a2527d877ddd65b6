#include "app/app_config.h"
#include "models/torrent_hash.h"
#include "services/debrid_links.h"
#include "services/media_processing_service.h"
#include "services/torrent_hash_service.h"
#include "test_support.h"
#include "utils/bencode.h"

#include <QJsonDocument>
#include <QtTest>

using TestSupport::testTorrent;

namespace {

// The info value exactly as the file holds it, for files written canonically.
QByteArray infoAsStored(const QByteArray &torrent)
{
    const qsizetype start = torrent.indexOf("4:info") + 6;
    return torrent.mid(start, torrent.size() - start - 1);
}

// JSON written with single quotes, to keep the rows readable.
QByteArray json(const char *text)
{
    return QByteArray(text).replace('\'', '"');
}

} // namespace

class TorrentHashTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Expected hashes were worked out apart from this code, from the decoded values.
    void hashOfFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("hash"); // empty: no hash

        QTest::newRow("canonical single file, raw piece bytes") << "single_file.torrent"
                                                                << "256e2178cfacf9d92232a820a59b63482964efa5";
        QTest::newRow("canonical files list, private flag") << "multi_file.torrent"
                                                            << "1befc112f3c9f1061a100376620c0d3e1b122bef";
        QTest::newRow("unsorted keys hash their sorted writing") << "unsorted_keys.torrent"
                                                                 << "3ed328bcd8b3883b2250889166ac28ff4710483a";
        QTest::newRow("integers with zeros and signs") << "non_minimal_integers.torrent"
                                                       << "3310928c4e7a5635f47bf1f4a7f45ce2d04a262b";
        QTest::newRow("a repeated key keeps its last value") << "repeated_key.torrent"
                                                             << "f10853f0569f7ea6e62068b78051f3769212f308";
        QTest::newRow("keys that are no text are dropped") << "non_text_keys.torrent"
                                                           << "5ab185aac56df82976a8091bdc85fb271090a03a";
        QTest::newRow("keys in UTF-16 order, not byte order") << "utf16_key_order.torrent"
                                                              << "4d60ccad26c66d6e83d00fe58ff878d7b0a05274";
        QTest::newRow("bytes after the torrent are ignored") << "trailing_bytes.torrent"
                                                             << "256e2178cfacf9d92232a820a59b63482964efa5";
        QTest::newRow("closing bytes missing at the very end") << "unclosed_at_end.torrent"
                                                               << "256e2178cfacf9d92232a820a59b63482964efa5";
        QTest::newRow("nesting up to the limit") << "deep_allowed.torrent"
                                                 << "510a2f4dbf16d77f47f80ad1dc1edaf82f34fe24";

        QTest::newRow("no info") << "no_info.torrent" << QString();
        QTest::newRow("top value is a list") << "top_list.torrent" << QString();
        QTest::newRow("truncated inside the pieces") << "truncated_in_pieces.torrent" << QString();
        QTest::newRow("truncated after the info key") << "truncated_after_info_key.torrent" << QString();
        QTest::newRow("unexpected byte inside a dictionary") << "unexpected_byte.torrent" << QString();
        QTest::newRow("integer without its end") << "integer_without_end.torrent" << QString();
        QTest::newRow("integer that is not decimal") << "integer_not_decimal.torrent" << QString();
        QTest::newRow("integer too large") << "integer_too_large.torrent" << QString();
        QTest::newRow("length without its colon") << "length_without_colon.torrent" << QString();
        QTest::newRow("length past the end") << "length_past_end.torrent" << QString();
        QTest::newRow("100000 nested lists") << "deep_nesting.torrent" << QString();
        QTest::newRow("300 nested dictionaries") << "deep_dictionaries.torrent" << QString();
        QTest::newRow("no bytes") << "empty.torrent" << QString();
    }

    void hashOfFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, hash);
        const auto computed = TorrentHashService::calculateInfoHashFromBytes(testTorrent(file));
        QCOMPARE(computed.value_or(QString()), hash);
    }

    // For canonical files the hash is the standard one: the digest of the info bytes as stored.
    void canonicalFilesKeepTheirBytes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("single file") << "single_file.torrent";
        QTest::newRow("files list") << "multi_file.torrent";
    }

    void canonicalFilesKeepTheirBytes()
    {
        QFETCH(QString, file);
        const QByteArray torrent = testTorrent(file);
        const QByteArray stored = infoAsStored(torrent);
        QCOMPARE(Bencode::canonicalInfo(torrent).value_or(QByteArray()), stored);
        QCOMPARE(TorrentHashService::calculateInfoHashFromBytes(torrent).value_or(QString()),
            QString::fromLatin1(QCryptographicHash::hash(stored, QCryptographicHash::Sha1).toHex()));
    }

    // The info bytes are hashed where they lie only when they are their own canonical writing.
    void infoInPlaceOnlyWhenCanonical_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("single file") << "single_file.torrent" << true;
        QTest::newRow("files list") << "multi_file.torrent" << true;
        QTest::newRow("unsorted keys") << "unsorted_keys.torrent" << false;
        QTest::newRow("no info") << "no_info.torrent" << false;
        QTest::newRow("truncated inside the pieces") << "truncated_in_pieces.torrent" << false;
        QTest::newRow("integer too large") << "integer_too_large.torrent" << false;
        QTest::newRow("300 nested dictionaries") << "deep_dictionaries.torrent" << false;
        QTest::newRow("no bytes") << "empty.torrent" << false;
    }

    void infoInPlaceOnlyWhenCanonical()
    {
        QFETCH(QString, file);
        QFETCH(bool, inPlace);
        const QByteArray torrent = testTorrent(file);
        const auto view = Bencode::canonicalInfoInPlace(torrent);
        QCOMPARE(view.has_value(), inPlace);
        if (!view)
            return;
        QCOMPARE(view->toByteArray(), infoAsStored(torrent));
        QCOMPARE(Bencode::canonical(*view).value_or(QByteArray()), view->toByteArray());
    }

    void unsortedFileDiffersFromItsBytes()
    {
        const QByteArray torrent = testTorrent(QStringLiteral("unsorted_keys.torrent"));
        const QByteArray stored = torrent.mid(6, torrent.indexOf("e8:announce") - 5);
        QVERIFY(TorrentHashService::calculateInfoHashFromBytes(torrent)
            != QString::fromLatin1(QCryptographicHash::hash(stored, QCryptographicHash::Sha1).toHex()));
    }

    void readingFailuresSayWhy_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nesting") << QByteArray(1000, 'l') << "the values are nested too deeply";
        QTest::newRow("truncated string") << QByteArray("5:abc") << "a byte string runs past the end of the data";
        QTest::newRow("huge length") << QByteArray("99999999999999999999999:x")
                                     << "a byte string runs past the end of the data";
        QTest::newRow("missing value") << QByteArray("d4:info") << "the data ends where a value is due";
        QTest::newRow("stray byte") << QByteArray("lxe") << "an unexpected byte where a value is due";
        QTest::newRow("empty integer") << QByteArray("ie") << "an integer has no digits";
        QTest::newRow("sign only") << QByteArray("i-e") << "an integer has no digits";
    }

    void readingFailuresSayWhy()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, reason);
        Bencode::Failure failure;
        QVERIFY(!Bencode::canonical(data, &failure));
        QCOMPARE(failure.reason, reason);
        QVERIFY(failure.offset <= data.size());
    }

    void lowestIntegerFits()
    {
        QCOMPARE(
            Bencode::canonical("i-9223372036854775808e").value_or(QByteArray()), QByteArray("i-9223372036854775808e"));
        QVERIFY(!Bencode::canonical("i-9223372036854775809e"));
        QVERIFY(!Bencode::canonical("i9223372036854775808e"));
    }

    void utf8Rules_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("text");
        QTest::newRow("ascii") << QByteArray("name") << true;
        QTest::newRow("accents") << QByteArray("\xc3\xa9pisode") << true;
        QTest::newRow("astral") << QByteArray("\xf0\x9f\x98\x80") << true;
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
        QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << false;
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("cut short") << QByteArray("\xe2\x82") << false;
        QTest::newRow("piece bytes") << QByteArray("\x9a\x11\xff\x00", 4) << false;
    }

    void utf8Rules()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, text);
        QCOMPARE(Bencode::isUtf8(bytes), text);
    }

    void magnetHash_data()
    {
        QTest::addColumn<QString>("magnet");
        QTest::addColumn<QString>("hash"); // empty: refused

        // One torrent in the hash's two written forms.
        const QString hex = QStringLiteral("c12fe1c06bba254a9dc9f519b335aa7c1367a88a");
        const QString base32 = QStringLiteral("YEX6DQDLXISUVHOJ6UM3GNNKPQJWPKEK");
        const QString link = QStringLiteral("magnet:?xt=urn:btih:");
        QTest::newRow("hex, lower case") << link + hex << hex;
        QTest::newRow("hex, upper case") << link + hex.toUpper() + "&dn=Fixture" << hex;
        QTest::newRow("base32, upper case") << link + base32 + "&dn=Fixture" << hex;
        QTest::newRow("base32, lower case") << link + base32.toLower() << hex;
        QTest::newRow("base32 of letters") << link + "MFRGGZDFMZTWQ2LKNNWG23TPOBYXE43U"
                                           << "6162636465666768696a6b6c6d6e6f7071727374";
        QTest::newRow("xt after other parameters")
            << "magnet:?dn=A+B&tr=udp%3A%2F%2Ft.example%3A80&xt=urn:btih:" + hex << hex;
        QTest::newRow("percent-encoded xt") << "magnet:?xt=urn%3Abtih%3A" + hex << hex;
        QTest::newRow("scheme in capitals") << "MAGNET:?xt=urn:btih:" + hex << hex;
        QTest::newRow("v2 then v1")
            << "magnet:?xt=urn:btmh:1220caf1e1c30e81cb361b9ee167c4aa64228a7fa4fa9f6105232b28ad099f3a302e&xt=urn:btih:"
                + hex
            << hex;
        QTest::newRow("two v1 values: the first") << link + hex + "&xt=urn:btih:" + base32.left(31) + "A" << hex;
        QTest::newRow("a bad first v1 value refuses the link") << link + "abc&xt=urn:btih:" + hex << QString();

        QTest::newRow("39 hex digits") << link + hex.left(39) << QString();
        QTest::newRow("41 hex digits") << link + hex + "0" << QString();
        QTest::newRow("31 base32 characters") << link + base32.left(31) << QString();
        QTest::newRow("33 base32 characters") << link + base32 + "A" << QString();
        QTest::newRow("a short hash") << link + "ABCDEF" << QString();
        QTest::newRow("not hex") << link + hex.left(39) + "g" << QString();
        QTest::newRow("base32 with a 1") << link + base32.left(31) + "1" << QString();
        QTest::newRow("base32 with padding") << link + base32.left(31) + "=" << QString();
        QTest::newRow("full-width digit") << link + hex.left(39) + QChar(0xFF10) << QString();
        QTest::newRow("accented letter") << link + hex.left(39) + QChar(0xE9) << QString();
        QTest::newRow("percent-encoded non-ASCII") << link + hex.left(38) + "%C3%A9" << QString();
        QTest::newRow("blank inside") << link + " " + hex.left(39) << QString();
        QTest::newRow("leading space") << " " + link + hex << QString();
        QTest::newRow("text before the link") << "see " + link + hex << QString();
        QTest::newRow("no scheme") << "?xt=urn:btih:" + hex << QString();
        QTest::newRow("another scheme") << "https://example.org/?xt=urn:btih:" + hex << QString();
        QTest::newRow("v2 only") << "magnet:?xt=urn:btmh:1220caf1e1c30e81cb361b9ee167c4aa64228a7fa4fa9f61" << QString();
        QTest::newRow("sha1 urn") << "magnet:?xt=urn:sha1:YNCKHTQCWBTRNJIV4WNAE52SJUQCZO5C" << QString();
        QTest::newRow("prefix in capitals") << "magnet:?xt=URN:BTIH:" + hex << QString();
        QTest::newRow("prefix alone") << link << QString();
        QTest::newRow("no xt") << "magnet:?dn=Fixture&tr=udp%3A%2F%2Ft.example" << QString();
        QTest::newRow("no query") << "magnet:" << QString();
        QTest::newRow("no link") << "" << QString();
        QTest::newRow("plain text") << "just some words" << QString();
    }

    void magnetHash()
    {
        QFETCH(QString, magnet);
        QFETCH(QString, hash);
        QCOMPARE(MediaProcessingService::extractInfoHashFromMagnet(magnet).value_or(QString()), hash);
    }

    void debridLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("AllDebrid file link") << "https://alldebrid.com/f/AbC123" << true;
        QTest::newRow("AllDebrid over http") << "http://alldebrid.com/f/AbC123" << false;
        QTest::newRow("Offcloud over http") << "http://prx-12.offcloud.com/cloud/download/5f00/file.mkv" << false;
        QTest::newRow("AllDebrid default port named") << "https://alldebrid.com:443/f/AbC123" << true;
        QTest::newRow("AllDebrid other port") << "https://alldebrid.com:8443/f/AbC123" << false;
        QTest::newRow("Offcloud other port") << "https://offcloud.com:444/cloud/download/5f00/file.mkv" << false;
        QTest::newRow("AllDebrid page that is no file") << "https://alldebrid.com/account/" << false;
        QTest::newRow("host in capitals") << "https://ALLDEBRID.COM/f/AbC123" << true;
        QTest::newRow("Offcloud") << "https://offcloud.com/cloud/download/5f00/file.mkv" << true;
        QTest::newRow("Offcloud server") << "https://prx-12.offcloud.com/cloud/download/5f00/file.mkv" << true;
        QTest::newRow("AllDebrid subdomain") << "https://evil.alldebrid.com/f/x" << false;
        QTest::newRow("suffix of another host") << "https://alldebrid.com.evil.example/f/x" << false;
        QTest::newRow("name glued to a host") << "https://notoffcloud.com/x" << false;
        QTest::newRow("host in the user part") << "https://alldebrid.com@evil.example/f/x" << false;
        QTest::newRow("user part") << "https://someone@alldebrid.com/f/x" << false;
        QTest::newRow("host in the query") << "https://evil.example/?u=https://alldebrid.com/f/x" << false;
        QTest::newRow("other scheme") << "ftp://alldebrid.com/f/x" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("a job id") << "318000001" << false;
        QTest::newRow("empty") << "" << false;
    }

    void debridLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, trusted);
        AppConfig config = AppConfig::defaults();
        config.allDebridWebBase = QUrl(QStringLiteral("https://alldebrid.com"));
        config.offcloudWebBase = QUrl(QStringLiteral("https://offcloud.com"));
        AppConfig::setCurrent(config);
        QCOMPARE(DebridLinks::isDebridLink(link), trusted);
    }

    // A web address with a port (a local server, a test stand-in) is matched with that port.
    void debridLinksOnAPort_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("allDebrid");
        QTest::addColumn<bool>("offcloud");
        QTest::newRow("AllDebrid on its port") << "https://debrid.test:8443/f/x" << true << false;
        QTest::newRow("AllDebrid without the port") << "https://debrid.test/f/x" << false << false;
        QTest::newRow("AllDebrid on another port") << "https://debrid.test:8444/f/x" << false << false;
        QTest::newRow("Offcloud on its port") << "http://127.0.0.1:18099/cloud/download/a/b.mkv" << false << true;
        QTest::newRow("Offcloud on another port") << "http://127.0.0.1:18098/cloud/download/a/b.mkv" << false << false;
        QTest::newRow("Offcloud over https") << "https://127.0.0.1:18099/cloud/download/a/b.mkv" << false << false;
    }

    void debridLinksOnAPort()
    {
        QFETCH(QString, link);
        QFETCH(bool, allDebrid);
        QFETCH(bool, offcloud);
        AppConfig config = AppConfig::defaults();
        config.allDebridWebBase = QUrl(QStringLiteral("https://debrid.test:8443"));
        config.offcloudWebBase = QUrl(QStringLiteral("http://127.0.0.1:18099"));
        AppConfig::setCurrent(config);
        QCOMPARE(DebridLinks::isAllDebridFileLink(link), allDebrid);
        QCOMPARE(DebridLinks::isOffcloudLink(link), offcloud);
    }

    void sharedRowReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("usageCount");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("link"); // "(none)" for none
        QTest::newRow("stored row") << json(
            "{'id':'t1','info_hash':'ab','usage_count':3,'shared_status':'ready', "
            "'shared_debrid_service_id':'https://alldebrid.com/f/x','created':'2026-01-02 10:20:30.123Z'}")
                                    << qint64(3) << "ready"
                                    << "https://alldebrid.com/f/x";
        QTest::newRow("count in text") << json("{'usage_count':'4'}") << qint64(4) << "processing"
                                       << "(none)";
        QTest::newRow("count not a number") << json("{'usage_count':'many'}") << qint64(1) << "processing"
                                            << "(none)";
        QTest::newRow("count real") << json("{'usage_count':2.5}") << qint64(1) << "processing"
                                    << "(none)";
        QTest::newRow("nothing") << QByteArray("{}") << qint64(1) << "processing"
                                 << "(none)";
        QTest::newRow("null link") << json("{'shared_debrid_service_id':null,'shared_status':'error'}") << qint64(1)
                                   << "error"
                                   << "(none)";
        // Anyone may raise a shared row's count: any number it holds reads as a count.
        const qint64 largest = TorrentHash::maxUsageCount;
        QTest::newRow("count past int") << json("{'usage_count':2147483647}") << qint64(2147483647) << "processing"
                                        << "(none)";
        QTest::newRow("count huge") << json("{'usage_count':1e300}") << largest << "processing"
                                    << "(none)";
        QTest::newRow("count negative") << json("{'usage_count':-5}") << qint64(0) << "processing"
                                        << "(none)";
        QTest::newRow("count huge in text")
            << json("{'usage_count':'99999999999999999999'}") << qint64(1) << "processing"
            << "(none)";
    }

    void sharedRowReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, usageCount);
        QFETCH(QString, status);
        QFETCH(QString, link);
        const TorrentHash row = TorrentHash::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(row.usageCount, usageCount);
        QVERIFY(row.nextUsageCount() >= row.usageCount);
        QVERIFY(row.nextUsageCount() <= TorrentHash::maxUsageCount);
        QCOMPARE(row.sharedStatus, status);
        QCOMPARE(row.sharedDebridServiceId.value_or(QStringLiteral("(none)")), link);
    }

    void sharedRowDefaultsAndWriting()
    {
        const QDateTime before = QDateTime::currentDateTime();
        const TorrentHash empty = TorrentHash::fromJson(QJsonObject());
        QCOMPARE(empty.id, QString());
        QCOMPARE(empty.infoHash, QString());
        QCOMPARE(empty.firstUploader, QString());
        QVERIFY(empty.created >= before && empty.updated >= before);

        const TorrentHash row = TorrentHash::fromJson(QJsonDocument::fromJson(
            json("{'id':'t1','info_hash':'ab12', "
                 "'original_torrent_file':'movie_x1.torrent','shared_debrid_service_id':'318','shared_status':'"
                 "processing', 'first_uploader':'u1','usage_count':2,'created':'2026-01-02 "
                 "10:20:30.123Z','updated':'2026-01-03 08:00:00.000Z'}"))
                                                          .object());
        QStringList keys;
        for (const auto &[key, value] : row.toJsonEntries())
            keys.append(key);
        QCOMPARE(keys,
            QStringList({"id", "info_hash", "original_torrent_file", "shared_debrid_service_id", "shared_status",
                "first_uploader", "usage_count", "shared_file_name", "created", "updated"}));
        const QJsonObject json = row.toJson();
        QCOMPARE(json.value("created").toString(), QStringLiteral("2026-01-02T10:20:30.123Z"));
        QCOMPARE(json.value("usage_count").toInt(), 2);
        QCOMPARE(TorrentHash::fromJson(json), row);
        QCOMPARE(TorrentHash::fromJson(QJsonObject{{"shared_debrid_service_id", QJsonValue::Null}})
                     .toJson()
                     .value("shared_debrid_service_id"),
            QJsonValue(QJsonValue::Null));
    }
};

ZERLITH_TEST_GUILESS_MAIN(TorrentHashTest)
#include "torrent_hash_test.moc"

// The info hash of a 10 MB .torrent (many files, and the pieces), read from disk, against sha1sum
// of the same file.
//   build/bench/torrent_hash_bench [runs]
// The goal: at most 3 times sha1sum.

#include "bench_common.h"

#include "services/torrent_hash_service.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

QByteArray bencodedText(const QByteArray &text)
{
    return QByteArray::number(text.size()) + ':' + text;
}

// A multi-file torrent of about `size` bytes: a few thousand files, then the pieces.
QByteArray torrent(qsizetype size)
{
    QByteArray files = "l";
    for (int i = 0; i < 4000; ++i) {
        files += "d6:lengthi" + QByteArray::number(1000000 + i * 37) + "e4:pathl"
            + bencodedText("Season " + QByteArray::number(i / 100))
            + bencodedText("file-" + QByteArray::number(i) + ".mkv") + "ee";
    }
    files += 'e';
    const QByteArray head = "d8:announce" + bencodedText("http://tracker.example/announce") + "7:comment"
        + bencodedText("made for the benchmark") + "4:infod5:files" + files + "4:name" + bencodedText("Benchmark")
        + "12:piece lengthi262144e6:pieces";
    qsizetype pieces = (size - head.size() - 16) / 20 * 20;
    QByteArray digest(pieces, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(digest.data()), pieces / 4);
    return head + QByteArray::number(pieces) + ':' + digest + "ee";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = Bench::runs(argc, argv, 15);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.torrent"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(torrent(10 * 1024 * 1024)) < 0)
            return 1;
    }

    Bench::Samples ours;
    Bench::Samples baseline;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const auto hash = TorrentHashService::calculateInfoHashFromBytes(file.readAll());
        ours.add(Bench::elapsedMs(timer));
        if (!hash) {
            std::fprintf(stderr, "no info hash\n");
            return 1;
        }

        QProcess sha1sum;
        timer.restart();
        sha1sum.start(QStringLiteral("sha1sum"), {path});
        if (!sha1sum.waitForFinished(30000) || sha1sum.exitCode() != 0) {
            std::fprintf(stderr, "sha1sum failed\n");
            return 1;
        }
        baseline.add(Bench::elapsedMs(timer));
    }
    Bench::ratioResult(QStringLiteral("torrent hash, 10 MB"), ours, baseline, 3.0);
    return 0;
}

#include "free_port.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QTcpServer>

#include <algorithm>

namespace TestSupport {

quint16 freeServerPort()
{
    int firstEphemeral = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        const int low = QString::fromLatin1(range.readAll()).simplified().section(QLatin1Char(' '), 0, 0).toInt();
        if (low > 2048)
            firstEphemeral = low;
    }
    const int lowest = std::max(1025, firstEphemeral - 16384);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto port = quint16(QRandomGenerator::global()->bounded(lowest, firstEphemeral));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace TestSupport

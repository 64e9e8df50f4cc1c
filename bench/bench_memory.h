#pragma once
// Resident memory of the benchmark process (Linux): the peak since the last
// reset and what is held now, in MB.
#include <QByteArray>
#include <QFile>
#include <QList>

namespace bench {

inline double statusMb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The peak is counted afresh from now.
inline void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
inline double peakMb() { return statusMb("VmHWM:"); }
inline double residentMb() { return statusMb("VmRSS:"); }

} // namespace bench

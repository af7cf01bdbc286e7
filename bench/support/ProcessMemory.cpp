#include "ProcessMemory.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <unistd.h>

namespace ProcessMemory {

namespace {

// The value after "name:" in a file of such lines, in kilobytes.
qint64 FieldKb(const QString &path, const QByteArray &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray key = name + ':';
    for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
        if (line.startsWith(key)) {
            return line.mid(key.size()).trimmed().split(' ').constFirst().toLongLong();
        }
    }
    return 0;
}

} // namespace

qint64 StatusKb(const QString &pid, const char *field)
{
    return FieldKb(QStringLiteral("/proc/%1/status").arg(pid), field);
}

qint64 ProportionalKb(const QString &pid)
{
    return FieldKb(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss");
}

QStringList Descendants()
{
    QHash<QString, QString> parents;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!pid.front().isDigit() || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // The name in parentheses may hold blanks; the parent's id is the second field after.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1) {
            parents.insert(pid, QString::fromLatin1(fields.at(1)));
        }
    }
    const QString self = QString::number(getpid());
    QStringList descendants;
    for (auto process = parents.cbegin(); process != parents.cend(); ++process) {
        QString ancestor = process.value();
        // Bounded, in case the table changed while it was read.
        for (int step = 0; step < 64 && ancestor != self && parents.contains(ancestor); ++step) {
            ancestor = parents.value(ancestor);
        }
        if (ancestor == self) {
            descendants << process.key();
        }
    }
    return descendants;
}

} // namespace ProcessMemory

#pragma once

#include <QString>
#include <QStringList>

// What a process holds, from its files under /proc; pid may be "self". A process that is gone
// holds 0.
namespace ProcessMemory {

// A field of the process's status file, such as "VmRSS" or "VmHWM", in kilobytes.
qint64 StatusKb(const QString &pid, const char *field);
// The process's proportional set size in kilobytes: each page it shares with others counted in
// part, so that the figures of several processes add up.
qint64 ProportionalKb(const QString &pid);
// The processes this one started and those they started in turn: the engine's zygote starts
// the renderers, so they are grandchildren.
QStringList Descendants();

} // namespace ProcessMemory

#pragma once

#include <QtGlobal>

class QFile;

// What tells one archive file apart from a replaced or rewritten one without reading it.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    static FileIdentity Of(const QFile &openFile);

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

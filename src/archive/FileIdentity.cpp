#include "FileIdentity.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

FileIdentity FileIdentity::Of(const QFile &openFile)
{
    FileIdentity identity;
#ifdef Q_OS_UNIX
    // fstat on the open descriptor: the identity then belongs to the very file being read,
    // even if the path is replaced a moment later.
    struct stat status
    {
    };
    if (fstat(openFile.handle(), &status) != 0) {
        return identity;
    }
    constexpr qint64 nsPerSecond = 1'000'000'000;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.size = status.st_size;
    identity.modifiedNs = status.st_mtim.tv_sec * nsPerSecond + status.st_mtim.tv_nsec;
    identity.changedNs = status.st_ctim.tv_sec * nsPerSecond + status.st_ctim.tv_nsec;
#else
    const QFileInfo info(openFile.fileName());
    identity.size = info.size();
    identity.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1'000'000;
    identity.changedNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1'000'000;
#endif
    return identity;
}

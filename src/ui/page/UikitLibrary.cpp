/*
 * Gives out views of three texts built into the program; each is looked up and checked at the
 * first call for it, and the same view answers later calls.
 */
#include "UikitLibrary.h"

#include <QResource>
#include <QString>
#include <stdexcept>

namespace {

QByteArrayView ResourceText(const QString &path)
{
    const QResource resource(path);
    // Compressed data would need a copy on every use; the build stores these uncompressed.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression) {
        throw std::logic_error("UIkit resource missing or compressed: " + path.toStdString());
    }
    // The view stays valid after this QResource is gone: uncompressed data is not copied, it lies
    // with the registered resource.
    return {reinterpret_cast<const char *>(resource.data()), resource.size()};
}

} // namespace

namespace UikitLibrary {

QByteArrayView Script()
{
    static const QByteArrayView text = ResourceText(QStringLiteral(":/uikit/uikit.min.js"));
    return text;
}

QByteArrayView StyleSheet()
{
    static const QByteArrayView text = ResourceText(QStringLiteral(":/uikit/uikit.min.css"));
    return text;
}

QByteArrayView IconScript()
{
    static const QByteArrayView text = ResourceText(QStringLiteral(":/uikit/uikit-icons.min.js"));
    return text;
}

} // namespace UikitLibrary

#include "LiteralBooks.h"

#include "BookRepository.h"
#include "TextColor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <array>
#include <minizip/unzip.h>
#include <span>
#include <stdexcept>

namespace {

// Room for the longest name a ZIP entry can have, and the chunk size of extraction.
constexpr std::size_t BufferSize = 65536;

// The current entry's name; buffer receives minizip's copy of it.
QString CurrentName(unzFile zip, std::span<char> buffer)
{
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, buffer.data(), buffer.size(), nullptr, 0, nullptr, 0) !=
        UNZ_OK) {
        return {};
    }
    return QString::fromUtf8(buffer.data(), qsizetype(info.size_filename));
}

qint64 QentoItemSort(const LiteralQentoItem &a, const LiteralQentoItem &b)
{
    if (a.Reihenfolge > b.Reihenfolge) {
        return 1;
    }
    if (a.Reihenfolge < b.Reihenfolge) {
        return -1;
    }
    return 0;
}

} // namespace

QByteArray LiteralGetFile(const QString &archivePath, QStringView name)
{
    unzFile zip = unzOpen64(archivePath.toLocal8Bit().constData());
    if (zip == nullptr) {
        return {};
    }
    QByteArray content;
    bool found = false;
    // One buffer for every name: cleared once here, not once per entry of the scan.
    std::array<char, BufferSize> nameBuffer{};
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        if (CurrentName(zip, nameBuffer).compare(name, Qt::CaseInsensitive) == 0) {
            found = true;
            break;
        }
    }
    if (found && unzOpenCurrentFile(zip) == UNZ_OK) {
        std::array<char, BufferSize> buffer{};
        for (int got = unzReadCurrentFile(zip, buffer.data(), buffer.size()); got > 0;
             got = unzReadCurrentFile(zip, buffer.data(), buffer.size())) {
            content.append(buffer.data(), got);
        }
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return content;
}

std::vector<LiteralQentoItem> LiteralGetBookItems(const QString &archivePath,
                                                  GlobalModule::Book book)
{
    const QByteArray text =
        LiteralGetFile(archivePath, BookTable::Books[*BookTable::PositionOf(book)].IndexFileName());
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isArray()) {
        throw std::runtime_error("not an array");
    }
    const QJsonArray array = document.array();
    std::vector<LiteralQentoItem> result;
    for (qsizetype i = 0; i < array.count(); ++i) {
        if (!array.at(i).isObject()) {
            throw std::runtime_error("not an object");
        }
        const QJsonObject object = array.at(i).toObject();
        LiteralQentoItem item;
        item.Docid = object.value(QLatin1String("Docid")).toInteger();
        item.Id = object.value(QLatin1String("Id")).toInteger();
        item.ParentId = object.value(QLatin1String("ParentId")).toInteger();
        item.NameDe = object.value(QLatin1String("NameDe")).toString();
        item.NameEn = object.value(QLatin1String("NameEn")).toString();
        item.NameEs = object.value(QLatin1String("NameEs")).toString();
        item.NamePinyin = object.value(QLatin1String("NamePinyin")).toString();
        item.NameChin = object.value(QLatin1String("NameChin")).toString();
        item.Reihenfolge = object.value(QLatin1String("Reihenfolge")).toDouble();
        item.TextColor = TextColor::FromIndexText(
            object.value(QLatin1String("TextColor")).toString().toUtf8().toStdString());
        item.Index = object.value(QLatin1String("Index")).toString();
        result.push_back(std::move(item));
    }
    std::sort(result.begin(), result.end(),
              [](const LiteralQentoItem &a, const LiteralQentoItem &b) {
                  return QentoItemSort(a, b) < 0;
              });
    return result;
}

#pragma once

#include <QByteArrayView>
#include <QString>

namespace JSONSerialization {

// Where ObjectWriter sends a document while it walks the objects: members, nested objects and
// values in document order. A member that gets no value, and an object that gets no member, come
// out as null, as a node without value or children does.
class DocumentSink
{
public:
    DocumentSink() = default;
    virtual ~DocumentSink() = default;
    DocumentSink(const DocumentSink &) = delete;
    DocumentSink &operator=(const DocumentSink &) = delete;
    DocumentSink(DocumentSink &&) = delete;
    DocumentSink &operator=(DocumentSink &&) = delete;

    // A member of the object that is open; its value follows, if it has one.
    virtual void Member(const QString &name) = 0;
    // The same for a name known also in UTF-8 and as CompactWriter::KeyText (from the class
    // cache), which a text sink writes without encoding or quoting it again.
    virtual void Member(const QString &name, QByteArrayView utf8, QByteArrayView keyText) = 0;
    // The current member, or the document at first, becomes an object of about memberCount
    // members.
    virtual void StartObject(qsizetype memberCount) = 0;
    virtual void EndObject() = 0;

    virtual void Integer(qint64 value) = 0;
    virtual void Double(double value) = 0;
    virtual void Boolean(bool value) = 0;
    virtual void Text(const QString &value) = 0;
};

} // namespace JSONSerialization

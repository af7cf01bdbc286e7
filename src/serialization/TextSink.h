#pragma once

#include "DocumentSink.h"
#include "TextEncoder.h"
#include "TextWriting.h"

#include <cmath>
#include <limits>
#include <vector>

namespace JSONSerialization {

// Writes the document straight into a RapidJSON writer, the very text that JSONNode::ToString
// makes of the tree NodeTreeSink builds.
template <typename Writer> class TextSink final : public DocumentSink
{
public:
    explicit TextSink(Writer &jsonWriter) : writer(jsonWriter) {}

    void Member(const QString &name) override
    {
        OpenMember();
        WriteName(writer, encoder, name);
    }

    void Member(const QString & /*name*/, QByteArrayView utf8, QByteArrayView keyText) override
    {
        OpenMember();
        WriteName(writer, utf8, keyText);
    }

    void StartObject(qsizetype /*memberCount*/) override
    {
        awaitingValue = false;
        opened.push_back(0);
    }

    void EndObject() override
    {
        FinishMember();
        if (opened.back() != 0) {
            writer.EndObject();
        } else {
            writer.Null();
        }
        opened.pop_back();
    }

    void Integer(qint64 value) override
    {
        awaitingValue = false;
        // The same digits; RapidJSON's 32-bit conversion is the quicker one.
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
            writer.Int(int(value));
        } else {
            writer.Int64(value);
        }
    }

    void Double(double value) override
    {
        awaitingValue = false;
        // JSON has no text for NaN and infinities.
        if (std::isfinite(value)) {
            writer.Double(value);
        } else {
            writer.Null();
        }
    }

    void Boolean(bool value) override
    {
        awaitingValue = false;
        writer.Bool(value);
    }

    void Text(const QString &value) override
    {
        awaitingValue = false;
        WriteText(writer, encoder, value);
    }

private:
    // What comes before a member's name; its value is awaited after it.
    void OpenMember()
    {
        FinishMember();
        // An object is opened by its first member: one without any is null.
        if (opened.back() == 0) {
            writer.StartObject();
            opened.back() = 1;
        }
        awaitingValue = true;
    }

    // A member left without a value is null.
    void FinishMember()
    {
        if (awaitingValue) {
            writer.Null();
            awaitingValue = false;
        }
    }

    Writer &writer;
    TextEncoder encoder;
    // Per open object, whether its first member has opened it in the text.
    std::vector<char> opened;
    bool awaitingValue = false;
};

} // namespace JSONSerialization

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <cstdint>
#include <cstring>

namespace JSONSerialization {

class TextEncoder;

// Compact JSON text, byte for byte as RapidJSON's Writer makes it (the same escapes, the same
// digits of every number), straight into the QByteArray it hands out. It keeps no stack of open
// containers: whether a comma comes next is all it needs to know. The caller sends a well-formed
// sequence of events, as the writers of this library do.
class CompactWriter
{
public:
    void StartObject() { Open('{'); }
    void EndObject(unsigned /*memberCount*/ = 0) { Close('}'); }
    void StartArray() { Open('['); }
    void EndArray(unsigned /*elementCount*/ = 0) { Close(']'); }
    void Key(const char *text, unsigned length);
    // What Key writes for a name, made once for a name written many times, and the writing of it.
    static QByteArray KeyText(QByteArrayView utf8);
    void PutKeyText(QByteArrayView keyText)
    {
        Separate();
        Put(keyText.data(), std::size_t(keyText.size()));
        afterValue = false;
    }
    void String(const char *text, unsigned length);
    // The same for a text in UTF-16: one of ASCII without escapes, as most are, is written as it
    // is read; the encoder takes any other.
    void Key(QStringView text, TextEncoder &encoder);
    void String(QStringView text, TextEncoder &encoder);
    void Null();
    void Bool(bool value);
    void Int(int value);
    void Int64(std::int64_t value);
    // A finite value; RapidJSON's shortest digits that read back as the same double.
    void Double(double value);

    // The text written, leaving the writer empty.
    QByteArray Take();

private:
    void Open(char bracket);
    void Close(char bracket);
    // A comma when a value or member came before at this level.
    void Separate()
    {
        if (afterValue) {
            Put(',');
        }
    }
    void Put(char byte)
    {
        Reserve(1);
        *cursor++ = byte;
    }
    void Put(const char *bytes, std::size_t count)
    {
        Reserve(count);
        std::memcpy(cursor, bytes, count);
        cursor += count;
    }
    void Reserve(std::size_t count)
    {
        if (std::size_t(end - cursor) < count) {
            Grow(count);
        }
    }
    void Grow(std::size_t count);
    void Quoted(const char *text, std::size_t length);
    void Quoted(QStringView text, TextEncoder &encoder);

    QByteArray buffer;
    char *cursor = nullptr;
    char *end = nullptr;
    bool afterValue = false;
};

} // namespace JSONSerialization

#pragma once

namespace JSONSerialization {

// What a type is to the serializer: one of the value types written as a scalar, an array, a
// class (pointer to a QObject subclass), an enumeration, or anything else, which is left out.
enum class ValueKind
{
    Int32,
    Int64,
    Boolean,
    String,
    Single,
    Double,
    Currency,
    Date,
    Color,
    Array,
    Class,
    Enumeration,
    Other
};

} // namespace JSONSerialization

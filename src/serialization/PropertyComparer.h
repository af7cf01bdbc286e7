#pragma once

#include <QtGlobal>

namespace JSONSerialization::Cache {

class PropertyDescriptor;

// Orders descriptors by "SerializeOrder" rank: ranked properties first, in ascending rank
// (negative ranks too), then all without a rank. A rank of -1 is the same as none.
class PropertyComparer
{
public:
    // -1 when a goes first, 1 when b goes first, 0 when their ranks are equal.
    static qint64 Compare(const PropertyDescriptor &a, const PropertyDescriptor &b);

    bool operator()(const PropertyDescriptor &a, const PropertyDescriptor &b) const
    {
        return Compare(a, b) < 0;
    }
};

} // namespace JSONSerialization::Cache

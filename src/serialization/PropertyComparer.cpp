/*
 * Turns two ranks into a three-way order in which -1 sorts last despite its value.
 */
#include "PropertyComparer.h"

#include "PropertyDescriptor.h"

namespace JSONSerialization::Cache {

qint64 PropertyComparer::Compare(const PropertyDescriptor &a, const PropertyDescriptor &b)
{
    constexpr qint64 noRank = -1;
    const qint64 rankA = a.PropertyRankOrder();
    const qint64 rankB = b.PropertyRankOrder();
    if (rankA == rankB) {
        return 0;
    }
    // Ranks -5 and 2 return -1 here; ranks -1 and 2 fall through to 1.
    if (rankA < rankB && rankA != noRank) {
        return -1;
    }
    return rankB == noRank ? -1 : 1;
}

} // namespace JSONSerialization::Cache

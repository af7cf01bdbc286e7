#include "GraphPath.h"

#include "orlenta/serialization/SerializationException.h"

#include <algorithm>
#include <span>

namespace JSONSerialization {

GraphPath::GraphPath(QStringView rootName)
{
    EnterMember(rootName);
}

void GraphPath::EnterObject(const QObject &object, const QString &className)
{
    if (std::find(objects.begin(), objects.end(), &object) != objects.end()) {
        throw SerializationException(SerializationException::Error::Cycle, className, ToString(),
                                     {className});
    }
    objects.push_back(&object);
    if (qsizetype(objects.size()) > MaximumDepth) {
        throw SerializationException(SerializationException::Error::TooDeep, className, ToString(),
                                     {QString::number(MaximumDepth), className});
    }
}

std::invalid_argument GraphPath::NilObject() const
{
    return std::invalid_argument("Nil object at " + ToString().toStdString());
}

QString GraphPath::ToString() const
{
    QString text;
    for (const Step &step : std::span(steps).first(depth)) {
        if (&step != &steps.front()) {
            text += u'/';
        }
        text += step.name;
        if (step.index != notAnElement) {
            text += u'[' + QString::number(step.index) + u']';
        }
    }
    return text;
}

} // namespace JSONSerialization

#include "GraphPath.h"

#include <algorithm>

namespace JSONSerialization {

namespace {
constexpr qsizetype notAnElement = -1;
}

GraphPath::GraphPath(QStringView rootName)
{
    EnterMember(rootName);
}

void GraphPath::EnterMember(QStringView name)
{
    steps.push_back({name, notAnElement});
}

void GraphPath::EnterElement(QStringView name, qsizetype index)
{
    steps.push_back({name, index});
}

void GraphPath::Leave()
{
    steps.pop_back();
}

bool GraphPath::EnterObject(const QObject &object)
{
    if (std::find(objects.begin(), objects.end(), &object) != objects.end()) {
        return false;
    }
    objects.push_back(&object);
    return true;
}

void GraphPath::LeaveObject()
{
    objects.pop_back();
}

QString GraphPath::ToString() const
{
    QString text;
    for (const Step &step : steps) {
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

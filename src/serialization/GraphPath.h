#pragma once

#include <QString>
#include <QStringView>
#include <stdexcept>
#include <vector>

class QObject;

namespace JSONSerialization {

// Where a walk through an object graph stands: the member names from the root down, for the
// path that errors report, and the objects whose members are open, so that an object reached
// from itself is caught at once and nesting stays far from the end of the stack.
class GraphPath
{
public:
    // Objects nested deeper than this are refused; real documents stay far below.
    static constexpr qsizetype MaximumDepth = 512;

    // The names must outlive the path.
    explicit GraphPath(QStringView rootName);

    void EnterMember(QStringView name) { Enter({name, notAnElement}); }
    void EnterElement(QStringView name, qsizetype index) { Enter({name, index}); }
    void Leave() { --depth; }
    // From the member or element the path ends at to the next one of the same object or array.
    // Inline and without touching the length: both walks step once per member and element.
    void NextMember(QStringView name) { steps[depth - 1] = {name, notAnElement}; }
    void NextElement(qsizetype index) { steps[depth - 1].index = index; }

    // Both directions recurse once per nested object, so both stop an endless or very deep
    // graph (or document) long before the end of the stack: throws SerializationException
    // (Cycle) when the object is open already, and (TooDeep) beyond MaximumDepth.
    void EnterObject(const QObject &object, const QString &className);
    void LeaveObject() { objects.pop_back(); }

    // For a nil object where an object must be.
    std::invalid_argument NilObject() const;

    // "Order/Lines/Line[2]/Sku"
    QString ToString() const;

private:
    static constexpr qsizetype notAnElement = -1;

    struct Step
    {
        QStringView name;
        qsizetype index = 0;
    };
    // Steps are entered once per object: the list keeps its places, and only the depth, the
    // number of places in use, changes, so that entering stays a store.
    void Enter(Step step)
    {
        if (depth == steps.size()) {
            steps.emplace_back();
        }
        steps[depth++] = step;
    }

    std::vector<Step> steps;
    std::size_t depth = 0;
    std::vector<const QObject *> objects;
};

} // namespace JSONSerialization

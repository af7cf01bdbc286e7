#pragma once

#include <QObject>

namespace GlobalModule {
Q_NAMESPACE

// The stored values are those of the books' data; the toolbar shows them in another order
// (BookTable).
enum class Book : qint64
{
    Arzneimittel = 0,
    Rezepturen = 1,
    Akupunktur = 2,
    Fertigarzneien = 3,
};
Q_ENUM_NS(Book)

} // namespace GlobalModule

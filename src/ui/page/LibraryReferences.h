#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// How the view receives a completed page: every style or script element whose whole content is
// one of UIkit's texts becomes an element that loads that very text from the program's own
// scheme. One address for every page lets the engine keep the style sheet parsed and the
// scripts compiled from one page to the next, where text inlined anew into every page is parsed
// and compiled anew. The bytes the engine reads are the same; an element that holds anything
// besides a library text keeps it inline.
namespace LibraryReferences {

struct LibraryFile
{
    QByteArrayView name;
    QByteArrayView contentType;
    QByteArrayView text;
};

QByteArray ReferToLibrary(QByteArrayView completedPage);

// What the address of every library file begins with.
QByteArray AddressPrefix();

// The library file a request's path names, if any.
std::optional<LibraryFile> FileAt(QStringView path);

} // namespace LibraryReferences

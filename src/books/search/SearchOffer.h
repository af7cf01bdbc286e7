#pragma once

#include <QString>
#include <cstddef>

// A search the name search may offer when the words typed find nothing: the text to put in the
// search field, in the book's own spelling, and how many entries the name search finds with it.
struct SearchOffer
{
    QString searchText;
    std::size_t entries = 0;
};

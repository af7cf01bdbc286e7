#pragma once

#include "BookRepository.h"
#include "GlobalModule.h"
#include "SearchOffer.h"

#include <QString>
#include <optional>
#include <stop_token>
#include <vector>

class BookLibrary;

// What a search shows besides its tree: how many entries the same search finds in each of the
// other books, and, when it found nothing in the shown one, searches that would find something
// there.
struct SearchFollowUp
{
    enum class Kind
    {
        Names,
        PageText
    };
    struct Request
    {
        GlobalModule::Book book = GlobalModule::Book::Arzneimittel;
        QString searchText;
        Kind kind = Kind::Names;
        bool foundNothing = false;
    };

    Request request;
    // Per book, in the order of BookTable; 0 for the book searched.
    BookRepository::Counts elsewhere{};
    // Only when the search found nothing: the name search's forgiving offer first, then the
    // spelling suggestions from the book's own words.
    std::vector<SearchOffer> offers;

    // Safe on any thread; nothing when stop is requested first, which is looked at between
    // books and between searches.
    static std::optional<SearchFollowUp> Find(BookLibrary &library, Request request,
                                              const std::stop_token &stop);
};

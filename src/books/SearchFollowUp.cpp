/*
 * Works out what accompanies a finished search: offers of other search texts when the shown book
 * had no match, and match counts for the other books. Find picks the name search or the page-text
 * search by the request's kind, makes the offers first and then counts. An empty optional means
 * the work was stopped, and partial results are dropped with it; a result without offers is still
 * a result.
 */
#include "SearchFollowUp.h"

#include "BookLibrary.h"
#include "BookTable.h"

namespace {

using Kind = SearchFollowUp::Kind;

// The page-text search's offers: the search already forgives what the forgiving form forgives,
// so only respellings with the words of the book's pages are left to offer.
std::optional<std::vector<SearchOffer>> PageTextOffers(BookLibrary &library, std::size_t position,
                                                       const QString &searchText,
                                                       const std::stop_token &stop)
{
    std::vector<SearchOffer> offers;
    // A book without page words gives an empty list rather than nullopt, so Find goes on to the
    // counts instead of reporting a stop.
    const SpellingNeighbours *words = library.PageWords(position);
    if (words == nullptr) {
        return offers;
    }
    PageTextSearch &search = library.PageTexts();
    bool stopped = false;
    // A stopped search counts as 0 pages here, because the callback below can only answer yes or
    // no. The flag keeps that 0 from passing for a real "not found".
    const auto pagesFor = [&](const QString &text) -> std::size_t {
        const auto pages = search.MatchingIn(position, BookLibrary::PageTextQuery(text), stop);
        stopped = stopped || !pages;
        return pages ? pages->size() : 0;
    };
    const std::vector<QString> respellings = words->Respellings(
        searchText, SearchQuery::Form::Forgiving,
        [&pagesFor](std::string_view word) {
            return pagesFor(QString::fromUtf8(word.data(), qsizetype(word.size()))) > 0;
        },
        BookRepository::SpellingOfferLimit);
    // Each word was tested alone, so the whole text is counted again: two words found on three
    // pages each may share none, and such a respelling is not offered.
    for (const QString &respelled : respellings) {
        if (offers.size() == BookRepository::SpellingOfferLimit) {
            break;
        }
        if (const std::size_t pages = pagesFor(respelled); pages > 0) {
            offers.push_back({respelled, pages});
        }
    }
    // After a stop, words and respellings may have been turned down wrongly, so even offers
    // already collected are discarded.
    if (stopped) {
        return std::nullopt;
    }
    return offers;
}

std::optional<BookRepository::Counts> PageTextCounts(BookLibrary &library, std::size_t shown,
                                                     const QString &searchText,
                                                     const std::stop_token &stop)
{
    BookRepository::Counts counts{};
    const SearchQuery query = BookLibrary::PageTextQuery(searchText);
    // The shown book is passed over and keeps the 0 it was initialised with.
    for (std::size_t position = 0; position < counts.size(); ++position) {
        if (position == shown) {
            continue;
        }
        const auto pages = library.PageTexts().MatchingIn(position, query, stop);
        if (!pages) {
            return std::nullopt;
        }
        counts[position] = pages->size();
    }
    return counts;
}

} // namespace

std::optional<SearchFollowUp> SearchFollowUp::Find(BookLibrary &library, Request request,
                                                   const std::stop_token &stop)
{
    const auto position = BookTable::PositionOf(request.book);
    if (!position) {
        return SearchFollowUp{std::move(request), {}, {}};
    }
    const BookRepository &books = library.Books();
    SearchFollowUp found;
    // The offers first: with an empty tree they are what the student waits for.
    if (request.foundNothing && request.kind == Kind::Names) {
        if (std::optional<SearchOffer> forgiving =
                books.ForgivingOffer(request.book, request.searchText)) {
            found.offers.push_back(std::move(*forgiving));
        }
        // ForgivingOffer takes no stop token, so a stop requested during it is noticed here,
        // before the spelling search starts.
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        for (SearchOffer &offer : books.SpellingOffers(request.book, request.searchText)) {
            // A spelling suggestion equal to the forgiving offer at the front would show the same
            // search twice.
            if (found.offers.empty() || found.offers.front().searchText != offer.searchText) {
                found.offers.push_back(std::move(offer));
            }
        }
    } else if (request.foundNothing) {
        std::optional<std::vector<SearchOffer>> offers =
            PageTextOffers(library, *position, request.searchText, stop);
        if (!offers) {
            return std::nullopt;
        }
        found.offers = std::move(*offers);
    }
    std::optional<BookRepository::Counts> counts =
        request.kind == Kind::Names
            ? books.CountMatchingElsewhere(request.book, request.searchText, stop)
            : PageTextCounts(library, *position, request.searchText, stop);
    if (!counts) {
        return std::nullopt;
    }
    found.elsewhere = *counts;
    // Moved last, since the searches above still read request.searchText.
    found.request = std::move(request);
    return found;
}

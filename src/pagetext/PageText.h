#pragma once

#include <QByteArrayView>
#include <string>
#include <string_view>

// What a reader sees of a stored page, folded by TextCase (lowered, tone marks folded) so that it
// can be searched: the text outside tags, comments, scripts, styles and the title, each ending
// where a browser's parser ends it; every named and numeric character reference decoded; soft
// hyphens and NUL bytes, which nobody sees, dropped; inline elements joining the text around them
// (`Leber<b>-Qi</b>` reads "leber-qi"); block boundaries and runs of white space between words
// read as one blank. The UIkit markers, which the page shown
// replaces by whole libraries, and anything that lowers to one read as a blank, so that neither a
// marker nor a library can be found. Bytes that are not UTF-8 read as U+FFFD, each on its own,
// never joined across markup.
class PageText
{
public:
    // The page's lowered text, words separated by single blanks and none at either end; valid
    // until the next call. One object reuses its buffer from page to page.
    std::string_view Lowered(QByteArrayView html);

private:
    std::string buffer;
};

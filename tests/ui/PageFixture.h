#pragma once

#include <QString>

// A data archive for page tests: the book "Arzneimittel" with the preface (Docid 1234, Id 7),
// a child without a page (404) and a chapter (123) holding "Öle" (4711) and "Äther" (4712); the
// preface's page carries a link of every written form, two broken entry links and a web link;
// "777_de.html" has a text field; "666_de.html" holds bytes that are no UTF-8; "4711_de.html" and
// "4712_de.html" hold words to find; "5000000_de.html" is a 5 MB page.
namespace PageFixture {

void WriteArchive(const QString &path);

} // namespace PageFixture

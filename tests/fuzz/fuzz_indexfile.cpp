// Arbitrary text as one index file, through the loading of the books.
#include "BookIndexReader.h"
#include "BookRepository.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto readEntry = [&text](QStringView name) {
        return name == u"Rezepturen.json" ? text : QByteArray("[]");
    };
    try {
        const BookRepository books(readEntry);
        // Whatever loaded must come out sorted, as the tree relies on it.
        const auto items = books.Items(GlobalModule::Book::Rezepturen);
        for (std::size_t i = 1; i < items.size(); ++i) {
            if (items[i - 1].Reihenfolge > items[i].Reihenfolge) {
                __builtin_trap();
            }
        }
    } catch (const BookIndexError &) {
        // The load fails as a whole; at start that ends in the last-resort dialog.
    }
    return 0;
}

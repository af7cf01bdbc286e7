#pragma once

#include "WeightedTable.h"

#include <QByteArray>
#include <cstddef>
#include <vector>

class RandomSource;

// The four books differ in how their entries are named.
enum class BookKind
{
    Herbs,
    Formulas,
    Points,
    PatentMedicines
};

// All texts are UTF-8 and free of markup characters, so pages embed them unescaped.
struct EntryNames
{
    QByteArray de;
    QByteArray en;
    QByteArray es;
    QByteArray pinyin;
    QByteArray chinese;
    // Search-only extras: Pinyin without tone marks and, for herbs, the Latin name.
    QByteArray pinyinPlain;
    QByteArray latin;
};

// Composes German-looking names, search texts and page prose from a fixed vocabulary.
class TextFactory
{
public:
    TextFactory();

    // count distinct top-level chapter names (count <= 20).
    static std::vector<EntryNames> TopChapters(BookKind kind, std::size_t count,
                                               RandomSource &random);
    static EntryNames SubChapter(int depth, RandomSource &random);
    static EntryNames Leaf(BookKind kind, RandomSource &random);
    // The German search text: the names followed by Zipf-distributed words.
    QByteArray IndexText(const EntryNames &names, RandomSource &random) const;

    // One index word; frequencies follow a Zipf law so that searches hit realistic subsets.
    QByteArray Word(RandomSource &random) const;
    QByteArray Sentence(RandomSource &random) const;
    static QByteArray SectionTitle(BookKind kind, std::size_t section);
    static std::size_t SectionCount(BookKind kind);

    // Length in characters, not bytes.
    static qsizetype CharacterCount(const QByteArray &utf8);

private:
    std::vector<QByteArray> words;
    WeightedTable wordTable;
};

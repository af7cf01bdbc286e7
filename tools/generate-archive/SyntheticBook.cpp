/*
 * Builds one book as a random chapter tree and serialises it as a JSON index. The constructor does
 * all the random work: BuildTree lays out bare nodes, a shuffle gives each node an entry number,
 * and then ids, parent links, sibling positions, colours, names and search texts are filled in.
 * The draws come from one generator derived from the seed and the book number, so inserting or
 * reordering a draw changes what is drawn after it. IndexJson afterwards only reads that finished
 * state.
 */
#include "SyntheticBook.h"

#include "RandomSource.h"
#include "WeightedTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace {

// Indexed by book number together with kinds, so both lists need the same order and the same
// length.
constexpr std::array fileNames{"Arzneimittel.json", "Rezepturen.json", "Akupunktur.json",
                               "Fertigarzneien.json"};
constexpr std::array kinds{BookKind::Herbs, BookKind::Formulas, BookKind::Points,
                           BookKind::PatentMedicines};
constexpr std::array chapterColors{"#B22222", "#1E6FB8", "#2E8B57",
                                   "#8B4513", "#6A3D9A", "#C05800"};

constexpr std::size_t noParent = std::numeric_limits<std::size_t>::max();
constexpr std::size_t deepestInnerLevel = 4;
constexpr double innerShare = 0.05;
constexpr double fractionalOrderChance = 0.03;
constexpr double differentIdChance = 1.0 / 50.0;
constexpr double innerColorChance = 0.6;
constexpr double leafColorChance = 0.13;
// Leaves hang below inner nodes of level 2, 3 and 4, i.e. sit at depth 3, 4 or 5.
constexpr std::array leafParentLevelWeights{0.42, 0.48, 0.10};

// A tree position without content. parent is an index into the same vector, and BuildTree places
// parents before their children.
struct Node
{
    std::size_t parent;
    int depth;
    std::size_t chapter; // index of the top-level ancestor
    bool inner;
};

// Uneven weights so that some chapters are much larger than others.
WeightedTable UnevenWeights(const std::size_t count, RandomSource &random)
{
    std::vector<double> weights(count);
    for (double &weight : weights) {
        // An exponential draw on top of a floor of 0.25: a unit value of 0 gives 0.25, 0.5 gives
        // about 0.94 and 0.95 about 3.25. Subtracting from 1 keeps the logarithm finite as long as
        // Unit() stays below 1.
        weight = 0.25 - std::log(1.0 - random.Unit());
    }
    return WeightedTable(weights);
}

// Places inner nodes first, level by level, then leaves until entryCount is reached. With 1000
// entries innerTarget is 50, the cap 50 / 4 allows 12 chapters, and the remaining 38 inner nodes
// split into 18, 17 and 3 for levels 2 to 4. With 3 entries the result is one chapter, one
// sub-chapter and one leaf.
std::vector<Node> BuildTree(const std::size_t entryCount, RandomSource &random)
{
    const std::size_t innerTarget =
        std::max<std::size_t>(2, std::llround(static_cast<double>(entryCount) * innerShare));
    const std::size_t chapters =
        std::min<std::size_t>(random.Between(12, 20), std::max<std::size_t>(1, innerTarget / 4));
    // Raising the total to at least 2 * chapters leaves rest no smaller than chapters. The
    // redistribution below relies on that, or its unsigned subtractions would wrap.
    const std::size_t rest = std::max(innerTarget, 2 * chapters) - chapters;

    // Inner nodes per level 2..4; every chapter needs at least one sub-chapter.
    std::array<std::size_t, 3> levelSizes{0, rest * 47 / 100, rest * 8 / 100};
    levelSizes[0] = rest - levelSizes[1] - levelSizes[2];
    if (levelSizes[0] < chapters) {
        const std::size_t missing = chapters - levelSizes[0];
        const std::size_t fromLevel3 = std::min(missing, levelSizes[1]);
        levelSizes[1] -= fromLevel3;
        levelSizes[2] -= missing - fromLevel3;
        levelSizes[0] = chapters;
    }
    // Level 4 nodes need parents on level 3, so without a level 3 they move up to level 2.
    if (levelSizes[1] == 0) {
        levelSizes[0] += levelSizes[2];
        levelSizes[2] = 0;
    }

    std::vector<Node> nodes;
    nodes.reserve(entryCount);
    for (std::size_t chapter = 0; chapter < chapters; ++chapter) {
        nodes.push_back({noParent, 1, chapter, true});
    }
    // levelStart[d] is the first node of level d + 1.
    std::array<std::size_t, deepestInnerLevel> levelStart{0, chapters, 0, 0};
    // parentTables[d] weights the nodes of level d + 1, in step with levelStart, so back() is the
    // table of the level above the one being filled.
    std::vector<WeightedTable> parentTables{UnevenWeights(chapters, random)};
    for (std::size_t level = 2; level <= deepestInnerLevel; ++level) {
        const std::size_t parentStart = levelStart.at(level - 2);
        const std::size_t count = levelSizes.at(level - 2);
        levelStart.at(level - 1) = nodes.size();
        for (std::size_t k = 0; k < count; ++k) {
            const bool coverEveryChapter = level == 2 && k < chapters;
            const std::size_t parent =
                parentStart + (coverEveryChapter ? k : parentTables.back().Pick(random));
            nodes.push_back({parent, static_cast<int>(level), nodes[parent].chapter, true});
        }
        // A table for an empty level is never consulted: its level weight below is zero.
        parentTables.push_back(UnevenWeights(std::max<std::size_t>(count, 1), random));
    }
    const std::size_t innerCount = nodes.size();

    // An inner node below level 1 without children gets a leaf first, so no inner node is empty.
    std::vector<bool> hasChild(innerCount, false);
    for (const Node &node : nodes) {
        if (node.parent != noParent) {
            hasChild[node.parent] = true;
        }
    }
    // Starts after the chapters, because each of them already received a sub-chapter above.
    for (std::size_t k = chapters; k < innerCount; ++k) {
        if (!hasChild[k]) {
            nodes.push_back({k, nodes[k].depth + 1, nodes[k].chapter, false});
        }
    }

    std::array<double, 3> levelWeights = leafParentLevelWeights;
    for (std::size_t level = 0; level < levelWeights.size(); ++level) {
        if (levelSizes.at(level) == 0) {
            levelWeights.at(level) = 0.0;
        }
    }
    const WeightedTable levelTable(levelWeights);
    while (nodes.size() < entryCount) {
        const std::size_t level = levelTable.Pick(random);
        const std::size_t parent =
            levelStart.at(level + 1) + parentTables.at(level + 1).Pick(random);
        nodes.push_back({parent, nodes[parent].depth + 1, nodes[parent].chapter, false});
    }
    return nodes;
}

void AppendJsonString(QByteArray &out, const QByteArray &text)
{
    out += '"';
    for (const char character : text) {
        switch (character) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(character) < 0x20U) {
                out += "\\u00";
                out += QByteArray::number(static_cast<unsigned char>(character), 16)
                           .rightJustified(2, '0');
            } else {
                out += character;
            }
        }
    }
    out += '"';
}

} // namespace

// A number outside 0..3 makes kinds.at() throw std::out_of_range before the body, and with it the
// size check, is reached.
SyntheticBook::SyntheticBook(const int number, const std::size_t entryCount,
                             const std::uint64_t seed, const TextFactory &text)
    : bookNumber(number), kind(kinds.at(static_cast<std::size_t>(number)))
{
    if (entryCount < minEntries || entryCount > maxEntries) {
        throw std::invalid_argument("entries per book must be between 3 and 999999");
    }
    RandomSource random(RandomSource::Mix(seed, static_cast<std::uint64_t>(number)));
    const std::vector<Node> nodes = BuildTree(entryCount, random);

    // Entry numbers (and so Docids) are scattered over the tree: parents need not come first.
    std::vector<std::size_t> entryOf(entryCount);
    // entryOf[k] is the entry number of tree node k.
    std::iota(entryOf.begin(), entryOf.end(), std::size_t{0});
    random.Shuffle(entryOf);

    entries.resize(entryCount);
    // Ids are settled for all entries before the tree is linked, since parentId is copied from the
    // parent's id and not from its docid.
    for (std::size_t i = 0; i < entryCount; ++i) {
        Entry &entry = entries[i];
        entry.docid = Docid(number, i);
        // Ids below 1000000 can never collide with a Docid-based Id.
        entry.id = random.Chance(differentIdChance) ? static_cast<qint64>(i) + 1 : entry.docid;
    }

    const auto chapterCount = static_cast<std::size_t>(std::count_if(
        nodes.begin(), nodes.end(), [](const Node &node) { return node.parent == noParent; }));
    std::vector<QByteArray> colors;
    for (std::size_t chapter = 0; chapter < chapterCount; ++chapter) {
        colors.emplace_back(chapterColors.at(random.Below(chapterColors.size())));
    }
    std::vector<EntryNames> chapterNames = TextFactory::TopChapters(kind, colors.size(), random);

    // Per parent: the last integer position and whether the previous sibling was fractional.
    std::vector<int> siblingCount(nodes.size() + 1, 0);
    std::vector<bool> lastWasFraction(nodes.size() + 1, false);
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const Node &node = nodes[k];
        Entry &entry = entries[entryOf[k]];
        // Chapters share the extra last slot, because they have no parent to be counted under.
        const std::size_t slot = node.parent == noParent ? nodes.size() : node.parent;
        if (node.parent != noParent) {
            entry.parentId = entries[entryOf[node.parent]].id;
        }
        // A half position follows an integer one and is itself followed by the next integer, as in
        // 1, 2, 2.5, 3, so no two siblings get the same order.
        if (siblingCount[slot] > 0 && !lastWasFraction[slot] &&
            random.Chance(fractionalOrderChance)) {
            entry.order = siblingCount[slot] + 0.5;
            lastWasFraction[slot] = true;
        } else {
            entry.order = ++siblingCount[slot];
            lastWasFraction[slot] = false;
        }
        const bool colored = random.Chance(node.inner ? innerColorChance : leafColorChance);
        entry.textColor = colored ? colors[node.chapter] : QByteArrayLiteral("Black");
        // Chapters are nodes 0 to chapterCount - 1, so k also indexes chapterNames, and each name
        // is moved out once.
        if (node.depth == 1) {
            entry.names = std::move(chapterNames[k]);
        } else if (node.inner) {
            entry.names = TextFactory::SubChapter(node.depth, random);
        } else {
            entry.names = TextFactory::Leaf(kind, random);
        }
        entry.index = text.IndexText(entry.names, random);
    }

    fileOrder.resize(entryCount);
    std::iota(fileOrder.begin(), fileOrder.end(), std::size_t{0});
    random.Shuffle(fileOrder);
}

QString SyntheticBook::IndexFileName() const
{
    return QString::fromLatin1(fileNames.at(static_cast<std::size_t>(bookNumber)));
}

QByteArray SyntheticBook::IndexJson() const
{
    QByteArray json;
    json.reserve(static_cast<qsizetype>(entries.size()) * 512);
    json += '[';
    for (const std::size_t i : fileOrder) {
        const Entry &entry = entries[i];
        // A length of 1 means that only the opening bracket has been written, so the first entry
        // gets no comma.
        json += json.size() == 1 ? "\n{\"Docid\":" : ",\n{\"Docid\":";
        json += QByteArray::number(entry.docid);
        json += ",\"Id\":";
        json += QByteArray::number(entry.id);
        json += ",\"ParentId\":";
        json += QByteArray::number(entry.parentId);
        json += ",\"NameDe\":";
        AppendJsonString(json, entry.names.de);
        json += ",\"NameEn\":";
        AppendJsonString(json, entry.names.en);
        json += ",\"NameEs\":";
        AppendJsonString(json, entry.names.es);
        json += ",\"NamePinyin\":";
        AppendJsonString(json, entry.names.pinyin);
        json += ",\"NameChin\":";
        AppendJsonString(json, entry.names.chinese);
        json += ",\"Reihenfolge\":";
        // Whole positions print without a decimal point, 3 as 3, and half positions as 2.5.
        json += QByteArray::number(entry.order, 'g', 15);
        json += ",\"TextColor\":";
        AppendJsonString(json, entry.textColor);
        json += ",\"Index\":";
        AppendJsonString(json, entry.index);
        json += '}';
    }
    json += "\n]\n";
    return json;
}

qint64 SyntheticBook::Docid(const int number, const std::size_t entry)
{
    // Each book owns a block of one million: book 0, entry 5 gives 1000005, and the last entry of
    // a full book 0 gives 1999998, below the 2000000 where book 1 starts.
    return (static_cast<qint64>(number) + 1) * 1'000'000 + static_cast<qint64>(entry);
}

#include "ForgivingForm.h"

#include "PinyinSyllables.h"
#include "TextCase.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace ForgivingForm {

namespace {

using namespace std::string_view_literals;

// A byte of a letter: an ASCII one or any byte of a character beyond ASCII, which in the books'
// texts are letters nearly always; a text and a search word are judged alike, which is what
// counts.
bool IsLetterByte(char byte)
{
    return (byte >= 'a' && byte <= 'z') || static_cast<unsigned char>(byte) >= 0x80;
}

bool IsHyphen(std::string_view character)
{
    return character == "-"sv || character == "\u2010"sv || character == "\u2011"sv;
}

// Where a character of the output came from, for texts whose forgiving form is mapped back;
// nothing for the others.
struct Origin
{
    qsizetype start = 0;
    qsizetype end = 0;
};

// Collects a forgiving form only.
class TextSink
{
public:
    explicit TextSink(std::string &into) : out(into) {}
    void Put(std::string_view bytes, Origin /*from*/) { out.append(bytes); }
    void Extend(Origin /*from*/) {}

private:
    std::string &out;
};

// Collects a forgiving form and where in the original each of its bytes came from.
struct MappedSink
{
    std::string text;
    std::vector<Origin> origins;
    std::size_t lastSize = 0;

    void Put(std::string_view bytes, Origin from)
    {
        text.append(bytes);
        origins.insert(origins.end(), bytes.size(), from);
        lastSize = bytes.size();
    }
    // A character dropped after the last one written belongs to it.
    void Extend(Origin from)
    {
        for (std::size_t i = origins.size() - lastSize; i < origins.size(); ++i) {
            origins[i].end = from.end;
        }
    }
};

// The German rule and the hyphens, one folded character at a time.
template <typename Sink> class Rule
{
public:
    explicit Rule(Sink &into) : sink(into) {}

    void Put(std::string_view character, Origin from)
    {
        if (character == " "sv) {
            End();
            sink.Put(character, from);
            return;
        }
        if (IsHyphen(character) && IsLetterByte(previous) && !hyphenHeld) {
            hyphenHeld = true;
            held = {character, from};
            return;
        }
        if (hyphenHeld) {
            hyphenHeld = false;
            if (!IsLetterByte(character.front())) {
                Write(held.character, held.from);
            }
        }
        if (character == "e"sv && DropsE()) {
            sink.Extend(from);
            return;
        }
        static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> german{{
            {"ä"sv, "a"sv},
            {"ö"sv, "o"sv},
            {"ü"sv, "u"sv},
            {"ß"sv, "ss"sv},
        }};
        const auto *const plain =
            std::find_if(german.begin(), german.end(),
                         [character](auto rule) { return rule.first == character; });
        Write(plain != german.end() ? plain->second : character, from);
    }

    // The end of a word: a hyphen held back ends it.
    void End()
    {
        if (hyphenHeld) {
            Write(held.character, held.from);
        }
        hyphenHeld = false;
        previous = 0;
        beforePrevious = 0;
    }

private:
    // ae and oe read a and o; ue reads u except after a vowel and q, j, x and y.
    bool DropsE() const
    {
        if (previous == 'a' || previous == 'o') {
            return true;
        }
        return previous == 'u' &&
               (beforePrevious == 0 || std::strchr("aeiouqjxy", beforePrevious) == nullptr);
    }

    void Write(std::string_view bytes, Origin from)
    {
        sink.Put(bytes, from);
        beforePrevious = previous;
        previous = bytes.back();
    }

    struct Held
    {
        std::string_view character;
        Origin from;
    };

    Sink &sink;
    char previous = 0;
    char beforePrevious = 0;
    bool hyphenHeld = false;
    Held held;
};

// The length of the UTF-8 sequence that starts with lead; 1 for a byte that starts none.
std::size_t SequenceSize(unsigned char lead)
{
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    return lead >= 0xC0 ? 2 : 1;
}

// The form as mapped back to original, a UTF-16 text.
MappedSink MappedOf(QStringView original)
{
    MappedSink sink;
    Rule rule(sink);
    for (qsizetype at = 0; at < original.size();) {
        const qsizetype size = original[at].isHighSurrogate() && at + 1 < original.size() ? 2 : 1;
        const std::string folded = TextCase::Folded(original.mid(at, size));
        for (std::size_t i = 0; i < folded.size();) {
            const std::size_t characterSize =
                std::min(SequenceSize(static_cast<unsigned char>(folded[i])), folded.size() - i);
            rule.Put(std::string_view(folded).substr(i, characterSize), {at, at + size});
            i += characterSize;
        }
        at += size;
    }
    rule.End();
    return sink;
}

// Each way a run of letters splits into syllables, the first one first; a syllable after the
// first starts with a consonant unless freeStart. At most limit ways in all.
void SplitsOf(std::string_view run, bool freeStart, std::vector<std::string_view> &syllables,
              std::vector<std::vector<std::string_view>> &splits, std::size_t limit)
{
    if (splits.size() >= limit) {
        return;
    }
    if (run.empty()) {
        splits.push_back(syllables);
        return;
    }
    if (!freeStart && std::strchr("aoe", run.front()) != nullptr) {
        return;
    }
    for (std::size_t size = 1; size <= std::min(run.size(), PinyinSyllables::LongestSize); ++size) {
        if (PinyinSyllables::Contains(run.substr(0, size))) {
            syllables.push_back(run.substr(0, size));
            SplitsOf(run.substr(size), false, syllables, splits, limit);
            syllables.pop_back();
        }
    }
}

// A word run together of so many syllables is nobody's; the limit keeps a search short.
constexpr std::size_t MostSplits = 32;

// The splits of a forgiving word into pinyin syllables, tone numbers and apostrophes ending
// syllables; empty unless the word is wholly syllables.
std::vector<std::vector<std::string>> PinyinSplits(std::string_view word)
{
    std::vector<std::vector<std::string>> splits{{}};
    std::size_t at = 0;
    while (at < word.size()) {
        std::size_t end = at;
        while (end < word.size() && word[end] >= 'a' && word[end] <= 'z') {
            ++end;
        }
        if (end == at) {
            return {};
        }
        std::vector<std::string_view> syllables;
        std::vector<std::vector<std::string_view>> runSplits;
        SplitsOf(word.substr(at, end - at), true, syllables, runSplits, MostSplits);
        if (runSplits.empty()) {
            return {};
        }
        std::vector<std::vector<std::string>> longer;
        for (const auto &before : splits) {
            for (const auto &run : runSplits) {
                if (longer.size() == MostSplits) {
                    break;
                }
                std::vector<std::string> joined = before;
                joined.insert(joined.end(), run.begin(), run.end());
                longer.push_back(std::move(joined));
            }
        }
        splits = std::move(longer);
        // A tone number, or an apostrophe, after the syllable.
        if (end < word.size()) {
            const char mark = word[end];
            if (!((mark >= '1' && mark <= '5') || mark == '\'')) {
                return {};
            }
            ++end;
        }
        at = end;
    }
    return splits;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

} // namespace

void AppendOfFolded(std::string_view folded, std::string &out)
{
    TextSink sink(out);
    Rule rule(sink);
    for (std::size_t i = 0; i < folded.size();) {
        const std::size_t size =
            std::min(SequenceSize(static_cast<unsigned char>(folded[i])), folded.size() - i);
        rule.Put(folded.substr(i, size), {});
        i += size;
    }
    rule.End();
}

std::string OfFolded(std::string_view folded)
{
    std::string form;
    form.reserve(folded.size());
    AppendOfFolded(folded, form);
    return form;
}

std::string Of(QStringView text)
{
    return OfFolded(TextCase::Folded(text));
}

std::vector<Spelling> SpellingsOf(QStringView word)
{
    std::vector<Spelling> spellings;
    // u: is how many vocabulary lists write ü.
    const std::string folded = Replaced(TextCase::Folded(word), "u:", "ü");
    std::string literal = OfFolded(folded);
    if (literal.empty()) {
        return spellings;
    }
    // A hyphen typed at a word's end ("leber-") still finds the text where it joins two words
    // and was left out ("leberqi"); a word of hyphens only looks for them.
    const std::size_t first = literal.find_first_not_of('-');
    if (first != std::string::npos) {
        literal = literal.substr(first, literal.find_last_not_of('-') + 1 - first);
    }
    spellings.push_back({{std::move(literal)}, false});
    // v stands for ü in pinyin typed on a keyboard without it, and for nothing else in pinyin.
    for (std::vector<std::string> &split : PinyinSplits(OfFolded(Replaced(folded, "v", "ü")))) {
        Spelling spelling{std::move(split), false};
        spelling.atWordStarts = spelling.parts.size() > 1;
        if (std::find(spellings.begin(), spellings.end(), spelling) == spellings.end()) {
            spellings.push_back(std::move(spelling));
        }
    }
    return spellings;
}

bool StartsWord(std::string_view text, std::size_t at)
{
    if (at == 0) {
        return true;
    }
    const char before = text[at - 1];
    return !IsLetterByte(before) && !(before >= '0' && before <= '9');
}

namespace {

// glibc's memmem skips along by pairs of bytes, about half again as fast on the pages' text as a
// search that stops at every one of a word's common first byte.
std::size_t FindFrom(std::string_view text, std::string_view part, std::size_t from)
{
#ifdef __GLIBC__
    if (from > text.size()) {
        return std::string_view::npos;
    }
    const void *const found =
        memmem(text.data() + from, text.size() - from, part.data(), part.size());
    return found != nullptr ? std::size_t(static_cast<const char *>(found) - text.data())
                            : std::string_view::npos;
#else
    return text.find(part, from);
#endif
}

} // namespace

std::size_t Find(std::string_view text, std::string_view part, bool atWordStart, std::size_t from)
{
    for (std::size_t at = FindFrom(text, part, from); at != std::string_view::npos;
         at = FindFrom(text, part, at + 1)) {
        if (!atWordStart || StartsWord(text, at)) {
            return at;
        }
    }
    return std::string_view::npos;
}

bool Holds(std::string_view text, const Spelling &spelling)
{
    return std::all_of(spelling.parts.begin(), spelling.parts.end(), [&](const std::string &part) {
        return Find(text, part, spelling.atWordStarts) != std::string_view::npos;
    });
}

namespace {

// Whether the forgiving text between two parts is only blanks and hyphens.
bool OnlySeparators(std::string_view between)
{
    return std::all_of(between.begin(), between.end(), [](char c) { return c == ' ' || c == '-'; });
}

QString Piece(QStringView original, const MappedSink &mapped, std::size_t start, std::size_t end)
{
    const qsizetype from = mapped.origins[start].start;
    return original.mid(from, mapped.origins[end - 1].end - from).toString();
}

} // namespace

std::optional<std::vector<QString>> OwnSpelling(QStringView original, const Spelling &spelling)
{
    if (spelling.parts.empty()) {
        return std::nullopt;
    }
    const MappedSink mapped = MappedOf(original);
    const std::string_view text = mapped.text;
    const auto &parts = spelling.parts;
    // The parts one after the other, from each place the first one is found.
    for (std::size_t first = Find(text, parts.front(), spelling.atWordStarts);
         first != std::string_view::npos;
         first = Find(text, parts.front(), spelling.atWordStarts, first + 1)) {
        std::size_t end = first + parts.front().size();
        bool together = true;
        for (std::size_t part = 1; part < parts.size() && together; ++part) {
            const std::size_t next = Find(text, parts[part], spelling.atWordStarts, end);
            together =
                next != std::string_view::npos && OnlySeparators(text.substr(end, next - end));
            end = together ? next + parts[part].size() : end;
        }
        if (together) {
            return std::vector<QString>{Piece(original, mapped, first, end)};
        }
    }
    std::vector<QString> pieces;
    for (const std::string &part : parts) {
        const std::size_t at = Find(text, part, spelling.atWordStarts);
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        pieces.push_back(Piece(original, mapped, at, at + part.size()));
    }
    return pieces;
}

} // namespace ForgivingForm

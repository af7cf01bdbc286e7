#include "ForgivingForm.h"

#include "PinyinSyllables.h"
#include "TextCase.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first byte of ä, ö, ü and ß, and of the hyphens U+2010 and U+2011.
constexpr char UmlautLead = char(0xC3);
constexpr char HyphenLead = char(0xE2);

// The size of the hyphen at text's position at, 0 for none.
std::size_t HyphenSize(std::string_view text, std::size_t at)
{
    if (text[at] == '-') {
        return 1;
    }
    const std::string_view rest = text.substr(at, 3);
    return rest == "\u2010"sv || rest == "\u2011"sv ? 3 : 0;
}

// What ä, ö, ü and ß read as, given the byte after their lead; empty for another character.
std::string_view Unmarked(char second)
{
    switch (static_cast<unsigned char>(second)) {
    case 0xA4:
        return "a"sv;
    case 0xB6:
        return "o"sv;
    case 0xBC:
        return "u"sv;
    case 0x9F:
        return "ss"sv;
    default:
        return {};
    }
}

// Whether the byte at position at, 1 or later, may be touched by the rule: an e after a, o or u,
// a hyphen, or the first byte of an umlaut, ß or a hyphen beyond ASCII.
bool IsCandidate(std::string_view text, std::size_t at)
{
    const char c = text[at];
    const char before = text[at - 1];
    return (c == 'e' && (before == 'a' || before == 'o' || before == 'u')) || c == '-' ||
           c == UmlautLead || c == HyphenLead;
}

// The first candidate from position from on, 1 or later, or text's size: sixteen bytes at a time
// where the processor can, as candidates are a few in a hundred bytes of German.
std::size_t NextCandidate(std::string_view text, std::size_t from)
{
    std::size_t at = from;
#if defined(__SSE2__)
    constexpr std::size_t block = sizeof(__m128i);
    const auto same = [](__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    for (; at + block <= text.size(); at += block) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + at));
        const __m128i before =
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + at - 1));
        const __m128i vowelBefore =
            _mm_or_si128(_mm_or_si128(same(before, 'a'), same(before, 'o')), same(before, 'u'));
        const __m128i candidates = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(same(bytes, 'e'), vowelBefore), same(bytes, '-')),
            _mm_or_si128(same(bytes, UmlautLead), same(bytes, HyphenLead)));
        const auto mask = unsigned(_mm_movemask_epi8(candidates));
        if (mask != 0) {
            return at + std::size_t(std::countr_zero(mask));
        }
    }
#endif
    while (at < text.size() && !IsCandidate(text, at)) {
        ++at;
    }
    return at;
}

// Applies the German rule and leaves out hyphens between letters, over folded UTF-8. Bytes that
// stay go to the sink as runs (Copy), what replaces a character as its new bytes (Put) and what is
// left out one by one (Drop). Plain text goes through in long runs: a page's text is mostly bytes
// that no rule touches.
template <typename Sink> class Rule
{
public:
    Rule(std::string_view text, Sink &into) : in(text), sink(into) {}

    void Run()
    {
        std::size_t at = 0;
        while (at < in.size()) {
            // Within a run the byte before is the byte written before.
            if (at > runStart) {
                at = NextCandidate(in, at);
                if (at == in.size()) {
                    break;
                }
            }
            const char c = in[at];
            if (c != 'e' && c != '-' && c != UmlautLead && c != HyphenLead) {
                ++at;
                continue;
            }
            // An e after anything but a, o and u, most of them, stays as it is.
            const char justBefore = at > runStart ? in[at - 1] : tail.previous;
            if (c == 'e' && justBefore != 'a' && justBefore != 'o' && justBefore != 'u') {
                ++at;
                continue;
            }
            const auto [previous, beforePrevious] = Context(at);
            if (c == 'e') {
                if (DropsE(previous, beforePrevious)) {
                    Leave(at, 1, previous, beforePrevious);
                }
                ++at;
                continue;
            }
            if (c == UmlautLead) {
                const std::string_view plain =
                    at + 1 < in.size() ? Unmarked(in[at + 1]) : std::string_view();
                if (plain.empty()) {
                    ++at;
                    continue;
                }
                Copy(at);
                sink.Put(plain, at, at + 2);
                tail = {plain.back(), plain.size() > 1 ? plain[plain.size() - 2] : previous};
                at += 2;
                runStart = at;
                continue;
            }
            const std::size_t hyphen = HyphenSize(in, at);
            if (hyphen != 0 && IsLetterByte(previous) && at + hyphen < in.size() &&
                IsLetterByte(in[at + hyphen])) {
                Leave(at, hyphen, previous, beforePrevious);
            }
            at += std::max<std::size_t>(hyphen, 1);
        }
        Copy(in.size());
    }

private:
    struct Bytes
    {
        char previous;
        char beforePrevious;
    };

    // The last two bytes written before position at, 0 beyond the start of the word.
    Bytes Context(std::size_t at) const
    {
        const auto written = [&](std::size_t back) {
            const std::size_t inRun = at - runStart;
            return back <= inRun       ? in[at - back]
                   : back - inRun == 1 ? tail.previous
                                       : tail.beforePrevious;
        };
        const char previous = written(1);
        if (previous == ' ' || previous == 0) {
            return {0, 0};
        }
        const char beforePrevious = written(2);
        return {previous, beforePrevious == ' ' ? char(0) : beforePrevious};
    }

    // ae and oe read a and o; ue reads u except after a vowel and q, j, x and y.
    static bool DropsE(char previous, char beforePrevious)
    {
        if (previous == 'a' || previous == 'o') {
            return true;
        }
        return previous == 'u' &&
               (beforePrevious == 0 || std::strchr("aeiouqjxy", beforePrevious) == nullptr);
    }

    void Copy(std::size_t end)
    {
        if (end > runStart) {
            sink.Copy(runStart, end);
        }
    }

    // Leaves out size bytes at position at, after which the same two bytes were written last.
    void Leave(std::size_t at, std::size_t size, char previous, char beforePrevious)
    {
        Copy(at);
        sink.Drop(at, at + size);
        tail = {previous, beforePrevious};
        runStart = at + size;
    }

    std::string_view in;
    Sink &sink;
    // Where the bytes not yet handed to the sink start, and the last two bytes written before.
    std::size_t runStart = 0;
    Bytes tail{0, 0};
};

// Collects a forgiving form only.
class TextSink
{
public:
    TextSink(std::string_view folded, std::string &into) : in(folded), out(into) {}
    void Copy(std::size_t start, std::size_t end) { out.append(in.substr(start, end - start)); }
    void Put(std::string_view bytes, std::size_t /*start*/, std::size_t /*end*/)
    {
        out.append(bytes);
    }
    void Drop(std::size_t /*start*/, std::size_t /*end*/) {}

private:
    std::string_view in;
    std::string &out;
};

// Where a byte of a folded or forgiving text came from in the original, a UTF-16 text.
struct Origin
{
    qsizetype start = 0;
    qsizetype end = 0;
};

// Collects a forgiving form and where in the original each of its bytes came from.
struct MappedSink
{
    // The folded text's origins, byte by byte.
    const std::vector<Origin> &folded;
    std::string text;
    std::vector<Origin> origins;
    std::string_view in;

    void Copy(std::size_t start, std::size_t end)
    {
        text.append(in.substr(start, end - start));
        origins.insert(origins.end(), folded.begin() + std::ptrdiff_t(start),
                       folded.begin() + std::ptrdiff_t(end));
    }
    void Put(std::string_view bytes, std::size_t start, std::size_t end)
    {
        text.append(bytes);
        origins.insert(origins.end(), bytes.size(), {folded[start].start, folded[end - 1].end});
    }
    // What is left out belongs to the byte written before it.
    void Drop(std::size_t /*start*/, std::size_t end)
    {
        if (!origins.empty()) {
            origins.back().end = folded[end - 1].end;
        }
    }
};

// The forgiving form of original, a UTF-16 text, with where each of its bytes came from.
struct Mapped
{
    std::string text;
    std::vector<Origin> origins;
};

Mapped MappedOf(QStringView original)
{
    std::string folded;
    std::vector<Origin> foldedOrigins;
    for (qsizetype at = 0; at < original.size();) {
        const qsizetype size = original[at].isHighSurrogate() && at + 1 < original.size() ? 2 : 1;
        const std::string character = TextCase::Folded(original.mid(at, size));
        folded += character;
        foldedOrigins.insert(foldedOrigins.end(), character.size(), {at, at + size});
        at += size;
    }
    MappedSink sink{foldedOrigins, {}, {}, folded};
    Rule(folded, sink).Run();
    return {std::move(sink.text), std::move(sink.origins)};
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
    TextSink sink(folded, out);
    Rule(folded, sink).Run();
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

QString Piece(QStringView original, const Mapped &mapped, std::size_t start, std::size_t end)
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
    const Mapped mapped = MappedOf(original);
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

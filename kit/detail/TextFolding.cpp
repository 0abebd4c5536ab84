/*
 * Folds text in one pass and cuts the result into words. ASCII is folded in place, code points
 * below 0x250 come from a table built on first use, and higher ones are classified and lower-cased
 * by ICU one at a time. The cutting works on bytes and relies on the folding having turned other
 * scripts' punctuation into spaces.
 */
#include "kit/detail/TextFolding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <array>

namespace kit::detail {

namespace {

// Latin-1 and Latin Extended-A/B: every code point's folded form, worked out once with
// ICU's decomposition, so that folding a keystroke is a table look-up.
constexpr UChar32 tableEnd = 0x250;

// The middle dot is tested first because it is not alphanumeric and would otherwise become a
// space: "Col·legi" has to give the one word "collegi". Letters are decomposed, stripped of marks
// and lower-cased, so "É" becomes E plus an accent and then "e". A letter without a decomposition,
// such as "ø", stays itself.
std::string foldedCodePoint(UChar32 codePoint)
{
    if (codePoint == 0x00B7)   // the middle dot of "l·l"
        return {};
    if (codePoint >= 0x80 && !u_isalnum(codePoint))
        return " ";
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(icu::UnicodeString(codePoint), status)
                                                      : icu::UnicodeString(codePoint);
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 part = decomposed.char32At(i);
        i += U16_LENGTH(part);
        if (u_charType(part) != U_NON_SPACING_MARK)
            kept.append(static_cast<UChar32>(u_tolower(part)));
    }
    std::string utf8;
    kept.toUTF8String(utf8);
    return utf8;
}

const std::array<std::string, tableEnd>& foldingTable()
{
    static const std::array<std::string, tableEnd> table = [] {
        std::array<std::string, tableEnd> built;
        for (UChar32 codePoint = 0; codePoint < tableEnd; ++codePoint)
            built[codePoint] = foldedCodePoint(codePoint);
        return built;
    }();
    return table;
}

// Upper-case ASCII is not a word byte, so unfolded "Girona" would yield "irona".
bool isWordByte(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte >= 0x80;
}

}

std::string foldForSearch(std::string_view text)
{
    const auto& table = foldingTable();
    std::string folded;
    folded.reserve(text.size());
    int32_t offset = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (offset < length) {
        auto byte = static_cast<unsigned char>(text[offset]);
        if (byte < 0x80) {
            folded.push_back(static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte));
            ++offset;
            continue;
        }
        UChar32 codePoint = 0;
        U8_NEXT(text.data(), offset, length, codePoint);
        // This test must come before the table look-up, which a negative code point would index
        // out of range. U8_NEXT has already moved the offset on, so the loop still advances.
        if (codePoint < 0)
            continue;   // a broken byte sequence folds to nothing
        if (codePoint < tableEnd) {
            folded += table[codePoint];
            continue;
        }
        // Marks are dropped before the alphanumeric test below, which would turn them into spaces
        // and split the word.
        if (u_charType(codePoint) == U_NON_SPACING_MARK)
            continue;   // an accent typed apart from its letter
        // Typographic apostrophes, spaces and dashes separate words like their ASCII kin.
        if (!u_isalnum(codePoint)) {
            folded.push_back(' ');
            continue;
        }
        icu::UnicodeString(static_cast<UChar32>(u_tolower(codePoint))).toUTF8String(folded);
    }
    return folded;
}

std::vector<std::string> searchWords(std::string_view folded)
{
    std::vector<std::string> words;
    words.reserve(4);
    std::size_t start = 0;
    while (start < folded.size()) {
        while (start < folded.size() && !isWordByte(static_cast<unsigned char>(folded[start])))
            ++start;
        std::size_t end = start;
        while (end < folded.size() && isWordByte(static_cast<unsigned char>(folded[end])))
            ++end;
        // Trailing separators leave end equal to start, and no empty word is added.
        if (end > start)
            words.emplace_back(folded.substr(start, end - start));
        start = end;
    }
    return words;
}

}

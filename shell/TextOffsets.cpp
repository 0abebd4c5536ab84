/*
 * Converts offsets both ways by walking the text one code point at a time and adding up
 * shownWidth, so both directions agree on where a character starts, secure entry or not.
 */
#include "shell/TextOffsets.h"

#include <QList>

#include <algorithm>

namespace shell {

namespace {

const QChar bullet(0x2022);

// How many UTF-16 units one character takes in what the entry shows.
int shownWidth(const kit::TextInput& entry, char32_t character)
{
    // From 0x10000 up, UTF-16 needs a surrogate pair, but a secure entry still shows one bullet.
    return entry.isSecureTextInput() || character < 0x10000 ? 1 : 2;
}

}

QString shownText(const kit::TextInput& entry)
{
    QString text = QString::fromStdString(entry.editing().text());
    if (entry.isSecureTextInput())
        return QString(qsizetype(text.toUcs4().size()), bullet);
    return text;
}

int shownOffset(const kit::TextInput& entry, std::size_t byteOffset)
{
    const std::string& text = entry.editing().text();
    QString before = QString::fromUtf8(text.data(), qsizetype(std::min(byteOffset, text.size())));
    int offset = 0;
    for (char32_t character : before.toUcs4())
        offset += shownWidth(entry, character);
    return offset;
}

std::size_t byteOffset(const kit::TextInput& entry, int shownOffset)
{
    const std::string& text = entry.editing().text();
    int shown = 0;
    std::size_t bytes = 0;
    for (char32_t character : QString::fromStdString(text).toUcs4()) {
        // An offset inside a surrogate pair moves past it: with "a" then U+1F600, 2 gives 5 bytes,
        // as 3 does.
        if (shown >= shownOffset)
            break;
        shown += shownWidth(entry, character);
        bytes += QString::fromUcs4(&character, 1).toUtf8().size();
    }
    return bytes;
}

}

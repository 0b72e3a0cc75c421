#pragma once

// Conversions between the plain C++ core's values and the Qt values the
// bridge publishes, including the one bound on engine texts the window shows.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

// The longest text, in characters, that the window is given from the engine
// or the client store. Far above any legitimate value (an e-mail address has
// at most 254 characters, a host name 253, a web address a couple of
// thousand, a path 4096 on POSIX and 260 on Windows), and far below what
// stalls the window: laying out a text of millions of characters keeps the
// GUI thread busy for seconds and takes gigabytes, so the tray menu, "Sair"
// included, stops answering.
inline constexpr std::size_t maxShownTextChars = 4096;

// The first maxShownTextChars characters of a UTF-8 text (all of it when
// shorter); a cut never splits a character's bytes.
inline std::string_view shownPart(std::string_view utf8)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const bool startsCharacter = (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
        if (startsCharacter && chars++ == maxShownTextChars)
            return utf8.substr(0, i);
    }
    return utf8;
}

// A text from the engine or the client store as the window may show it: cut
// by shownPart. Every such text that is only shown reaches QML through here;
// folder paths, which the window sends back, reach it whole and the screens
// cut what they draw.
inline QString shownText(std::string_view utf8)
{
    const std::string_view part = shownPart(utf8);
    return QString::fromUtf8(part.data(), static_cast<int>(part.size()));
}

inline QString fromStd(const std::string &text)
{
    return QString::fromStdString(text);
}

inline std::vector<std::string> toStd(const QStringList &list)
{
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const QString &s : list)
        out.push_back(s.toStdString());
    return out;
}

inline QStringList fromStd(const std::vector<std::string> &list)
{
    QStringList out;
    out.reserve(int(list.size()));
    for (const std::string &s : list)
        out << fromStd(s);
    return out;
}

// The signals carry 32-bit ints: a wider count keeps its low 32 bits.
inline int narrowCount(std::int64_t count)
{
    return static_cast<int>(static_cast<std::uint32_t>(count));
}

} // namespace gui

#pragma once

// Colours as the books and the stored documents write them: 0xTTRRGGBB, whose top byte is the
// transparency (0 opaque, 255 invisible), where drawing wants an alpha (255 opaque).
namespace ColourValue {

constexpr int AlphaFromTransparency(int transparency)
{
    return 255 - transparency;
}

constexpr int TransparencyFromAlpha(int alpha)
{
    return 255 - alpha;
}

// The value of one hexadecimal digit, either case; -1 for any other character.
constexpr int HexDigitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9') {
        return int(c - U'0');
    }
    if (c >= U'a' && c <= U'f') {
        return int(c - U'a') + 10;
    }
    if (c >= U'A' && c <= U'F') {
        return int(c - U'A') + 10;
    }
    return -1;
}

} // namespace ColourValue

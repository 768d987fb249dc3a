#pragma once

// Where a name may be cut without splitting a character as a reader sees one: an emoji built
// of several code points, a letter with its combining accents, a Hangul syllable of jamo.

#include <string_view>
#include <vector>

// The byte offsets in `text` (in the active code page) at which one character a reader sees
// ends and the next begins, from 0 to the text's length, both included. Unicode's segmentation
// rules decide; bytes that form no character of the code page stand alone.
std::vector<int> GetCharacterBreaks(std::string_view text);

// The longest start of `text` of at most `nBytes` bytes that ends between two such characters.
std::string_view WholeCharactersWithin(std::string_view text, int nBytes);

#pragma once

// Where a name may be cut without splitting a character as a reader sees one: an emoji built
// of several code points, a letter with its combining accents, a Hangul syllable of jamo. Also
// the name's text in Unicode, which both the cutting and the comparing of names work on.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The byte offsets in `text` (in the active code page) at which one character a reader sees
// ends and the next begins, from 0 to the text's length, both included. Unicode's segmentation
// rules decide; bytes that form no character of the code page stand alone.
std::vector<int> GetCharacterBreaks(std::string_view text);

// The same for text in UTF-8 whatever the active code page, as a destination reads names; a byte
// that is no part of a valid sequence stands alone.
std::vector<int> GetUtf8CharacterBreaks(std::string_view text);

// The longest start of `text` of at most `nBytes` bytes that ends between two such characters.
std::string_view WholeCharactersWithin(std::string_view text, int nBytes);
// The same with the text's breaks given, for a caller that cuts one text at many lengths.
std::string_view WholeCharactersWithin(std::string_view text, const std::vector<int>& breaks, int nBytes);

// `text` (in the active code page) in UTF-8, for comparisons Unicode defines; nothing when a
// byte of it forms no character of the code page.
std::optional<std::string> CodePageToUtf8(std::string_view text);

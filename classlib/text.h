#pragma once
// Text helpers over UTF-8 std::string. Where a caller needs characters the
// way a stored length, position or limit counts them, it uses code points or UTF-16 code
// units explicitly through these helpers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace classlib {

// --- UTF-8 / UTF-16 -------------------------------------------------------
// Code point used for bytes that are not valid UTF-8.
constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes UTF-8; each invalid or truncated sequence gives one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// Encodes code points; surrogates and values above U+10FFFF become U+FFFD.
std::string EncodeUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t c);
// UTF-16 code units (surrogate pairs combine; lone surrogates give U+FFFD).
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Number of code points / UTF-16 code units of a UTF-8 text.
size_t CodePointCount(std::string_view text);
size_t Utf16Length(std::string_view text);
// Byte position of the first byte that does not start a valid UTF-8
// sequence, or npos when the whole text is valid UTF-8.
size_t FirstInvalidUtf8(std::string_view text);
// The text as valid UTF-8: unchanged when it is, otherwise with each invalid
// or truncated sequence replaced by U+FFFD.
std::string ToValidUtf8(std::string_view text);
// Outside input made fit to quote in a message: at most maxChars code points
// (then "..."), each control character written as an escape (\n, \t, \u0000)
// and each byte that is not UTF-8 as \xFF. The result is one line of valid
// UTF-8 without zero bytes, so no reader cuts or garbles the message.
std::string EchoText(std::string_view text, size_t maxChars = 60);

// --- character classes (code points) -----------------------------------------
// Unicode White_Space: U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
bool IsWhiteSpace(char32_t c);
// Decimal digit of any script (general category Nd).
bool IsDecimalDigit(char32_t c);
// Value 0..9 of a decimal digit of any script, or -1.
int DecimalDigitValue(char32_t c);
// Letters of the common alphabets (Latin incl. Latin-1 and the extended
// blocks, Greek, Cyrillic, Armenian, Hebrew, Arabic, the Indic blocks
// roughly, kana, CJK ideographs, Hangul).
bool IsLetter(char32_t c);
bool IsLetterOrDigit(char32_t c);

// --- case (invariant) -------------------------------------------------------
// ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic basic letters map;
// everything else is kept. U+00DF and U+00FF keep their case in upper
// casing (no single-character upper form in Latin-1).
char32_t ToUpperInvariant(char32_t c);
char32_t ToLowerInvariant(char32_t c);
std::string ToUpperInvariant(std::string_view text);
std::string ToLowerInvariant(std::string_view text);

// Ordinal comparison ignoring case: both texts upper-cased per code point,
// then compared by code point. Negative, zero or positive.
int CompareOrdinalIgnoreCase(std::string_view a, std::string_view b);
bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b);

// --- trimming, splitting, joining ----------------------------------------------
std::string Trim(std::string_view text);  // Unicode White_Space at both ends
std::string TrimStart(std::string_view text);
std::string TrimEnd(std::string_view text);
// Splits at every occurrence of the separator (empty pieces kept). An empty
// separator gives the whole text as one piece.
std::vector<std::string> Split(std::string_view text, std::string_view separator);
// Splits at any of the given single-byte separator characters.
std::vector<std::string> SplitAny(std::string_view text, std::string_view separators);
std::string Join(std::string_view separator, const std::vector<std::string>& pieces);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
// Replaces every non-overlapping occurrence (left to right).
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// --- stable hash ------------------------------------------------------------------
// A fixed, never randomised 32-bit string hash: two interleaved shift-add-xor
// sums over the UTF-16 code units of the text, two units at a time. The same text
// gives the same value in every run and on every machine.
int32_t StableHash(std::string_view text);
int32_t StableHashUtf16(std::u16string_view units);

}  // namespace classlib

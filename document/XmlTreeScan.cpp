#include "document/XmlTreeScan.h"

#include <cstdint>
#include <cstring>

#include <emmintrin.h>

namespace {

// The value of a hex digit (IsHexDigit).
int HexDigit(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Whether the name that ends before the '=' at pEquals (blanks between them
// allowed) is one of the names.
bool NamedBefore(const char* pText, const char* pEquals, std::initializer_list<const char*> names)
{
    const char* end = pEquals;
    while (end > pText && IsWhite(end[-1]))
        --end;
    const char* start = end;
    while (start > pText && IsNameChar(static_cast<unsigned char>(start[-1])))
        --start;
    return IsOneOf(start, static_cast<size_t>(end - start), names);
}

// The aligned block that holds p and the bit of p's byte in its masks.
const __m128i* BlockOf(const char* p, unsigned& nFirstBit)
{
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    nFirstBit = static_cast<unsigned>(at & 15);
    return reinterpret_cast<const __m128i*>(at & ~static_cast<std::uintptr_t>(15));
}

// Where the first bit of a mask of the block at pBlock stands.
const char* At(const __m128i* pBlock, unsigned nMask)
{
    return reinterpret_cast<const char*>(pBlock) + __builtin_ctz(nMask);
}

} // namespace

const char* SkipBlanks(const char* p)
{
    unsigned first;
    const __m128i* block = BlockOf(p, first);
    const __m128i space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), four = _mm_set1_epi8(4);
    // not blank: neither ' ' nor one of '\t' to '\r' (9 to 13)
    unsigned mask = (0xFFFFu << first) & 0xFFFFu; // the block's bytes from p on
    for (;; ++block, mask = 0xFFFFu) {
        const __m128i bytes = _mm_load_si128(block);
        const __m128i control = _mm_sub_epi8(bytes, tab);
        const __m128i blank =
            _mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(_mm_min_epu8(control, four), control));
        const unsigned stops = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & mask;
        if (stops != 0)
            return At(block, stops);
    }
}

const char* FindValueStop(const char* p, char end, bool bHigh)
{
    unsigned first;
    const __m128i* block = BlockOf(p, first);
    const __m128i zero = _mm_setzero_si128(), amp = _mm_set1_epi8('&'), cr = _mm_set1_epi8('\r'),
                  stop = _mm_set1_epi8(end);
    const unsigned high = bHigh ? 0xFFFFu : 0;
    unsigned mask = (0xFFFFu << first) & 0xFFFFu; // the block's bytes from p on
    for (;; ++block, mask = 0xFFFFu) {
        const __m128i bytes = _mm_load_si128(block);
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, zero), _mm_cmpeq_epi8(bytes, amp)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, stop)));
        const unsigned stops = (static_cast<unsigned>(_mm_movemask_epi8(hits)) |
                                (static_cast<unsigned>(_mm_movemask_epi8(bytes)) & high)) &
                               mask;
        if (stops != 0)
            return At(block, stops);
    }
}

bool IsOneOf(const char* pName, size_t nLength, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (strlen(name) == nLength && memcmp(pName, name, nLength) == 0)
            return true;
    }
    return false;
}

std::vector<HexSpan> FindHexValues(const char* pText, size_t nLength,
                                   std::initializer_list<const char*> names)
{
    std::vector<HexSpan> spans;
    const char* end = pText + nLength;
    const char* p = pText;
    while (p < end &&
           (p = static_cast<const char*>(memchr(p, '=', static_cast<size_t>(end - p)))) != nullptr) {
        const char* equals = p++;
        while (p < end && IsWhite(*p))
            ++p;
        if (p == end || (*p != '"' && *p != '\'') || !NamedBefore(pText, equals, names))
            continue;
        const char quote = *p++;
        const char* digits = p;
        while (p < end && IsHexDigit(*p))
            ++p;
        if (p < end && *p == quote && p > digits)
            spans.push_back({static_cast<size_t>(digits - pText), static_cast<size_t>(p - digits)});
    }
    return spans;
}

// How many of the text's bytes are a and how many b, sixteen bytes at a
// time: each block's matches are summed per byte, those sums added up
// before a byte can overflow. The zeros are looked for in the same pass, so
// that a large text is read once before its parse.
TwoByteCount CountTwoBytes(const char* pText, size_t nLength, char a, char b)
{
    size_t countA = 0, countB = 0, i = 0;
    const __m128i wantA = _mm_set1_epi8(a), wantB = _mm_set1_epi8(b), zero = _mm_setzero_si128();
    __m128i zeros = zero;
    const auto add = [&zero](size_t& count, __m128i sums) {
        const __m128i halves = _mm_sad_epu8(sums, zero);
        count += static_cast<size_t>(_mm_cvtsi128_si64(halves)) +
                 static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
    };
    while (i + 16 <= nLength) {
        __m128i sumsA = zero, sumsB = zero;
        for (int block = 0; block < 255 && i + 16 <= nLength; ++block, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pText + i));
            // a match is -1: subtracting it adds one
            sumsA = _mm_sub_epi8(sumsA, _mm_cmpeq_epi8(bytes, wantA));
            sumsB = _mm_sub_epi8(sumsB, _mm_cmpeq_epi8(bytes, wantB));
            zeros = _mm_or_si128(zeros, _mm_cmpeq_epi8(bytes, zero));
        }
        add(countA, sumsA);
        add(countB, sumsB);
    }
    bool anyZero = _mm_movemask_epi8(zeros) != 0;
    for (; i < nLength; ++i) {
        countA += pText[i] == a;
        countB += pText[i] == b;
        anyZero = anyZero || pText[i] == 0;
    }
    return {countA, countB, anyZero};
}

std::vector<BYTE> DecodeHexDigits(const char* pDigits, size_t nCount)
{
    std::vector<BYTE> bytes((nCount + 1) / 2);
    BYTE* out = bytes.data();
    for (size_t i = 0; i + 1 < nCount; i += 2)
        *out++ = static_cast<BYTE>(HexDigit(pDigits[i]) << 4 | HexDigit(pDigits[i + 1]));
    if (nCount % 2 != 0)
        *out = static_cast<BYTE>(HexDigit(pDigits[nCount - 1]) << 4);
    return bytes;
}

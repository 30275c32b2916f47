/*
 * Turns HTML named character references into forms an XML reader accepts. RewriteHtmlReference
 * gets a pointer at an '&' and reads the name that follows. It lets the five XML names through
 * unchanged by returning 0. It replaces a known HTML name with a decimal numeric reference and
 * escapes the '&' of an unknown one, so that it shows as written. HtmlEntityCodePoint maps a name
 * to its code point: the XML names first, then a binary search of the table, with 0 meaning
 * unknown, which no table entry uses.
 */
#include "document/formats/HtmlEntities.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

namespace {

// One table row: the reference's name without '&' and ';', and the Unicode code point it stands
// for.
struct Entity {
    const char* name;
    unsigned codePoint;
};

// Sorted by name (byte order) for the binary search.
const Entity ENTITIES[] = {
    {"AElig", 0xC6},    {"Aacute", 0xC1},   {"Acirc", 0xC2},    {"Agrave", 0xC0},   {"Alpha", 0x391},
    {"Aring", 0xC5},    {"Atilde", 0xC3},   {"Auml", 0xC4},     {"Beta", 0x392},    {"Ccedil", 0xC7},
    {"Chi", 0x3A7},     {"Dagger", 0x2021}, {"Delta", 0x394},   {"ETH", 0xD0},      {"Eacute", 0xC9},
    {"Ecirc", 0xCA},    {"Egrave", 0xC8},   {"Epsilon", 0x395}, {"Eta", 0x397},     {"Euml", 0xCB},
    {"Gamma", 0x393},   {"Iacute", 0xCD},   {"Icirc", 0xCE},    {"Igrave", 0xCC},   {"Iota", 0x399},
    {"Iuml", 0xCF},     {"Kappa", 0x39A},   {"Lambda", 0x39B},  {"Mu", 0x39C},      {"Ntilde", 0xD1},
    {"Nu", 0x39D},      {"OElig", 0x152},   {"Oacute", 0xD3},   {"Ocirc", 0xD4},    {"Ograve", 0xD2},
    {"Omega", 0x3A9},   {"Omicron", 0x39F}, {"Oslash", 0xD8},   {"Otilde", 0xD5},   {"Ouml", 0xD6},
    {"Phi", 0x3A6},     {"Pi", 0x3A0},      {"Prime", 0x2033},  {"Psi", 0x3A8},     {"Rho", 0x3A1},
    {"Scaron", 0x160},  {"Sigma", 0x3A3},   {"THORN", 0xDE},    {"Tau", 0x3A4},     {"Theta", 0x398},
    {"Uacute", 0xDA},   {"Ucirc", 0xDB},    {"Ugrave", 0xD9},   {"Upsilon", 0x3A5}, {"Uuml", 0xDC},
    {"Xi", 0x39E},      {"Yacute", 0xDD},   {"Yuml", 0x178},    {"Zeta", 0x396},    {"aacute", 0xE1},
    {"acirc", 0xE2},    {"acute", 0xB4},    {"aelig", 0xE6},    {"agrave", 0xE0},   {"alefsym", 0x2135},
    {"alpha", 0x3B1},   {"and", 0x2227},    {"ang", 0x2220},    {"aring", 0xE5},    {"asymp", 0x2248},
    {"atilde", 0xE3},   {"auml", 0xE4},     {"bdquo", 0x201E},  {"beta", 0x3B2},    {"brvbar", 0xA6},
    {"bull", 0x2022},   {"cap", 0x2229},    {"ccedil", 0xE7},   {"cedil", 0xB8},    {"cent", 0xA2},
    {"chi", 0x3C7},     {"circ", 0x2C6},    {"clubs", 0x2663},  {"cong", 0x2245},   {"copy", 0xA9},
    {"cup", 0x222A},    {"curren", 0xA4},   {"dArr", 0x21D3},   {"dagger", 0x2020}, {"darr", 0x2193},
    {"deg", 0xB0},      {"delta", 0x3B4},   {"diams", 0x2666},  {"divide", 0xF7},   {"eacute", 0xE9},
    {"ecirc", 0xEA},    {"egrave", 0xE8},   {"empty", 0x2205},  {"emsp", 0x2003},   {"ensp", 0x2002},
    {"epsilon", 0x3B5}, {"equiv", 0x2261},  {"eta", 0x3B7},     {"eth", 0xF0},      {"euml", 0xEB},
    {"euro", 0x20AC},   {"exist", 0x2203},  {"fnof", 0x192},    {"forall", 0x2200}, {"frac12", 0xBD},
    {"frac14", 0xBC},   {"frac34", 0xBE},   {"frasl", 0x2044},  {"gamma", 0x3B3},   {"ge", 0x2265},
    {"hArr", 0x21D4},   {"harr", 0x2194},   {"hearts", 0x2665}, {"hellip", 0x2026}, {"iacute", 0xED},
    {"icirc", 0xEE},    {"iexcl", 0xA1},    {"igrave", 0xEC},   {"image", 0x2111},  {"infin", 0x221E},
    {"int", 0x222B},    {"iota", 0x3B9},    {"iquest", 0xBF},   {"isin", 0x2208},   {"iuml", 0xEF},
    {"kappa", 0x3BA},   {"lArr", 0x21D0},   {"lambda", 0x3BB},  {"lang", 0x2329},   {"laquo", 0xAB},
    {"larr", 0x2190},   {"lceil", 0x2308},  {"ldquo", 0x201C},  {"le", 0x2264},     {"lfloor", 0x230A},
    {"lowast", 0x2217}, {"loz", 0x25CA},    {"lrm", 0x200E},    {"lsaquo", 0x2039}, {"lsquo", 0x2018},
    {"macr", 0xAF},     {"mdash", 0x2014},  {"micro", 0xB5},    {"middot", 0xB7},   {"minus", 0x2212},
    {"mu", 0x3BC},      {"nabla", 0x2207},  {"nbsp", 0xA0},     {"ndash", 0x2013},  {"ne", 0x2260},
    {"ni", 0x220B},     {"not", 0xAC},      {"notin", 0x2209},  {"nsub", 0x2284},   {"ntilde", 0xF1},
    {"nu", 0x3BD},      {"oacute", 0xF3},   {"ocirc", 0xF4},    {"oelig", 0x153},   {"ograve", 0xF2},
    {"oline", 0x203E},  {"omega", 0x3C9},   {"omicron", 0x3BF}, {"oplus", 0x2295},  {"or", 0x2228},
    {"ordf", 0xAA},     {"ordm", 0xBA},     {"oslash", 0xF8},   {"otilde", 0xF5},   {"otimes", 0x2297},
    {"ouml", 0xF6},     {"para", 0xB6},     {"part", 0x2202},   {"permil", 0x2030}, {"perp", 0x22A5},
    {"phi", 0x3C6},     {"pi", 0x3C0},      {"piv", 0x3D6},     {"plusmn", 0xB1},   {"pound", 0xA3},
    {"prime", 0x2032},  {"prod", 0x220F},   {"prop", 0x221D},   {"psi", 0x3C8},     {"rArr", 0x21D2},
    {"radic", 0x221A},  {"rang", 0x232A},   {"raquo", 0xBB},    {"rarr", 0x2192},   {"rceil", 0x2309},
    {"rdquo", 0x201D},  {"real", 0x211C},   {"reg", 0xAE},      {"rfloor", 0x230B}, {"rho", 0x3C1},
    {"rlm", 0x200F},    {"rsaquo", 0x203A}, {"rsquo", 0x2019},  {"sbquo", 0x201A},  {"scaron", 0x161},
    {"sdot", 0x22C5},   {"sect", 0xA7},     {"shy", 0xAD},      {"sigma", 0x3C3},   {"sigmaf", 0x3C2},
    {"sim", 0x223C},    {"spades", 0x2660}, {"sub", 0x2282},    {"sube", 0x2286},   {"sum", 0x2211},
    {"sup", 0x2283},    {"sup1", 0xB9},     {"sup2", 0xB2},     {"sup3", 0xB3},     {"supe", 0x2287},
    {"szlig", 0xDF},    {"tau", 0x3C4},     {"there4", 0x2234}, {"theta", 0x3B8},   {"thetasym", 0x3D1},
    {"thinsp", 0x2009}, {"thorn", 0xFE},    {"tilde", 0x2DC},   {"times", 0xD7},    {"trade", 0x2122},
    {"uArr", 0x21D1},   {"uacute", 0xFA},   {"uarr", 0x2191},   {"ucirc", 0xFB},    {"ugrave", 0xF9},
    {"uml", 0xA8},      {"upsih", 0x3D2},   {"upsilon", 0x3C5}, {"uuml", 0xFC},     {"weierp", 0x2118},
    {"xi", 0x3BE},      {"yacute", 0xFD},   {"yen", 0xA5},      {"yuml", 0xFF},     {"zeta", 0x3B6},
    {"zwj", 0x200D},    {"zwnj", 0x200C},
};

// The longest name in the table; a longer run of letters is no reference.
constexpr size_t MAX_NAME = 8;

// The names XML itself predefines. RewriteHtmlReference leaves these as they are, since an XML
// reader already knows them.
bool IsXmlEntity(const std::string& name)
{
    return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

} // namespace

unsigned HtmlEntityCodePoint(const std::string& name)
{
    if (name == "amp")
        return '&';
    if (name == "lt")
        return '<';
    if (name == "gt")
        return '>';
    if (name == "quot")
        return '"';
    if (name == "apos")
        return '\'';
    // strcmp order matches the table's byte-order sort, so every uppercase name comes before any
    // lowercase one: "Aacute" sorts before "aacute".
    const auto* end = std::end(ENTITIES);
    const auto* found =
        std::lower_bound(std::begin(ENTITIES), end, name,
                         [](const Entity& e, const std::string& n) { return strcmp(e.name, n.c_str()) < 0; });
    // lower_bound gives the first entry not less than the name, which for an absent name is its
    // successor. "eacut" lands on "eacute", so the equality test is what returns 0.
    return found != end && name == found->name ? found->codePoint : 0;
}

size_t RewriteHtmlReference(const char* p, const char* pEnd, std::string& out)
{
    // The name runs from just after the '&' over letters and digits ("frac12", "sup1"). The loop
    // stops once end is nine bytes past p, so at most eight characters are taken, matching
    // MAX_NAME.
    const char* end = p + 1;
    while (end < pEnd && static_cast<size_t>(end - p) <= MAX_NAME &&
           isalnum(static_cast<unsigned char>(*end)))
        ++end;
    // Not a reference when the text ends before a ';', when a ninth letter or any other character
    // follows the name, or when the name is empty, as in "&;". Returning 0 consumes nothing, and
    // the caller keeps the '&' as it stands.
    if (end >= pEnd || *end != ';' || end == p + 1)
        return 0;
    // Case matters here: "Eacute" and "eacute" are different rows.
    const std::string name(p + 1, end);
    if (IsXmlEntity(name))
        return 0;
    const unsigned codePoint = HtmlEntityCodePoint(name);
    // An unknown name shows as it is written, as in a browser.
    out += codePoint != 0 ? "&#" + std::to_string(codePoint) + ";" : "&amp;" + name + ";";
    // The bytes consumed from the '&' through the ';'. "&eacute;" becomes "&#233;" (0xE9) and
    // returns 8, and "&foo;" becomes "&amp;foo;" and returns 5.
    return static_cast<size_t>(end + 1 - p);
}

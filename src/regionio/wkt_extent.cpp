/*
 * Scans WKT text for anything after its first geometry and words the complaint. geometry_end finds
 * where one geometry stops by matching words and parentheses, without checking coordinates;
 * wkt_beyond_one_geometry calls it repeatedly, each time from the previous end, to tell a run of
 * geometries from stray text.
 */
#include "regionio/wkt_extent.h"

#include <algorithm>
#include <cctype>

#include "regionio/printable.h"

namespace polycover {

namespace {

// The cast is needed because isspace is undefined for negative char values, which bytes above 127
// can be.
bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

std::size_t after_blanks(const std::string& text, std::size_t at) {
    while (at < text.size() && is_blank(text[at])) ++at;
    return at;
}

// Where the geometry starting at `at` ends: after the parenthesis closing
// its first one, or after its EMPTY. Nothing when the text there is not a
// tag word followed by either.
std::optional<std::size_t> geometry_end(const std::string& text, std::size_t at) {
    at = after_blanks(text, at);
    if (at >= text.size() || !is_letter(text[at])) return std::nullopt;
    // Takes tag words one by one, so in "POINT Z (1 2 3)" both POINT and Z are passed before the
    // parenthesis.
    while (at < text.size() && is_letter(text[at])) {
        const std::size_t start = at;
        while (at < text.size() && std::isalnum(static_cast<unsigned char>(text[at])) != 0) ++at;
        std::string word = text.substr(start, at - start);
        std::transform(word.begin(), word.end(), word.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (word == "EMPTY") return at;
        at = after_blanks(text, at);
    }
    if (at >= text.size() || text[at] != '(') return std::nullopt;
    int depth = 0;
    for (; at < text.size(); ++at) {
        if (text[at] == '(') ++depth;
        // Inner parentheses only change the depth; the one bringing it back to 0 ends the
        // geometry.
        if (text[at] == ')' && --depth == 0) return at + 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> wkt_beyond_one_geometry(const std::string& text) {
    const std::optional<std::size_t> first = geometry_end(text, 0);
    if (!first) return std::nullopt;
    const std::size_t rest = after_blanks(text, *first);
    if (rest == text.size()) return std::nullopt;
    int geometries = 1;
    std::size_t end = *first;
    while (const std::optional<std::size_t> next = geometry_end(text, end)) {
        ++geometries;
        end = *next;
    }
    // Only blanks after the last geometry means the whole text was geometries. Otherwise the
    // message quotes from `rest`, which may itself start with a further geometry.
    if (after_blanks(text, end) == text.size()) {
        return "it holds " + std::to_string(geometries) +
               " geometries one after another; a WKT file holds one, and only one polygon can be covered";
    }
    // `rest` is at a non-blank character, so trimming stops before the string is empty. In
    // "POINT(1 2) x" it is 11, reported as byte 12.
    std::string shown = text.substr(rest, 40);
    while (is_blank(shown.back())) shown.pop_back();
    return "text follows the geometry, at byte " + std::to_string(rest + 1) + ": '" + printable(shown) + "'";
}

}  // namespace polycover

/*
 * Turns the text of a placement into a claimed radius and a list of centres, those marked fixed
 * coming first. The text is cut into numbered lines of words, and the first word decides between
 * two layouts: a "Time:" line followed by an "R:" line, or a single line with count and radius.
 * The lines after that head are centres in both. Errors are thrown as PlacementFormatError, with
 * the line number where one line is to blame, and reading from a path puts the path in front.
 */
#include "certify/placement_file.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace polycover {

namespace {

// The non-blank lines of the text, each split into words, with its line number.
struct Line {
    // Counted from 1 with blank lines included, so that messages match what an editor shows.
    int number;
    std::vector<std::string> words;
};

// Words end at any whitespace, so the carriage return of a Windows line ending drops away and a
// line holding nothing else counts as blank.
std::vector<Line> non_blank_lines(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::istringstream words(line);
        Line split{number, {}};
        for (std::string word; words >> word;) split.words.push_back(word);
        if (!split.words.empty()) lines.push_back(std::move(split));
    }
    return lines;
}

[[noreturn]] void fail(const Line& line, const std::string& what) {
    throw PlacementFormatError("line " + std::to_string(line.number) + ": " + what);
}

double finite_number(const Line& line, const std::string& word) {
    // strtod sets errno on a range error but does not clear it on success, so an older ERANGE
    // would reject a good number.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // The whole word must be consumed: "1.5x" stops at the x and is refused. The next check
    // catches "inf" and "nan", which strtod accepts, and "1e999", which overflows.
    if (end == word.c_str() || *end != '\0') fail(line, "'" + word + "' is not a number");
    if (!std::isfinite(value) || errno == ERANGE) fail(line, "'" + word + "' is not a finite number");
    return value;
}

double radius(const Line& line, const std::string& word) {
    const double r = finite_number(line, word);
    if (r < 0) fail(line, "the radius " + word + " is negative");
    return r;
}

// A count too large for long comes back as LONG_MAX and passes here; the comparison with the
// number of centres in parse_placement then refuses it.
long count(const Line& line, const std::string& word) {
    char* end = nullptr;
    const long n = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0' || n < 1) fail(line, "'" + word + "' is not a positive count of centres");
    return n;
}

// Also checks the line's shape, so it must run before centre(), which reads the first two words
// unchecked. "1 2 fixed" gives true and "1 2" false; "1" or "1 2 Fixed" throws.
bool marked_fixed(const Line& line) {
    const std::size_t words = line.words.size();
    if (words == 3 && line.words[2] == "fixed") return true;
    if (words != 2) fail(line, "a centre needs two coordinates, \"x y\" (\"x y fixed\" for a fixed site)");
    return false;
}

Point centre(const Line& line) { return Point(finite_number(line, line.words[0]), finite_number(line, line.words[1])); }

}  // namespace

PlacementFile parse_placement(const std::string& text) {
    const std::vector<Line> lines = non_blank_lines(text);
    if (lines.empty()) throw PlacementFormatError("the file is empty");
    PlacementFile placement{0.0, {}};
    std::size_t first_centre = 1;
    // Stays -1 in the "Time:" layout, which announces no count, and so switches off the comparison
    // at the end.
    long expected = -1;
    const Line& head = lines.front();
    if (head.words.front() == "Time:") {
        if (head.words.size() != 2) fail(head, "expected \"Time: seconds\"");
        // The time is not kept; the call is made only to refuse a word that is not a finite
        // number.
        finite_number(head, head.words[1]);
        if (lines.size() < 2 || lines[1].words.size() != 2 || lines[1].words[0] != "R:") {
            throw PlacementFormatError("a run file needs \"R: radius\" on the line after \"Time:\"");
        }
        placement.claimed_radius = radius(lines[1], lines[1].words[1]);
        first_centre = 2;
    } else {
        if (head.words.size() != 2) fail(head, "expected \"Time: seconds\" or \"count radius\"");
        expected = count(head, head.words[0]);
        placement.claimed_radius = radius(head, head.words[1]);
    }
    for (std::size_t i = first_centre; i < lines.size(); ++i) {
        if (marked_fixed(lines[i])) {
            // The two numbers agree only while every centre so far is fixed. After two fixed sites
            // and a new one they are 2 and 3, so another fixed line fails; the fixed sites are
            // thus the first placement.fixed entries.
            if (placement.fixed != placement.centres.size())
                fail(lines[i], "a fixed site must come before the new centres");
            ++placement.fixed;
        }
        placement.centres.push_back(centre(lines[i]));
    }
    if (placement.centres.empty()) throw PlacementFormatError("the file lists no centres");
    if (expected >= 0 && static_cast<std::size_t>(expected) != placement.centres.size()) {
        throw PlacementFormatError("the file announces " + std::to_string(expected) + " centres but lists " +
                                   std::to_string(placement.centres.size()));
    }
    return placement;
}

PlacementFile read_placement_file(const std::string& path) {
    // A FIFO would block the reader for ever, and a directory reads as empty.
    std::error_code error;
    // A missing path does not count as existing, so it passes this test and is reported by the
    // failed open below.
    const auto status = std::filesystem::status(path, error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw PlacementFormatError("cannot read " + path + ": it is not a regular file");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PlacementFormatError("cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw PlacementFormatError("cannot read " + path);
    std::string content = text.str();
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);
    try {
        return parse_placement(content);
    } catch (const PlacementFormatError& error) {
        throw PlacementFormatError(path + ": " + error.what());
    }
}

}  // namespace polycover

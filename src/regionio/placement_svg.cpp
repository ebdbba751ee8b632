/*
 * Draws a placement as one SVG text, written from top to bottom into a single stream. The bounding
 * box is collected first, because the Canvas built from it fixes the scale and the picture's size
 * for everything that follows. SVG paints later elements over earlier ones, so the order of the
 * blocks is the order of the layers: region, zones, circles, the outline again, centres, labels
 * and farthest points. The legend, scale bar and note then fill the footer, placed by their
 * distance from the bottom edge.
 */
#include "regionio/placement_svg.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "geometry/polygon_contact.h"
#include "regionio/placement_title.h"

namespace polycover {

namespace {

constexpr double kDrawingWidth = 760;  // pixels for the larger side of the picture
constexpr double kMarginPixels = 20;
constexpr double kTitleHeight = 40;
constexpr double kFooterHeight = 90;
constexpr const char* kFixedColour = "#ff8c00";

// The affine map from the file's coordinates to the picture's pixels.
class Canvas {
public:
    // The larger side of the box gets kDrawingWidth pixels, and the same scale serves both axes,
    // so circles stay round. A box of 200 by 100 gives 3.8 pixels per unit, a width of 800 and a
    // height of 40 + 380 + 90 = 510. At least one side must be longer than zero, as the scale
    // divides by it.
    Canvas(const BoundingBox& bounds)
        : bounds_(bounds),
          pixels_per_unit_(kDrawingWidth / std::max(bounds.right - bounds.left, bounds.top - bounds.bottom)) {}

    double x(double file_x) const { return kMarginPixels + (file_x - bounds_.left) * pixels_per_unit_; }
    // Measured down from the top bound, because SVG's y grows downwards while the plane's grows
    // upwards.
    double y(double file_y) const { return kTitleHeight + (bounds_.top - file_y) * pixels_per_unit_; }
    double length(double file_length) const { return file_length * pixels_per_unit_; }
    double width() const { return 2 * kMarginPixels + length(bounds_.right - bounds_.left); }
    double height() const { return kTitleHeight + length(bounds_.top - bounds_.bottom) + kFooterHeight; }

private:
    BoundingBox bounds_;
    double pixels_per_unit_;
};

// Uses a stream of its own, so that its six digits do not alter the precision of the picture's
// stream.
std::string number(double value) {
    std::ostringstream out;
    out.precision(6);
    out << value;
    return out.str();
}

// Appends one closed subpath. Z draws the last edge, as rings carry no closing vertex, and the
// trailing space lets another ring follow in the same path.
void ring_path(std::ostream& out, const Canvas& canvas, const Polygon& ring) {
    for (std::size_t i = 0; i < ring.size(); ++i) {
        out << (i == 0 ? "M" : " L") << canvas.x(ring[i].x) << " " << canvas.y(ring[i].y);
    }
    out << " Z ";
}

// A round length (1, 2 or 5 times a power of ten) of at most a fifth of the
// picture's width.
double scale_bar_length(double width) {
    // A width of 200 gives a target of 40 and a decade of 10; 50 is too long, so the bar is 20.
    // The width must be positive for the logarithm.
    const double target = width / 5;
    const double decade = std::pow(10.0, std::floor(std::log10(target)));
    for (double step : {5.0, 2.0, 1.0}) {
        if (step * decade <= target) return step * decade;
    }
    // Reached only if rounding in the logarithm or the power leaves the decade just above the
    // target.
    return decade;
}

// Puts the rings of all parts into one path, so the path element needs the even-odd fill rule for
// holes to stay open whatever the rings' directions.
void parts_path(std::ostream& out, const Canvas& canvas, const std::vector<RegionPart>& parts) {
    for (const RegionPart& part : parts) {
        ring_path(out, canvas, part.border);
        for (const Polygon& hole : part.holes) ring_path(out, canvas, hole);
    }
}

// The legend's keys in rows along the footer, a key that would pass the
// picture's right edge starting the next row.
class Legend {
public:
    Legend(std::ostream& out, double top, double right) : out_(out), y_(top), right_(right) {}

    // Writes `name` into the markup as it is, so it must already be escaped.
    void key(const std::string& swatch, const std::string& name) {
        // About the width of 12-pixel sans-serif text.
        const double width = 24 + 6.5 * static_cast<double>(name.size());
        // The first key of a row is not moved even if it is too wide; a new row would give it no
        // more room.
        if (x_ > kMarginPixels && x_ + width > right_) {
            x_ = kMarginPixels;
            y_ += 17;
        }
        out_ << "<g transform=\"translate(" << x_ << " " << y_ << ")\">" << swatch << R"(<text x="16" y="10">)"
             << name << "</text></g>\n";
        // "region" takes 24 + 6.5 * 6 = 63 pixels, so the key after it starts at x = 83.
        x_ += width;
    }

private:
    std::ostream& out_;
    double x_ = kMarginPixels;
    double y_;
    double right_;
};

}  // namespace

std::string placement_svg(const PlacementMap& map) {
    // `plane` must be set. This picture stays in the solving plane and does not use to_file.
    const Region& region = *map.plane;
    const std::vector<Point>& centres = map.centres;
    const double radius = map.radius;
    const std::string unit = unit_suffix(map);
    BoundingBox bounds = region.box();
    // The circles reach past the region, so the box takes in two opposite corners of the square
    // around each.
    for (const Point& c : centres) {
        bounds.add(Point(c.x - radius, c.y - radius));
        bounds.add(Point(c.x + radius, c.y + radius));
    }
    // Centres may stand in an allowed zone away from the region; a forbidden
    // one may reach far past it and is shown only where it meets the rest.
    for (const RegionPart& zone : map.allowed_zones) {
        for (const Point& p : zone.border) bounds.add(p);
    }
    const Canvas canvas(bounds);
    // Escaped once here, then used both for the title element and for the visible heading.
    const std::string title = markup_escaped(placement_title(map));
    std::ostringstream out;
    // More digits than the stream's default of six, so that pixel positions keep their fractions.
    out.precision(10);
    out << R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" << canvas.width() << R"(" height=")" << canvas.height()
        << R"(" viewBox="0 0 )" << canvas.width() << " " << canvas.height() << R"(">)"
        << "\n";
    out << "<title>" << title << "</title>\n";
    out << R"(<rect width="100%" height="100%" fill="white"/>)"
        << "\n";
    out << R"(<text x=")" << kMarginPixels << R"(" y="26" font-family="sans-serif" font-size="18">)" << title
        << "</text>\n";
    // The longer raw-string delimiter is needed because the text itself contains a parenthesis
    // followed by a quote, which would end a plain R"( string.
    out << R"(<defs><pattern id="allowed-hatch" width="8" height="8" patternUnits="userSpaceOnUse" )"
        << R"svg(patternTransform="rotate(45)"><line x1="0" y1="0" x2="0" y2="8" stroke="#1a9641" )svg"
        << R"svg(stroke-width="2" stroke-opacity="0.6"/></pattern></defs>)svg"
        << "\n";
    out << R"(<path fill="#dcebd2" stroke="#3f6b2f" stroke-width="1.5" fill-rule="evenodd" d=")";
    region.for_each_ring([&](const Polygon& ring, bool) { ring_path(out, canvas, ring); });
    out << R"("/>)"
        << "\n";
    if (!map.allowed_zones.empty()) {
        out << R"svg(<path fill="url(#allowed-hatch)" stroke="#1a9641" stroke-width="2" fill-rule="evenodd" d=")svg";
        parts_path(out, canvas, map.allowed_zones);
        out << R"("/>)"
            << "\n";
    }
    if (!map.forbidden_zones.empty()) {
        out << R"(<path fill="#e31a1c" fill-opacity="0.3" stroke="#e31a1c" stroke-width="1.5" )"
            << R"(stroke-dasharray="6 3" fill-rule="evenodd" d=")";
        parts_path(out, canvas, map.forbidden_zones);
        out << R"("/>)"
            << "\n";
    }
    out << R"(<g fill="#2f6fd0" fill-opacity="0.12" stroke="#2f6fd0" stroke-width="1">)"
        << "\n";
    for (const Point& c : centres) {
        out << R"(<circle cx=")" << canvas.x(c.x) << R"(" cy=")" << canvas.y(c.y) << R"(" r=")" << canvas.length(radius)
            << R"("/>)"
            << "\n";
    }
    out << "</g>\n";
    // The region's outline once more, above the circles that hide it.
    out << R"(<path fill="none" stroke="#3f6b2f" stroke-width="1.5" d=")";
    region.for_each_ring([&](const Polygon& ring, bool) { ring_path(out, canvas, ring); });
    out << R"("/>)"
        << "\n";
    // Clamped to the range 0 to centres.size(), so the two loops below split the centres without
    // overlap: with 5 centres, fixed = 2 gives 2, -1 gives 0 and 9 gives 5. The negative case is
    // removed before the cast, which would turn it into a huge number.
    const std::size_t fixed = std::min(centres.size(), static_cast<std::size_t>(std::max(map.facts.fixed, 0)));
    out << "<g fill=\"#163d7a\">\n";
    for (std::size_t i = fixed; i < centres.size(); ++i) {
        out << R"(<circle cx=")" << canvas.x(centres[i].x) << R"(" cy=")" << canvas.y(centres[i].y) << R"(" r="3"/>)"
            << "\n";
    }
    out << "</g>\n";
    // Squares, not dots: the sites kept must read apart from the new ones
    // without colour too.
    out << "<g fill=\"" << kFixedColour << "\" stroke=\"black\" stroke-width=\"1\">\n";
    for (std::size_t i = 0; i < fixed; ++i) {
        // Minus 5 centres the square of 10 pixels on the site.
        out << R"(<rect x=")" << canvas.x(centres[i].x) - 5 << R"(" y=")" << canvas.y(centres[i].y) - 5
            << R"(" width="10" height="10"/>)"
            << "\n";
    }
    out << "</g>\n";
    const bool labelled = centres.size() <= kMostLabelledCentres;
    if (labelled) {
        out << R"(<g font-family="sans-serif" font-size="11" fill="#163d7a">)"
            << "\n";
        // Runs over all centres, fixed ones included, so the numbers match the "index" field of
        // the vector output.
        for (std::size_t i = 0; i < centres.size(); ++i) {
            out << R"(<text x=")" << canvas.x(centres[i].x) + 5 << R"(" y=")" << canvas.y(centres[i].y) - 5 << R"(">)"
                << i << "</text>\n";
        }
        out << "</g>\n";
    }
    // Unfilled rings, so that a centre or label beneath one still shows.
    out << "<g fill=\"none\" stroke=\"#d62728\" stroke-width=\"2\">\n";
    for (const Point& p : map.farthest) {
        out << R"(<circle cx=")" << canvas.x(p.x) << R"(" cy=")" << canvas.y(p.y) << R"(" r="5"/>)"
            << "\n";
    }
    out << "</g>\n";
    out << R"(<g class="legend" font-family="sans-serif" font-size="12">)"
        << "\n";
    // Starts 6 pixels below the drawing area, which ends kFooterHeight above the bottom edge.
    Legend legend(out, canvas.height() - kFooterHeight + 6, canvas.width() - kMarginPixels);
    legend.key(R"(<rect width="12" height="12" fill="#dcebd2" stroke="#3f6b2f" stroke-width="1.5"/>)", "region");
    legend.key(R"(<circle cx="6" cy="6" r="5" fill="#2f6fd0" fill-opacity="0.12" stroke="#2f6fd0"/>)", "circles");
    // Only when some sites are fixed do the dots need telling apart from the squares.
    legend.key(R"(<circle cx="6" cy="6" r="3" fill="#163d7a"/>)", fixed > 0 ? "new centres" : "centres");
    if (fixed > 0) {
        legend.key(std::string(R"(<rect x="1" y="1" width="10" height="10" stroke="black" fill=")") + kFixedColour +
                       R"("/>)",
                   "fixed sites (kept)");
    }
    if (!map.allowed_zones.empty()) {
        legend.key(R"svg(<rect width="12" height="12" fill="url(#allowed-hatch)" stroke="#1a9641" stroke-width="2"/>)svg",
                   "allowed zones (--sites-in)");
    }
    if (!map.forbidden_zones.empty()) {
        legend.key(R"(<rect width="12" height="12" fill="#e31a1c" fill-opacity="0.3" stroke="#e31a1c" )"
                   R"(stroke-dasharray="3 2"/>)",
                   "forbidden zones (--sites-outside)");
    }
    legend.key(R"(<circle cx="6" cy="6" r="5" fill="none" stroke="#d62728" stroke-width="2"/>)", "farthest points");
    out << "</g>\n";
    // Chosen in the plane's units and converted to pixels only when drawn: 20 units in a picture
    // 200 units wide make a bar of 76 pixels.
    const double bar = scale_bar_length(bounds.right - bounds.left);
    const double bar_y = canvas.height() - 45;
    out << R"(<g stroke="black" stroke-width="2"><line x1=")" << kMarginPixels << R"(" y1=")" << bar_y << R"(" x2=")"
        << kMarginPixels + canvas.length(bar) << R"(" y2=")" << bar_y << R"("/><line x1=")" << kMarginPixels
        << R"(" y1=")" << bar_y - 5 << R"(" x2=")" << kMarginPixels << R"(" y2=")" << bar_y + 5 << R"("/><line x1=")"
        << kMarginPixels + canvas.length(bar) << R"(" y1=")" << bar_y - 5 << R"(" x2=")"
        << kMarginPixels + canvas.length(bar) << R"(" y2=")" << bar_y + 5 << R"("/></g>)"
        << "\n";
    // The unit suffix brings its own leading space, or is empty.
    out << R"(<text x=")" << kMarginPixels + canvas.length(bar) + 8 << R"(" y=")" << bar_y + 5
        << R"(" font-family="sans-serif" font-size="14">)" << number(bar) << unit << "</text>\n";
    // Below the bar, which a narrow picture leaves no room beside.
    out << R"(<text x=")" << kMarginPixels << R"(" y=")" << canvas.height() - 12
        << R"(" font-family="sans-serif" font-size="12" fill="#555">)"
        << (labelled ? "labels: centre index from 0, the order of the best placement file; " : "")
        << "red rings: farthest points, at distance radius from their nearest centre</text>\n";
    out << "</svg>\n";
    return out.str();
}

}  // namespace polycover

#pragma once

// The solver as a library: cover a polygonal region with n equal circles of
// the least radius it can find. This header is the whole public interface;
// it needs only the standard library.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace polycover {

struct Coordinate {
    double x = 0.0;
    double y = 0.0;
};

// A closed ring of vertices; the closing vertex need not repeat the first.
using Ring = std::vector<Coordinate>;

// The region to cover: one outer border and the holes inside it, and, for a
// region of several parts (a coast and its islands), the other parts, each a
// border with its holes. The parts are covered as one region; they must not
// overlap or share an edge, and their own more_parts must be empty. A
// caller that knows only one polygon reads border and holes, which are the
// first part.
struct RegionRings {
    Ring border;
    std::vector<Ring> holes;
    // Initialised, so that {border, holes} stays a complete initialiser.
    std::vector<RegionRings> more_parts = {};
};

// How a region file is written.
enum class RegionFileFormat {
    Tagged,   // 'C' records for the border, one 'H' record per hole
    Wkt,      // well-known text
    GeoJson,  // a Polygon, Feature or collection with one polygon member
    Ogr,      // any vector format GDAL reads: GeoPackage, Shapefile, KML, FlatGeobuf, GML, CSV, ...
};

// The format a file name's extension names, case-insensitive: ".txt" the
// tagged one, ".wkt", ".geojson" and ".json", and Ogr for any other
// extension; nothing for a name without one.
std::optional<RegionFileFormat> region_file_format(const std::string& path);

// The region file could not be opened or read (as opposed to one that was
// read and found unusable).
class UnreadableRegionFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A region file's rings and what the file says about them.
struct LoadedRings {
    RegionRings rings;
    // The coordinates are longitude/latitude in degrees on WGS 84: cover()
    // and verify() then work in metres. Set by the one rule every route
    // shares: RegionReadOptions::geographic when given, else the CRS (the
    // file's, or RegionReadOptions::crs): a geographic CRS is lon/lat
    // (reprojected to WGS 84 from another datum); a projected one is planar,
    // feet converted to metres, except Web Mercator and any projection whose
    // scale strays more than 0.5 % from 1 over the region, which are
    // reprojected to lon/lat; a file without CRS is planar. GeoJSON declares
    // WGS 84 by its standard.
    bool geographic = false;
    // The coordinate reference system of `rings`, as PROJ reads it
    // ("EPSG:32633" when its authority is known, else WKT); empty: none.
    std::string crs;
    // What reading did to the file's coordinates, for the user's eyes (a
    // reprojection, feet converted to metres); empty: nothing.
    std::string conversion;
    // The feature's own attributes, as a JSON object ("{}" when it has none).
    std::string properties = "{}";
};

// How read_region picks and reads the region of a file.
struct RegionReadOptions {
    // By default the one the file name's extension names, else the tagged one.
    std::optional<RegionFileFormat> format;
    // The member, from 0, of a GeoJSON collection; a layer's feature by its
    // id (FID) as GIS tools show it (a GeoPackage's fid, a Shapefile's
    // record from 0), among those `where` leaves.
    std::optional<int> feature;
    // Every polygon of the collection or layer (after `where`), each part of
    // a MultiPolygon too, as the parts of one region; `feature` must then be
    // empty. A member that is no polygon is refused by its index, overlapping
    // parts as in any region. The properties are the lone feature's own when
    // one is left, else {"features": [each feature's, in order]}.
    bool all_features = false;
    // The layer of a source of several (a GeoPackage's table, a KML folder).
    std::string layer;
    // An attribute filter picking the feature, as an SQL WHERE clause.
    std::string where;
    // Overrides the coordinates' declared kind: true lon/lat, false planar;
    // either way the coordinates are taken as they are, neither reprojected
    // nor converted.
    std::optional<bool> geographic;
    // Overrides the declared coordinate reference system ("EPSG:32633", a
    // PROJ string, WKT).
    std::string crs;
};

// Reads and checks a region file in `format`, by default the one its
// extension names and the tagged one for a name without extension;
// `feature` picks the member, from 0, of a GeoJSON collection or a layer's
// feature by its id.
// Throws UnreadableRegionFile, and std::runtime_error naming the file for a
// region that cannot be used (a border of fewer than three vertices or
// without area, rings that cross, several polygons and no choice, a CRS
// PROJ cannot read).
LoadedRings read_region(const std::string& path, std::optional<RegionFileFormat> format = {},
                        std::optional<int> feature = {});
LoadedRings read_region(const std::string& path, const RegionReadOptions& options);

// Reads and checks a region given as WKT text, as read_region reads a .wkt
// file; messages name it "region file in WKT". Throws std::runtime_error.
RegionRings read_wkt(const std::string& text);

// Rings a caller holds in memory (its own geometry, in the coordinates of
// `crs`, empty for none), taken by the rule read_region applies to a file:
// `geographic` when given, else the CRS's kind, reprojected or converted as
// read_region would (a file without CRS is planar, and so are rings without
// one). Throws std::invalid_argument for rings that are no region and
// std::runtime_error for a CRS PROJ cannot read or coordinates it cannot
// transform, naming the region "region file in memory".
LoadedRings rings_in_crs(const RegionRings& rings, std::optional<bool> geographic, const std::string& crs);

// How to solve. validate() checks every field; cover() calls it.
struct CoverOptions {
    int n = 0;  // new circles, at least 1 (0 allowed with fixed_sites)
    // Every centre must lie in the region.
    bool constrained = false;
    // Siting zones, in the region's coordinates: centres only in the allowed
    // zones (together; with `constrained` only where they lie in the
    // region) and never in a forbidden one (a lake, a road, private land).
    // Either alone, or both, make the start constrained to the siting area
    // they leave, which may have several parts and need not meet the
    // region; an empty one is refused. Empty: no zones.
    std::vector<RegionRings> sites_in;
    std::vector<RegionRings> sites_outside;
    // Independent runs from their own seeds; the best one is the result.
    int runs = 10;
    // Runs at the same time; empty: the cores the process may use, at most one per run.
    std::optional<int> jobs;
    // Seconds after which a run starts no new search cycle.
    double time_limit_seconds = 10.0;
    // Wall-clock budget of the whole call, after which every run closes.
    std::optional<double> total_time_seconds;
    // Search cycles per run; empty: as many as the time limit allows.
    std::optional<long long> cycles;
    // Start value of the runs' seeds; empty: taken from the clock.
    std::optional<std::uint64_t> seed;
    // The region is in longitude/latitude (degrees, WGS84): it is solved in
    // the azimuthal equidistant projection centred on the middle of its
    // bounding box, and every radius (results, progress, files) is in metres;
    // centres stay in longitude/latitude. Regions reaching beyond 150 km from
    // that centre are refused.
    bool geographic = false;
    // The region's coordinate reference system as PROJ reads it, written
    // with the result files; empty: none.
    std::string crs;
    // The region's own attributes as a JSON object, carried into the maps.
    std::string region_properties = "{}";
    // What reading did to the region's coordinates (LoadedRings::conversion).
    // Fixed sites are then refused: they were not converted alike, and would
    // stand in the wrong place.
    std::string region_conversion;
    // The search's own events (Progress::Kind::InitialRadius to
    // CellsRegenerated, and its warnings as Message) reach the progress
    // callback; without it the callback hears of the runs' starts,
    // improvements and ends and of the call's own messages.
    bool search_messages = false;
    // How error messages name where the region came from ("region file
    // <region_source>: ..."), e.g. its path; empty: "given as rings".
    std::string region_source;
    // Where the result files go, as the command-line program writes them
    // under results_dir/results_name: per run B/<name>_N_<run>.txt, the log
    // B/log.txt, the best placement B.txt with its maps B.geojson (WGS 84
    // longitude/latitude, or plane coordinates without a CRS), B.svg and
    // B.html, and a line in ResultSummary.txt, B being N for free centres
    // and N-constrained for constrained ones.
    // Empty: no file is written and no directory made; the result carries
    // everything.
    std::string results_dir;
    // The region's directory under results_dir (the program: the region's name).
    std::string results_name = "region";
    // Also write the best placement in this vector format, GDAL's driver
    // short name ("GPKG", "ESRI Shapefile", "FlatGeobuf", "KML", ...), in the
    // region's CRS: N.<ext> with the layers "region", "centres" and
    // "circles", or one file per layer (N-region.<ext>, ...) for a format of
    // one layer. cover() throws std::runtime_error before any run for a name
    // GDAL has no such driver for. Empty: none.
    std::string output_format;
    // Existing centres, in the region's coordinates (longitude/latitude for a
    // geographic region), that stay where they are: n counts the circles
    // added to them, all share the radius minimised, and every placement
    // (result, files, maps) lists them first, the files marking each line
    // "x y fixed" with exactly these numbers. With n = 0 the result is their
    // own covering radius. Under the constraint they must lie in the region.
    std::vector<Coordinate> fixed_sites;
    // The least distance, in the region's units (metres for a geographic
    // region), between two centres of which one at least is new; 0: none.
    double min_spacing = 0.0;
};

// The most seconds a time option takes (over 31 years): a longer budget
// means nothing, and its count of clock ticks would overflow.
inline constexpr double kMostSeconds = 1e9;

// Why `value` is not one the option `field` takes, in the words every route
// to the solver prints after the option's name ("must be at least 1", "must
// be at most 2147483647"); nothing when it is one. The fields are those of
// CoverOptions ("n" and "runs" from 1 to 2147483647, "jobs" from 1 to 1024,
// "cycles" from 0 to 9223372036854775807, "seed" from 0 to 18446744073709551615,
// "time_limit" from 0 and "total_time" above 0 seconds, both at most
// kMostSeconds) and read_region's "feature" (from 0 to 2147483647); a whole
// number's field also refuses a fraction. Callers that hold a value wider
// than its field, as the command line and the Python module do, check it
// with this before narrowing it, so that each refuses the same values in the
// same words. Throws std::logic_error for another field name.
std::optional<std::string> option_fault(const std::string& field, long double value);

// Throws std::invalid_argument whose message is the field's name, a colon
// and its option_fault() ("n: must be at least 1, got 0") for the first field
// out of range; n = 0 passes when there are fixed sites, and min_spacing
// must be finite and at least 0.
void validate(const CoverOptions& options);

// The runs cover() performs at the same time: `jobs`, or the cores the
// process may use, and at most `runs`. The threads they leave over go to the
// runs' own work (jobs / concurrent runs each, for runs of more than 100
// circles).
int concurrent_runs(const CoverOptions& options);

// What one run gave. Radii are in the region's units (metres for a
// geographic region).
struct RunResult {
    int run = 0;
    std::uint64_t seed = 0;  // start value to replay the run from
    double radius = 0.0;
    double seconds = 0.0;
    long long cycles = 0;
    int improvements = 0;
    // The run file under its final name; empty without results_dir or when
    // it could not be written.
    std::string file;
};

struct CoverResult {
    // The best run's centres, in the region's coordinates, and radius; no
    // centres and an infinite radius when no run ended with a covering (the
    // call was stopped before any did).
    std::vector<Coordinate> centres;
    double radius = 0.0;
    // Every performed run, in run order; a run stopped before its first
    // covering has an infinite radius.
    std::vector<RunResult> runs;
    // Over the runs that ended with a covering; 0 when none did.
    double mean_radius = 0.0;
    double worst_radius = 0.0;
    double radius_deviation = 0.0;  // population standard deviation
    // Over every performed run.
    double mean_run_seconds = 0.0;
    double seconds = 0.0;  // wall time of the whole call
    std::uint64_t seed = 0;
    int jobs = 0;  // concurrent_runs(options)
    // The best placement file under results_dir, then the maps beside it, as
    // written at the end of the call; empty when none was written.
    std::vector<std::string> best_files;
    // Result files under results_dir that could not be written (each was
    // reported on stderr); the call goes on without them.
    int file_failures = 0;
    // Stopped by the progress callback or the stop source.
    bool interrupted = false;
    // Stopped because total_time_seconds ran out.
    bool budget_spent = false;
};

struct Progress {
    enum class Kind {
        Improvement,       // a run found a better covering: `radius`, `seconds`
        RunFinished,       // a run ended with `radius` after `seconds`
        RunStarted,        // a run began from `seed`
        Message,           // a line of the call's own (`run` -1) or a warning of a run's search, `text`
        InitialRadius,     // the radius of a run's first local search, `radius`
        FirstCovering,     // the covering a run's search cycles start from, `radius`
        CycleStarted,      // a search cycle starts below the run's best `radius`
        Elapsed,           // `seconds` since the run started, at a write of its run file or its search's end
        Refined,           // the refinement lowered the run's best to `radius`
        CellsRegenerated,  // an empty Voronoi cell made the local search draw fresh points
        FileProblem,       // a result file could not be written, renamed or appended to (`run` -1), or
                           // an interrupted start's run file was given its final name: `text` says which
    };
    // The part of its run an event comes from.
    enum class Phase {
        Call,        // no run: the call's own messages
        Start,       // from a run's start to the covering its cycles start from
        Cycles,      // the search cycles
        Refinement,  // driving the best placement to its local optimum
        Close,       // the run file's final name and the run's end
    };
    Kind kind = Kind::Improvement;
    int run = 0;
    double radius = 0.0;   // in the region's units, as the result files have it
    double seconds = 0.0;  // since the run started
    std::uint64_t seed = 0;
    std::string text;
    Phase phase = Phase::Call;
};

// Hears of progress from the search's threads, one call at a time, a run's
// events in the order they happen (RunStarted first, RunFinished last); returns
// false to ask the search to stop (every run then closes with its best so
// far and no further run starts).
using ProgressCallback = std::function<bool(const Progress&)>;

// Lets any thread ask a running cover() to stop, as the callback can. The
// search reads the flag itself where it looks for a stop between its steps,
// so no thread has to watch it.
class StopSource {
public:
    void request_stop() noexcept { requested_.store(true); }
    bool stop_requested() const noexcept { return requested_.load(); }
    // The flag request_stop() raises, as the search reads it.
    const std::atomic<bool>& flag() const noexcept { return requested_; }

private:
    std::atomic<bool> requested_{false};
};

// Solves. Throws std::invalid_argument for bad options or a region whose
// border has fewer than three vertices, a coordinate that is not finite or
// no area, and std::runtime_error when results_dir cannot be written or a
// geographic region cannot be projected.
// Several calls may run at the same time in different threads.
CoverResult cover(const RegionRings& region, const CoverOptions& options, const ProgressCallback& progress = {},
                  const StopSource* stop = nullptr);
// Solves a region as read_region read it: its geographic flag, CRS and
// attributes replace those of `options`.
CoverResult cover(const LoadedRings& region, CoverOptions options, const ProgressCallback& progress = {},
                  const StopSource* stop = nullptr);

// What circles of the radius verify() was given cover of the region, when
// VerifyOptions::coverage asks.
struct CoverageReport {
    // The covered share of the region's area, bracketed from the geometry
    // library's union of the circles cut to the region, with each circle as
    // its inscribed (share_low) and its circumscribed (share_high) regular
    // polygon of `sides` sides; `share` is the bracket's midpoint. The
    // bracket is at most 1e-9 of share_high wide unless the circles are so
    // many that the sides were capped at 4e6 vertices in all (then it is as
    // wide as it says).
    double share = 0.0;
    double share_low = 0.0;
    double share_high = 0.0;
    int sides = 0;
    // The region's area, in its units squared (square metres for a
    // geographic region).
    double region_area = 0.0;
    // How far the region's farthest point lies from every circle: the
    // covering radius less the radius, 0 when the circles cover.
    double largest_uncovered_distance = 0.0;
    // The uncovered pieces, in the region's coordinates: the region less the
    // circumscribed polygons, so that every point of them is uncovered (the
    // true gaps are larger by a sliver). Empty when the circles cover.
    std::vector<RegionRings> uncovered;
};

// The uncovered pieces as a GeoJSON FeatureCollection, one Polygon Feature
// per piece (property "role": "uncovered", and its "index").
std::string uncovered_geojson(const CoverageReport& coverage);

struct VerifyOptions {
    bool constrained = false;
    // The siting zones of CoverOptions: centres outside the siting area
    // they leave are listed in Verification::outside and fail the check.
    std::vector<RegionRings> sites_in;
    std::vector<RegionRings> sites_outside;
    bool geographic = false;
    // Names the region in messages as CoverOptions::region_source does.
    std::string region_source;
    // Also report what the circles cover: Verification::coverage.
    bool coverage = false;
    // The first `fixed` centres are existing sites (Placement::fixed): they
    // stand where they were built, so neither the constraint nor the zones
    // bind them, as they bind no fixed site of a start.
    std::size_t fixed = 0;
};

struct Verification {
    // The smallest radius at which circles about the centres cover the
    // region, certified independently of the solver (never below the truth).
    double covering_radius = 0.0;
    // A point of the region covering_radius away from its nearest centre.
    Coordinate witness;
    // Under the constraint, the indices of the new centres outside the
    // region (with siting zones, outside the siting area).
    std::vector<std::size_t> outside;
    // covering_radius is at most the given radius, up to 1e-12 relative, and
    // under the constraint every centre is in the region.
    bool covers = false;
    // With VerifyOptions::coverage.
    std::optional<CoverageReport> coverage;
};

// With `geographic`, the region and centres are longitude/latitude and the
// radius is in metres: the covering is checked in the projection cover()
// solves such a region in, and the witness comes back in
// longitude/latitude. `region_source` names the region in messages as
// CoverOptions::region_source does. Throws std::invalid_argument for a
// radius that is not finite or negative, no centres, or a region the
// certificate cannot handle, and std::runtime_error for a geographic region
// that cannot be projected.
Verification verify(const RegionRings& region, const std::vector<Coordinate>& centres, double radius,
                    const VerifyOptions& options);
Verification verify(const RegionRings& region, const std::vector<Coordinate>& centres, double radius,
                    bool constrained = false, bool geographic = false, const std::string& region_source = {});

// What verify_spacing found: the pairs of centres closer than the spacing,
// leaving out pairs of two of the first `fixed` centres (existing sites
// nothing could move apart).
struct SpacingCheck {
    struct Pair {
        std::size_t first = 0;
        std::size_t second = 0;
        double distance = 0.0;
    };
    std::vector<Pair> too_close;
    // The least distance over the pairs checked (infinite with fewer than two).
    double least_distance = 0.0;
    // No pair checked is closer than the spacing, up to 1e-12 relative.
    bool holds = false;
};

// Checks a least spacing (in the region's units, metres with `geographic`,
// where the distances are taken in the projection cover() solves in).
// Throws std::invalid_argument for a spacing that is not finite or negative.
SpacingCheck verify_spacing(const RegionRings& region, const std::vector<Coordinate>& centres, double spacing,
                            std::size_t fixed = 0, bool geographic = false, const std::string& region_source = {});

// The placement of `centres` (in the region's coordinates) with `radius` as
// cover() writes the best one to B.geojson: RFC 7946, WGS 84
// longitude/latitude (a projected CRS reprojected; plane coordinates without
// a CRS kept as they are), rings by the right-hand rule, circles as
// polygons around them, with the region, the farthest points and the
// result's properties. The region's geographic flag, CRS, attributes,
// constraint and name (results_name, or its "name" attribute) come from
// `options`, and so do the fixed sites, the first centres, marked "fixed". Throws std::invalid_argument for no centres or a region cover() refuses and
// std::runtime_error for a CRS PROJ cannot read or a geographic region that
// cannot be projected.
std::string result_geojson(const RegionRings& region, const std::vector<Coordinate>& centres, double radius,
                           const CoverOptions& options);

// A placement as a result file states it.
struct Placement {
    std::vector<Coordinate> centres;
    double radius = 0.0;    // the radius the file claims
    std::size_t fixed = 0;  // the leading centres marked as fixed sites
};

// Reads a run file ("Time: s", "R: r", then "x y" per centre) or a
// best-placement file ("n   r", then n "x y" lines); a centre line "x y
// fixed" is a fixed site, and those come first. Throws std::runtime_error
// naming the file's fault.
Placement read_placement(const std::string& path);

// Reads the sites of a file for CoverOptions::fixed_sites: a placement file
// as read_placement reads it, a WKT POINT or MULTIPOINT (".wkt"), or the
// Point and MultiPoint geometries of a GeoJSON geometry, feature or
// collection (".geojson", ".json"), in the file's order. Throws
// UnreadableRegionFile when it cannot be read and std::runtime_error naming
// the file when it holds no site or one that is not finite.
std::vector<Coordinate> read_sites(const std::string& path);

// How `fewest` went: the smallest n whose certified covering radius it
// found at most the asked one, with that start's result; and for n - 1 the
// best radius reached (evidence, not proof, that n - 1 does not suffice).
struct FewestResult {
    int n = 0;
    CoverResult cover;
    // n - 1 was tried and its best radius is this (infinite when no run of
    // it covered); empty when n - 1 was not tried (n = 1, or 0 with fixed
    // sites that cover alone).
    std::optional<double> fewer_radius;
    // Every n tried, in the order tried, with the best radius reached.
    struct Trial {
        int n = 0;
        double radius = 0.0;
    };
    std::vector<Trial> trials;
    // No n up to the upper end (the covering lattice's count) was found
    // to reach the radius within the budget: n and cover are those of the
    // upper end's start.
    bool reached = false;
};

// The fewest new circles (besides options.fixed_sites) whose covering radius
// is at most `radius`: starts from the area's hexagon bound and the covering
// lattice's count and searches over n, each start a cover() call with
// `options` (n ignored) and a share of options.total_time_seconds (when set)
// as its budget. Each try writes under options.results_dir the files a start
// of its n writes, so the chosen n's placement and the n - 1 evidence are
// both kept. Throws as
// cover() does, and std::invalid_argument for a radius that is not finite,
// not above 0, or so small that the area alone needs over a million circles.
FewestResult fewest(const RegionRings& region, double radius, const CoverOptions& options,
                    const ProgressCallback& progress = {}, const StopSource* stop = nullptr);
FewestResult fewest(const LoadedRings& region, double radius, CoverOptions options,
                    const ProgressCallback& progress = {}, const StopSource* stop = nullptr);

// Replaces the file at `path` by `text` as the result files are replaced:
// readers see the old content or the new, never a part, and after a crash
// the disk holds one of the two (a private temporary, flushed, renamed over
// the file, the directory flushed). Nothing on success, else what went
// wrong, in one line naming the file; the old content then stays.
std::optional<std::string> replace_file_durably(const std::string& path, const std::string& text);

}  // namespace polycover

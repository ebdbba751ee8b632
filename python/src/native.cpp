// The compiled half of the Python module: the library's calls on rings as
// numpy arrays. polycover/__init__.py turns shapely geometries, WKT and
// paths into rings and is what users import.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "polycover/polycover.h"

namespace py = pybind11;

namespace polycover {

namespace {

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Copies an (n, 2) array into a Ring, so the result no longer depends on numpy's memory or the
// GIL. The conversion to Array has already turned lists and other number types into C-ordered
// doubles. Whether the values are finite is not looked at here. `name` opens the error message, so
// callers choose its prefix and punctuation.
Ring ring_of(const Array& array, const std::string& name) {
    // The number of dimensions is tested first because shape(1) throws on a one-dimensional array.
    // An empty sequence must still have two columns: numpy's array of [] has shape (0,) and is
    // refused, while shape (0, 2) gives an empty ring.
    if (array.ndim() != 2 || array.shape(1) != 2) {
        throw std::invalid_argument(name + " must be a sequence of (x, y) pairs");
    }
    // The unchecked view leaves out numpy's index test on each access, which the shape test above
    // and the loop's bound make unnecessary.
    const auto xy = array.unchecked<2>();
    Ring ring;
    for (py::ssize_t i = 0; i < xy.shape(0); ++i) ring.push_back({xy(i, 0), xy(i, 1)});
    return ring;
}

// Builds one polygon and leaves more_parts empty. Holes are numbered from 0 in messages, so a bad
// second hole reads "region: hole 1 must be a sequence of (x, y) pairs".
RegionRings rings_of(const Array& border, const std::vector<Array>& holes) {
    RegionRings rings{ring_of(border, "region: the border"), {}};
    for (std::size_t i = 0; i < holes.size(); ++i)
        rings.holes.push_back(ring_of(holes[i], "region: hole " + std::to_string(i)));
    return rings;
}

// Polygons as the Python half passes them, each a (border, holes) pair: the
// further parts of a region, or siting zones (several parts of one zone
// count as zones of their own, which leave the same siting area).
std::vector<RegionRings> parts_of(const py::handle& parts) {
    // Messages from here name the border or hole at fault within its polygon but not which polygon
    // of the sequence it was. An empty sequence gives an empty vector, which CoverOptions and
    // VerifyOptions take as no zones.
    std::vector<RegionRings> rings;
    for (const py::handle part : parts) {
        // The cast accepts other sequences too, so a list [border, holes] works as well as a
        // tuple. Items after the second are not read.
        const py::tuple pair = part.cast<py::tuple>();
        rings.push_back(rings_of(pair[0].cast<Array>(), pair[1].cast<std::vector<Array>>()));
    }
    return rings;
}

// Since parts_of builds each part through rings_of, the further parts have no more_parts of their
// own, as RegionRings requires.
RegionRings region_of(const Array& border, const std::vector<Array>& holes, const py::handle& more) {
    RegionRings rings = rings_of(border, holes);
    rings.more_parts = parts_of(more);
    return rings;
}

// The counterpart of ring_of: a new numpy array that owns its data, so Python may keep or change
// it without touching the C++ result. No points give shape (0, 2), which ring_of accepts again.
Array array_of(const std::vector<Coordinate>& points) {
    Array array({static_cast<py::ssize_t>(points.size()), py::ssize_t{2}});
    auto xy = array.mutable_unchecked<2>();
    for (std::size_t i = 0; i < points.size(); ++i) {
        xy(static_cast<py::ssize_t>(i), 0) = points[i].x;
        xy(static_cast<py::ssize_t>(i), 1) = points[i].y;
    }
    return array;
}

// A Python integer as wide as any option goes, and beyond that an infinity
// of its sign, which every option's range refuses by name.
long double wide_integer(const py::int_& value) {
    // PyLong_AsLongLongAndOverflow reports a value that does not fit through `overflow` (1 above,
    // -1 below) and sets no Python error for it, so the sign is known without any clearing.
    int overflow = 0;
    const long long narrow = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow == 0) return static_cast<long double>(narrow);
    if (overflow < 0) return -std::numeric_limits<long double>::infinity();
    // Values from 2^63 to 2^64 - 1 fit only the unsigned type, and a seed may be that large. For
    // example 2^63 overflows the first conversion and is returned from here, while 2^64 fails here
    // too and becomes plus infinity.
    const unsigned long long wide = PyLong_AsUnsignedLongLong(value.ptr());
    if (PyErr_Occurred() != nullptr) {
        // The failed conversion leaves an OverflowError set. It must be cleared, or it would
        // surface at some later Python call although this function returned normally.
        PyErr_Clear();
        return std::numeric_limits<long double>::infinity();
    }
    return static_cast<long double>(wide);
}

// The option `field` checked as the library checks it before it is
// narrowed, so that Python refuses what the command line refuses, in its words.
template <class Whole>
Whole whole_option(const std::string& field, const py::int_& value) {
    // `Whole` must be able to hold the whole range option_fault() accepts for `field`, since that
    // check is all that guards the narrowing below: int for "n", "runs", "jobs" and "feature",
    // long long for "cycles", std::uint64_t for "seed".
    const long double wide = wide_integer(value);
    if (const std::optional<std::string> fault = option_fault(field, wide)) {
        // The number is printed by Python's own str, not from `wide`, so an integer beyond every
        // C++ type shows its digits rather than "inf". pybind11 raises std::invalid_argument as
        // ValueError.
        throw std::invalid_argument(field + ": " + *fault + ", got " +
                                    py::str(static_cast<const py::handle&>(value)).cast<std::string>());
    }
    // Converting a floating value outside the target's range is undefined behaviour in C++. The
    // infinities of wide_integer() and other values out of range have been refused before this
    // point.
    return static_cast<Whole>(wide);
}

// Python's None arrives as an empty optional and stays empty, which leaves the choice to the
// library (jobs from the cores, the seed from the clock); a given value goes through the same
// check as a required one.
template <class Whole>
std::optional<Whole> optional_whole_option(const std::string& field, const std::optional<py::int_>& value) {
    if (!value) return std::nullopt;
    return whole_option<Whole>(field, *value);
}

// (border, holes, the further parts as (border, holes) pairs).
py::tuple rings_tuple(const RegionRings& rings) {
    // One polygon as the (border, holes) pair that parts_of() reads, so what Python receives here
    // can be handed back as further parts unchanged.
    const auto pair = [](const RegionRings& part) {
        std::vector<Array> holes;
        for (const Ring& hole : part.holes) holes.push_back(array_of(hole));
        return py::make_tuple(array_of(part.border), holes);
    };
    py::list more;
    for (const RegionRings& part : rings.more_parts) more.append(pair(part));
    // The first polygon's pair is opened up into the first two items, which gives a tuple of
    // three: border, holes, and a list that is empty for a region of one part.
    const py::tuple first = pair(rings);
    return py::make_tuple(first[0], first[1], more);
}

// A region file as read_region reads it, with what it declares: (border,
// holes, further parts, geographic, crs, conversion, properties). A file that cannot be used is a bad
// argument to the caller.
py::tuple read_region_for_python(const std::string& path, const std::optional<py::int_>& feature, bool all_features,
                                 const std::string& layer, const std::string& where, std::optional<bool> geographic,
                                 const std::string& crs) {
    // `format` is left unset, so the file name's extension decides how the file is read.
    RegionReadOptions options;
    // This stands outside the try block, so a bad index is reported as "feature: ..." without the
    // "region: " prefix added to the errors of reading.
    options.feature = optional_whole_option<int>("feature", feature);
    options.all_features = all_features;
    options.layer = layer;
    options.where = where;
    options.geographic = geographic;
    options.crs = crs;
    try {
        const LoadedRings loaded = read_region(path, options);
        const py::tuple rings = rings_tuple(loaded.rings);
        return py::make_tuple(rings[0], rings[1], rings[2], loaded.geographic, loaded.crs, loaded.conversion,
                              loaded.properties);
    } catch (const std::runtime_error& error) {
        // UnreadableRegionFile derives from std::runtime_error, so a file that cannot be opened
        // ends here too. Left alone, pybind11 would raise a RuntimeError instead of the
        // ValueError.
        throw py::value_error(std::string("region: ") + error.what());
    } catch (const std::invalid_argument& error) {
        throw py::value_error(std::string("region: ") + error.what());
    }
}

// Rings of the caller's own geometry by the library's rule:
// (border, holes, further parts, geographic, crs, conversion).
py::tuple rings_in_crs_for_python(const Array& border, const std::vector<Array>& holes, const py::list& more,
                                  std::optional<bool> geographic, const std::string& crs) {
    LoadedRings loaded;
    try {
        // region_of() is called inside the try block, so a malformed array is handled by the same
        // handlers as rings the library refuses.
        loaded = rings_in_crs(region_of(border, holes, more), geographic, crs);
    } catch (const std::invalid_argument& error) {
        // No prefix is added here: ring_of's messages already begin with "region: " when they come
        // through rings_of.
        throw py::value_error(error.what());
    } catch (const std::runtime_error& error) {
        throw py::value_error(std::string("region: ") + error.what());
    }
    const py::tuple rings = rings_tuple(loaded.rings);
    return py::make_tuple(rings[0], rings[1], rings[2], loaded.geographic, loaded.crs, loaded.conversion);
}

// The search's progress, queued by its threads for the Python thread that
// called cover(), which alone may run Python code and see Ctrl-C.
class ProgressQueue {
public:
    // Called from the search's threads, so it touches no Python object and needs no GIL. It copies
    // the event and returns without waiting for the callback; the queue has no upper limit. The
    // result is always true because a stop is asked for through the StopSource, not through this
    // return value.
    bool push(const Progress& progress) {
        {
            const std::lock_guard lock(mutex_);
            events_.push_back(progress);
        }
        // Notified after the lock is released, so the woken thread does not run straight into a
        // mutex still held. One notification is enough, as a single thread waits.
        changed_.notify_one();
        return true;
    }
    // Must come after the last push: wait() reports the end together with whatever is still
    // queued, and the reader leaves its loop after that batch.
    void close() {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_one();
    }
    // Waits briefly for news; returns the queued events and whether the search is over.
    std::pair<std::vector<Progress>, bool> wait() {
        std::unique_lock lock(mutex_);
        // The time limit bounds how long a Ctrl-C goes unnoticed while the search is silent: about
        // 50 ms. The predicate covers spurious wakes and news that arrived before the wait began.
        // A timeout returns no events and false.
        changed_.wait_for(lock, std::chrono::milliseconds(50), [this] { return closed_ || !events_.empty(); });
        // Both values are taken under one lock. Were `closed_` read separately, an event pushed
        // between the two reads could be left in the queue when the reader stops.
        return {std::exchange(events_, {}), closed_};
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Progress> events_;
    bool closed_ = false;
};

// Runs `solve` in a thread of its own while this thread, without the GIL
// between looks, hands progress to `progress` and checks for signals: a
// KeyboardInterrupt (Ctrl-C), or any Python error of a signal handler or of
// the callback, stops the search and is raised once every run has closed and
// its files are written, so that a loop of calls ends at the first Ctrl-C.
using Solve = std::function<void(const ProgressCallback&, const StopSource&)>;

void solve_from_python(const Solve& solve, const py::object& progress) {
    // The search thread uses these locals by reference, and so does it use `progress` and whatever
    // `solve` captured, so the join below has to come before they go out of scope.
    StopSource stop;
    ProgressQueue queue;
    std::exception_ptr search_error;
    const ProgressCallback relay = [&queue](const Progress& event) { return queue.push(event); };
    std::thread search([&] {
        try {
            // Without a Python callback the library gets an empty one, so nothing is queued and
            // the loop below wakes just to look for signals and the end. That is also why
            // `progress` is not called when it is None.
            solve(progress.is_none() ? ProgressCallback() : relay, stop);
        } catch (...) {
            // An exception leaving a thread's function would end the process through
            // std::terminate, so it is kept and rethrown on the calling thread after the join.
            search_error = std::current_exception();
        }
        // Stands after the handler so that it runs whether `solve` returned or threw; without it
        // the loop below would have no end.
        queue.close();
    });

    std::optional<py::error_already_set> python_error;
    // `over` is tested after the body, so the batch that arrives with the end is still delivered.
    // A stop request does not leave the loop: it goes on until the search has closed its runs.
    for (bool over = false; !over;) {
        std::vector<Progress> events;
        {
            // The GIL is released for the wait alone, so other Python threads can run meanwhile.
            // The inner scope takes it back before the signal check and the callback, both of
            // which need it.
            const py::gil_scoped_release released;
            std::tie(events, over) = queue.wait();
        }
        // Python runs its signal handlers on the main thread and when the interpreter gets a
        // chance to; during a long C++ call this is that chance. A nonzero result means a handler
        // raised and its error is now set.
        if (PyErr_CheckSignals() != 0) {
            if (!python_error) {
                // The default constructor of error_already_set takes over the error that is
                // currently set and clears the interpreter's indicator, so the following Python
                // calls start without one.
                python_error.emplace();
            } else {
                // The first error is the one to be raised. A second Ctrl-C while the runs are
                // closing is dropped, and its indicator must not stay set.
                PyErr_Clear();
            }
            stop.request_stop();
        }
        for (const Progress& event : events) {
            // Once a stop is asked for, by a signal, an error or the callback's answer, the
            // remaining events are discarded, so the callback is not called again and cannot
            // replace an error already kept.
            if (stop.stop_requested()) break;
            try {
                // pybind11 passes the callback a copy of the event, so Python may keep it after
                // `events` is gone. A function without a return statement gives None, which counts
                // as going on.
                const py::object answer = progress(event);
                if (!answer.is_none() && !answer.cast<bool>()) stop.request_stop();
            } catch (py::error_already_set& error) {
                python_error.emplace(std::move(error));
                stop.request_stop();
            }
        }
    }
    {
        // The thread has closed the queue and has just its exit left. The join also makes its
        // writes, `search_error` and the caller's result, visible to this thread.
        const py::gil_scoped_release released;
        search.join();
    }
    // The caller's own error goes first: if the search failed as well, that failure is not
    // reported.
    if (python_error) throw *python_error;
    if (search_error) std::rethrow_exception(search_error);
}

// The options cover() and fewest() share, as the Python half passes them:
// a dict keyed by the fields' names, the Python argument's name for n.
CoverOptions cover_options_of(const py::int_& n, const py::dict& settings) {
    // Looks the key up when the value is used. A key the dict lacks raises KeyError, so the Python
    // half must pass each name read below, with None for the optional ones left unset.
    const auto get = [&settings](const char* name) { return settings[name]; };
    CoverOptions options;
    // The colon belongs to the name, giving "fixed: must be a sequence of (x, y) pairs". The sites
    // are read before n because whether n = 0 is allowed depends on them.
    options.fixed_sites = ring_of(get("fixed").cast<Array>(), "fixed:");
    // The fixed sites' own covering radius needs no new circle.
    const bool fixed_alone = !options.fixed_sites.empty() && wide_integer(n) == 0;
    // option_fault() refuses 0 for "n", so the one permitted case goes round it. Without fixed
    // sites n = 0 gives "n: must be at least 1, got 0".
    options.n = fixed_alone ? 0 : whole_option<int>("n", n);
    options.constrained = get("constrained").cast<bool>();
    options.runs = whole_option<int>("runs", get("runs").cast<py::int_>());
    options.jobs = optional_whole_option<int>("jobs", get("jobs").cast<std::optional<py::int_>>());
    // The two time options are plain doubles with no narrowing to guard, so their ranges are left
    // to validate() at the end.
    options.time_limit_seconds = get("time_limit").cast<double>();
    options.total_time_seconds = get("total_time").cast<std::optional<double>>();
    options.cycles = optional_whole_option<long long>("cycles", get("cycles").cast<std::optional<py::int_>>());
    options.seed = optional_whole_option<std::uint64_t>("seed", get("seed").cast<std::optional<py::int_>>());
    options.results_dir = get("results_dir").cast<std::string>();
    options.results_name = get("results_name").cast<std::string>();
    options.geographic = get("geographic").cast<bool>();
    options.crs = get("crs").cast<std::string>();
    options.region_properties = get("properties").cast<std::string>();
    options.region_conversion = get("conversion").cast<std::string>();
    options.region_source = get("region_source").cast<std::string>();
    options.min_spacing = get("min_spacing").cast<double>();
    options.sites_in = parts_of(get("sites_in"));
    options.sites_outside = parts_of(get("sites_outside"));
    // Checks the fields that were not checked one by one above, min_spacing among them, so a bad
    // option raises before a search thread exists. search_messages keeps its default of false, so
    // the callback does not hear of the search's inner steps.
    validate(options);
    return options;
}

// The strings are what Python code compares Progress.kind with, so changing one changes the
// interface. The switch has no default, which lets compilers warn about an enumerator without a
// case; the last return covers a value outside the enumeration.
std::string progress_kind(const Progress& progress) {
    switch (progress.kind) {
    case Progress::Kind::Improvement: return "improvement";
    case Progress::Kind::RunFinished: return "run finished";
    case Progress::Kind::RunStarted: return "run started";
    case Progress::Kind::Message: return "message";
    case Progress::Kind::InitialRadius: return "initial radius";
    case Progress::Kind::FirstCovering: return "first covering";
    case Progress::Kind::CycleStarted: return "cycle started";
    case Progress::Kind::Elapsed: return "elapsed";
    case Progress::Kind::Refined: return "refined";
    case Progress::Kind::CellsRegenerated: return "cells regenerated";
    case Progress::Kind::FileProblem: return "file problem";
    }
    return "message";
}

// Built like progress_kind(): a value outside the enumeration falls back to the name for the call
// as a whole.
std::string progress_phase(const Progress& progress) {
    switch (progress.phase) {
    case Progress::Phase::Call: return "call";
    case Progress::Phase::Start: return "start";
    case Progress::Phase::Cycles: return "cycles";
    case Progress::Phase::Refinement: return "refinement";
    case Progress::Phase::Close: return "close";
    }
    return "call";
}

}  // namespace

}  // namespace polycover

PYBIND11_MODULE(_native, module) {
    using namespace polycover;
    module.doc() = "Compiled part of polycover; use the polycover package instead.";
    // The classes show up as polycover.<name>, also in the signatures of their
    // methods, which take the module name when they are defined.
    const py::str public_module("polycover");

    // The classes are bound ahead of the functions so that the functions' signatures show Python
    // names instead of C++ types. No constructor is bound for them: Python receives these objects
    // from the calls and the callback.
    py::class_<RunResult> run_class(module, "Run", "One run of a cover() call.");
    run_class.attr("__module__") = public_module;
    run_class.def_readonly("run", &RunResult::run, "Number of the run, from 0.")
        .def_readonly("seed", &RunResult::seed, "Start value of the run's seeds; cover(..., seed=) replays the call.")
        .def_readonly("radius", &RunResult::radius, "Radius the run reached.")
        .def_readonly("seconds", &RunResult::seconds, "Duration of the run.")
        .def_readonly("cycles", &RunResult::cycles, "Search cycles the run performed.")
        .def_readonly("improvements", &RunResult::improvements, "Times the run improved its covering.")
        .def_readonly("file", &RunResult::file, "The run's file under results_dir ('' without one).")
        .def("__repr__", [](const RunResult& run) {
            // Radii go through Python's repr, which keeps full precision and prints "inf".
            // std::to_string has six decimals, so 1e-7 would appear as 0.000000.
            return "Run(run=" + std::to_string(run.run) +
                   ", radius=" + py::repr(py::float_(run.radius)).cast<std::string>() +
                   ", seconds=" + py::repr(py::float_(run.seconds)).cast<std::string>() + ")";
        });

    // Dynamic attributes: the Python half adds the region's kind and CRS.
    py::class_<CoverResult> result_class(module, "Result", "What cover() found: the best run's circles and every run.",
                                         py::dynamic_attr());
    result_class.attr("__module__") = public_module;
    result_class
        .def_property_readonly(
            "centres", [](const CoverResult& result) { return array_of(result.centres); },
            "Centres of the best run, a numpy array of shape (n, 2) (a new copy on every access); shape (0, 2) "
            "when the call was stopped before any run ended.")
        .def_readonly("radius", &CoverResult::radius,
                      "Radius at which the circles cover the region (inf when no run ended).")
        .def_readonly("runs", &CoverResult::runs, "Every performed run, a list of Run in run order.")
        .def_readonly("mean_radius", &CoverResult::mean_radius, "Mean radius of the runs.")
        .def_readonly("worst_radius", &CoverResult::worst_radius, "Largest radius of the runs.")
        .def_readonly("radius_deviation", &CoverResult::radius_deviation,
                      "Population standard deviation of the runs' radii.")
        .def_readonly("mean_run_seconds", &CoverResult::mean_run_seconds, "Mean duration of the runs.")
        .def_readonly("seconds", &CoverResult::seconds, "Wall time of the whole call.")
        .def_readonly("seed", &CoverResult::seed, "Start value of the call's seeds.")
        .def_readonly("interrupted", &CoverResult::interrupted, "True when the progress callback stopped the search.")
        .def_readonly("best_files", &CoverResult::best_files,
                      "With results_dir: the best placement file, then its maps, as written; else [].")
        .def_readonly("budget_spent", &CoverResult::budget_spent, "True when total_time ran out.")
        .def("__repr__", [](const CoverResult& result) {
            // Prints counts rather than the centres and runs themselves, so that a large result
            // stays on one line.
            return "Result(radius=" + py::repr(py::float_(result.radius)).cast<std::string>() +
                   ", centres=" + std::to_string(result.centres.size()) +
                   ", runs=" + std::to_string(result.runs.size()) + ")";
        });

    py::class_<Progress> progress_class(module, "Progress",
                                        "News from a running search, passed to cover(progress=...).");
    progress_class.attr("__module__") = public_module;
    progress_class
        .def_property_readonly("kind", &progress_kind,
                               "'run started', 'improvement', 'run finished' or 'message'; a run's events come in "
                               "that order, 'run started' first and 'run finished' last.")
        .def_property_readonly("phase", &progress_phase,
                               "The part of its run the event comes from: 'start', 'cycles', 'refinement' or "
                               "'close'; 'call' for a message about the whole call.")
        .def_readonly("run", &Progress::run, "Number of the run (-1 for a message about the whole call).")
        .def_readonly("radius", &Progress::radius, "The run's new best radius, or its final one.")
        .def_readonly("seconds", &Progress::seconds, "Seconds since the run started.")
        .def_readonly("seed", &Progress::seed, "Start value of the run's seeds, for 'run started'.")
        .def_readonly("text", &Progress::text, "The console line of a 'message'.")
        .def("__repr__", [](const Progress& progress) {
            return "Progress(kind='" + progress_kind(progress) + "', phase='" + progress_phase(progress) +
                   "', run=" + std::to_string(progress.run) +
                   ", radius=" + py::repr(py::float_(progress.radius)).cast<std::string>() + ")";
        });

    // Dynamic attributes: the Python half adds the spacing's check.
    py::class_<Verification> verification_class(module, "Verification",
                                                "What verify() found; true when the circles cover (and keep the "
                                                "spacing when one was asked).",
                                                py::dynamic_attr());
    verification_class.attr("__module__") = public_module;
    verification_class
        .def_readonly("covers", &Verification::covers, "True when the circles of the given radius cover the region.")
        .def_readonly("covering_radius", &Verification::covering_radius,
                      "Least radius at which circles about the centres cover the region.")
        .def_property_readonly(
            "witness",
            [](const Verification& verification) {
                // Coordinate is not bound as a Python class, so the point is handed over as a
                // plain tuple.
                return py::make_tuple(verification.witness.x, verification.witness.y);
            },
            "A point of the region covering_radius away from its nearest centre, as (x, y).")
        .def_readonly("outside", &Verification::outside,
                      "With constrained=True, the indices of the centres outside the region (with siting zones, "
                      "outside the siting area).")
        .def_readonly("coverage", &Verification::coverage,
                      "With coverage=True, what the circles cover, a Coverage; else None.")
        // __bool__ comes from the Python half, which holds the spacing's check.
        .def("__repr__", [](const Verification& verification) {
            return std::string("Verification(covers=") + (verification.covers ? "True" : "False") +
                   ", covering_radius=" + py::repr(py::float_(verification.covering_radius)).cast<std::string>() + ")";
        });

    // Verification.coverage above already refers to this type. pybind11 looks a type up when a
    // value is converted, so binding it later during the module's set-up is enough.
    py::class_<CoverageReport> coverage_class(module, "Coverage",
                                              "What circles of the radius verify(..., coverage=True) was given cover.");
    coverage_class.attr("__module__") = public_module;
    coverage_class
        .def_readonly("share", &CoverageReport::share,
                      "Covered share of the region's area, the midpoint of share_low and share_high.")
        .def_readonly("share_low", &CoverageReport::share_low,
                      "The share with each circle as its inscribed polygon of `sides` sides.")
        .def_readonly("share_high", &CoverageReport::share_high,
                      "The share with each circle as its circumscribed polygon of `sides` sides.")
        .def_readonly("sides", &CoverageReport::sides, "Sides of the polygons that stand for the circles.")
        .def_readonly("region_area", &CoverageReport::region_area,
                      "The region's area, in its units squared (square metres for a geographic region).")
        .def_readonly("largest_uncovered_distance", &CoverageReport::largest_uncovered_distance,
                      "How far the region's farthest point lies from every circle; 0 when they cover.")
        .def_property_readonly(
            "uncovered", [](const CoverageReport& coverage) { return uncovered_geojson(coverage); },
            "The uncovered pieces as GeoJSON text, a FeatureCollection of Polygons in the region's coordinates "
            "(every point of them uncovered); no feature when the circles cover.")
        .def("__repr__", [](const CoverageReport& coverage) {
            return "Coverage(share=" + py::repr(py::float_(coverage.share)).cast<std::string>() +
                   ", uncovered=" + std::to_string(coverage.uncovered.size()) + ")";
        });

    // Python counts an object without __bool__ or __len__ as true, so the __bool__ below is what
    // makes a failed check false in a condition.
    py::class_<SpacingCheck> spacing_class(module, "Spacing",
                                           "What verify(..., min_spacing=) found of the spacing; true when it holds.");
    spacing_class.attr("__module__") = public_module;
    spacing_class
        .def_readonly("holds", &SpacingCheck::holds, "True when no pair checked is closer than the spacing.")
        .def_readonly("least_distance", &SpacingCheck::least_distance,
                      "Least distance over the pairs checked (inf with fewer than two).")
        .def_property_readonly(
            "too_close",
            [](const SpacingCheck& check) {
                // SpacingCheck::Pair is not bound either, so each pair becomes a tuple, in a new
                // list on each access.
                py::list pairs;
                for (const SpacingCheck::Pair& pair : check.too_close)
                    pairs.append(py::make_tuple(pair.first, pair.second, pair.distance));
                return pairs;
            },
            "The pairs closer than the spacing, as (i, j, distance) with indices into the centres; pairs of two "
            "fixed sites are not checked.")
        .def("__bool__", [](const SpacingCheck& check) { return check.holds; })
        .def("__repr__", [](const SpacingCheck& check) {
            return std::string("Spacing(holds=") + (check.holds ? "True" : "False") +
                   ", least_distance=" + py::repr(py::float_(check.least_distance)).cast<std::string>() +
                   ", too_close=" + std::to_string(check.too_close.size()) + ")";
        });

    module.def("cover", [](const Array& border, const std::vector<Array>& holes, const py::int_& n,
                           const py::object& progress, const py::dict& settings) {
        // Arrays and settings are turned into C++ values here, while this thread holds the GIL;
        // the search thread then works on those and needs no Python object.
        const RegionRings rings = region_of(border, holes, settings["more_parts"]);
        const CoverOptions options = cover_options_of(n, settings);
        // Written by the search thread and read after solve_from_python() has joined it. If that
        // call throws, after a Ctrl-C for example, the result is dropped, while files the search
        // wrote under results_dir remain.
        CoverResult result;
        solve_from_python(
            [&](const ProgressCallback& relay, const StopSource& stop) { result = cover(rings, options, relay, &stop); },
            progress);
        return result;
    });
    // (n, the chosen start's Result, the n - 1 radius or None, the trials as
    // (n, radius) pairs, reached).
    module.def("fewest", [](const Array& border, const std::vector<Array>& holes, double radius,
                            const py::object& progress, const py::dict& settings) {
        const RegionRings rings = region_of(border, holes, settings["more_parts"]);
        // fewest() picks every n itself; 1 only passes validate().
        const CoverOptions options = cover_options_of(py::int_(1), settings);
        FewestResult result;
        solve_from_python(
            [&](const ProgressCallback& relay, const StopSource& stop) {
                // The overload for RegionRings leaves the geographic flag, CRS and attributes set
                // in `options` in force; the one for LoadedRings would replace them.
                result = fewest(rings, radius, options, relay, &stop);
            },
            progress);
        py::list trials;
        for (const FewestResult::Trial& trial : result.trials) trials.append(py::make_tuple(trial.n, trial.radius));
        // The cover result is moved, which spares a copy of its centres and runs; the other items
        // are separate members and unaffected. An empty fewer_radius becomes None, whereas an
        // infinite one means n - 1 was tried and no run covered.
        return py::make_tuple(result.n, std::move(result.cover), result.fewer_radius, trials, result.reached);
    });
    // (Verification, the spacing's SpacingCheck or None).
    module.def("verify", [](const Array& border, const std::vector<Array>& holes, const py::list& more,
                            const Array& centres, double radius, bool constrained, bool geographic,
                            std::optional<double> min_spacing, std::size_t fixed, const py::list& sites_in,
                            const py::list& sites_outside, bool coverage) {
        const Ring points = ring_of(centres, "centres:");
        const RegionRings rings = region_of(border, holes, more);
        // region_source stays empty, so the library's messages name the region as given by rings.
        VerifyOptions options;
        options.constrained = constrained;
        options.geographic = geographic;
        options.sites_in = parts_of(sites_in);
        options.sites_outside = parts_of(sites_outside);
        options.coverage = coverage;
        options.fixed = fixed;
        std::optional<SpacingCheck> spacing;
        // None skips the check and returns None in its place; 0.0 is a given value and is checked.
        // This runs before verify(), so an unusable spacing raises before the covering is
        // computed.
        if (min_spacing) spacing = verify_spacing(rings, points, *min_spacing, fixed, geographic);
        return py::make_tuple(verify(rings, points, radius, options), spacing);
    });
    module.def("read_sites", [](const std::string& path) {
        try {
            return array_of(read_sites(path));
        } catch (const std::runtime_error& error) {
            // The prefix names the Python argument the path came from. One handler serves both a
            // file that cannot be read and one without usable sites, as both errors are
            // std::runtime_error.
            throw py::value_error(std::string("fixed: ") + error.what());
        }
    });
    module.def("result_geojson", [](const Array& border, const std::vector<Array>& holes, const py::list& more,
                                    const Array& centres, double radius, bool constrained, bool geographic,
                                    const std::string& crs, const std::string& properties, const std::string& name,
                                    std::size_t fixed) {
        CoverOptions options;
        options.constrained = constrained;
        options.geographic = geographic;
        options.crs = crs;
        options.region_properties = properties;
        options.results_name = name;
        const Ring points = ring_of(centres, "centres");
        // The count is capped so that the range stays inside `points`: fixed = 5 with 3 centres
        // marks all 3. The fixed sites must be the leading centres, which is the order cover()
        // returns them in.
        options.fixed_sites.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(std::min(fixed, points.size())));
        return result_geojson(region_of(border, holes, more), points, radius, options);
    });
    // The functions of this module are bound without argument names, so Python must call them by
    // position: the order of their parameters is part of the interface with polycover/__init__.py.
    module.def("read_region", &read_region_for_python);
    module.def("rings_in_crs", &rings_in_crs_for_python);
    module.def("read_wkt", [](const std::string& text) {
        try {
            // Returns the same three items as rings_tuple() gives the other readers, with no CRS
            // or geographic flag, since read_wkt() yields bare rings.
            return rings_tuple(read_wkt(text));
        } catch (const std::runtime_error& error) {
            throw py::value_error(std::string("region: ") + error.what());
        }
    });
}

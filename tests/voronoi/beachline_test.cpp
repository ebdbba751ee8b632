/*
 * Tests the breakpoint formula and the arc tree separately. The formula is checked against worked
 * values and then against the definition of the curve: equal distance to both sites and to the
 * sweep line. The tree receives random edits that are repeated on a plain vector. After each edit
 * the helpers climb to the root, measure black height and collect the arcs in order, so that tree
 * and vector can be compared. A last case looks up points under a lone arc.
 */
#include "voronoi/beachline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace polycover {

namespace {

struct BreakpointCase {
    std::string name;
    Point left;
    Point right;
    double l;
    Arc::Side side;
    double expected;
};

// Equal heights give the midpoint or, with the left site not on the left, an
// infinite breakpoint on the side of the neighbour's marker; a site on the
// sweep line gives its own x; otherwise the left intersection of the parabolas.
TEST(Breakpoint, MatchesTheParabolaIntersectionAndTheEqualHeightRules) {
    const double inf = std::numeric_limits<double>::infinity();
    // The first case, worked: with the line at 0 the parabolas are (x^2 + 4) / 4 and ((x - 2)^2 +
    // 1) / 2, which meet where x^2 - 8x + 6 = 0. The roots are 4 - sqrt(10) and 4 + sqrt(10), and
    // the smaller one is expected whichever side is passed.
    const std::vector<BreakpointCase> cases{
        {"general position, Left", {0, 2}, {2, 1}, 0, Arc::Left, 4 - std::sqrt(10.0)},
        {"general position, Right", {0, 2}, {2, 1}, 0, Arc::Right, 4 - std::sqrt(10.0)},
        {"equal heights in order", {0, 1}, {2, 1}, -3, Arc::Left, 1},
        {"equal heights in order, Right", {0, 1}, {2, 1}, 0.5, Arc::Right, 1},
        {"equal heights reversed, Left", {2, 1}, {0, 1}, 0, Arc::Left, -inf},
        {"equal heights reversed, Right", {2, 1}, {0, 1}, 0, Arc::Right, inf},
        {"two arcs of one site, Left", {3, 1}, {3, 1}, 0, Arc::Left, -inf},
        {"two arcs of one site, Right", {3, 1}, {3, 1}, 0, Arc::Right, inf},
        {"heights within tolerance", {0, 1}, {2, 1 + 5e-11}, 0, Arc::Left, 1},
        {"left site on the sweep line", {0, 1}, {2, 3}, 1, Arc::Left, 0},
        {"right site on the sweep line", {0, 3}, {2, 1}, 1, Arc::Left, 2},
    };
    for (const BreakpointCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(Beachline::compute_breakpoint(c.left, c.right, c.l, c.side), c.expected);
    }
    // The general-position breakpoint is equidistant from both sites and the line.
    const double x = Beachline::compute_breakpoint({1, 5}, {4, 3}, -1, Arc::Left);
    // Height at x of the parabola of (1, 5) for the line y = -1: 25 - 1 is the difference of the
    // squared heights and 5 + 1 the height of the site above the line. That point is y + 1 from
    // the line.
    const double y = ((x - 1) * (x - 1) + 25 - 1) / (2 * (5 + 1));
    EXPECT_NEAR(std::hypot(x - 1, y - 5), y + 1, 1e-9);
    EXPECT_NEAR(std::hypot(x - 4, y - 3), y + 1, 1e-9);
}

Arc* root_of(const Beachline& beachline, Arc* arc) {
    while (!beachline.is_nil(arc->parent)) arc = arc->parent;
    return arc;
}

// Black height of the subtree, or -1 when a red-black rule or a parent link
// is broken below x.
int black_height(const Beachline& beachline, const Arc* x) {
    // A nil child counts as one black node, so a lone black root has height 2 and a valid tree
    // gives a positive result.
    if (beachline.is_nil(x)) return 1;
    for (const Arc* child : {x->left, x->right}) {
        if (!beachline.is_nil(child) && child->parent != x) return -1;
        if (x->color == Arc::RED && child->color == Arc::RED) return -1;
    }
    const int left = black_height(beachline, x->left);
    const int right = black_height(beachline, x->right);
    // A fault on the right alone is caught too, because -1 differs from every valid left height.
    if (left < 0 || left != right) return -1;
    return left + (x->color == Arc::BLACK ? 1 : 0);
}

void in_order(const Beachline& beachline, Arc* x, std::vector<Arc*>& out) {
    if (beachline.is_nil(x)) return;
    in_order(beachline, x->left, out);
    out.push_back(x);
    in_order(beachline, x->right, out);
}

// Random positional inserts, replacements and removals against a plain
// sequence: the tree's in-order sequence, the prev/next links and the
// red-black rules must hold after every operation.
TEST(BeachlineTree, StaysABalancedMirrorOfTheArcSequence) {
    std::mt19937 rng(17);
    std::vector<VoronoiDiagram::Site> sites(1);
    for (int round = 0; round < 10; ++round) {
        Beachline beachline;
        std::vector<Arc*> sequence{beachline.create_arc(&sites[0])};
        beachline.set_root(sequence[0]);
        for (int step = 0; step < 300; ++step) {
            // Draws 0 to 5 insert, 6 replaces and 7 to 9 remove, so the tree tends to grow, by
            // about 90 arcs in 300 steps. A removal drawn for the last arc does nothing, which
            // keeps the sequence non-empty for the next draw.
            const int action = std::uniform_int_distribution<int>(0, 9)(rng);
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, sequence.size() - 1)(rng);
            Arc* x = sequence[at];
            if (action < 3) {
                Arc* y = beachline.create_arc(&sites[0]);
                beachline.insert_before(x, y);
                sequence.insert(sequence.begin() + static_cast<std::ptrdiff_t>(at), y);
            } else if (action < 6) {
                Arc* y = beachline.create_arc(&sites[0]);
                beachline.insert_after(x, y);
                sequence.insert(sequence.begin() + static_cast<std::ptrdiff_t>(at) + 1, y);
            } else if (action < 7) {
                Arc* y = beachline.create_arc(&sites[0]);
                beachline.replace(x, y);
                beachline.free(x);
                sequence[at] = y;
            } else if (sequence.size() > 1) {
                // A removed arc must keep its own neighbour links, so they are saved here and
                // compared before the arc is freed.
                Arc* before = x->prev;
                Arc* after = x->next;
                beachline.remove(x);
                EXPECT_EQ(x->prev, before);
                EXPECT_EQ(x->next, after);
                beachline.free(x);
                sequence.erase(sequence.begin() + static_cast<std::ptrdiff_t>(at));
            }
            Arc* root = root_of(beachline, sequence.front());
            ASSERT_EQ(root->color, Arc::BLACK) << "step " << step;
            ASSERT_GT(black_height(beachline, root), 0) << "step " << step;
            std::vector<Arc*> walked;
            in_order(beachline, root, walked);
            ASSERT_EQ(walked, sequence) << "step " << step;
            ASSERT_EQ(beachline.leftmost_arc(), sequence.front());
            ASSERT_TRUE(beachline.is_nil(sequence.front()->prev));
            ASSERT_TRUE(beachline.is_nil(sequence.back()->next));
            for (std::size_t k = 0; k + 1 < sequence.size(); ++k) {
                ASSERT_EQ(sequence[k]->next, sequence[k + 1]) << "step " << step;
                ASSERT_EQ(sequence[k + 1]->prev, sequence[k]) << "step " << step;
            }
        }
    }
}

TEST(BeachlineTree, OneArcLiesAboveEveryPoint) {
    VoronoiDiagram::Site site{0, {3, 4}, nullptr};
    Beachline beachline;
    EXPECT_TRUE(beachline.empty());
    Arc* arc = beachline.create_arc(&site);
    beachline.set_root(arc);
    EXPECT_FALSE(beachline.empty());
    // The sweep line is put at each point's own height, below the site at y = 4 in all three
    // cases.
    for (const Point& p : {Point(-1e9, 0), Point(3, 2), Point(1e9, -5)}) {
        EXPECT_EQ(beachline.locate_arc_above(p, p.y), arc);
    }
}

}  // namespace

}  // namespace polycover

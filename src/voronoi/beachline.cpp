/*
 * Keeps the sweep's arcs both as a balanced tree, for fast search, and as a doubly linked list,
 * for direct access to neighbours; insertion, replacement and removal update the two together.
 * Arcs store no position: locateArcAbove() recomputes breakpoints from neighbouring sites on its
 * way down. Empty links lead to one black sentinel, whose colour the fix-ups read and whose parent
 * a removal may set for a while, so links are compared with it rather than with null. Rotations
 * change tree links alone and leave the list order as it is.
 */
#include "voronoi/beachline.h"

#include <cmath>
#include <limits>

namespace polycover {

Beachline::Beachline() { clear(0); }

void Beachline::clear(std::size_t siteCount) {
    mArcs.clear();
    mFreeArcs.clear();
    // Each site event adds two arcs, after the first that adds one, and
    // breaking an arc takes three new arcs before the broken one is freed;
    // one more for the sentinel.
    mArcs.reserve(2 * siteCount + 2);
    // The old sentinel was dropped with the other arcs, so a new one is made; being black and
    // linked to itself, it lets the fix-ups read a missing relative's colour without a test.
    mNil = mArcs.create();
    *mNil = Arc{mNil, mNil, mNil, nullptr, nullptr, nullptr, nullptr, mNil, mNil, Arc::BLACK, Arc::Left};
    mRoot = mNil;
}

Arc* Beachline::createArc(VoronoiDiagram::Site* site, Arc::Side side) {
    Arc* arc;
    if (mFreeArcs.empty()) {
        arc = mArcs.create();
    } else {
        arc = mFreeArcs.back();
        mFreeArcs.pop_back();
    }
    *arc = Arc{mNil, mNil, mNil, site, nullptr, nullptr, nullptr, mNil, mNil, Arc::RED, side};
    return arc;
}

void Beachline::free(Arc* arc) { mFreeArcs.push_back(arc); }

void Beachline::setRoot(Arc* x) {
    mRoot = x;
    mRoot->color = Arc::BLACK;
}

Arc* Beachline::getLeftmostArc() const { return minimum(mRoot); }

Arc* Beachline::locateArcAbove(const Point& point, double sweepY) const {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    Arc* node = mRoot;
    // Breakpoints of one pair are computed identically from both sides, so the
    // descent never runs off the tree; the nil checks only keep inconsistent
    // (degenerate) input from dereferencing the sentinel.
    while (true) {
        // A point equal to a breakpoint passes neither strict test, so the arc being looked at is
        // returned.
        const double breakpointLeft =
            isNil(node->prev) ? -infinity
                              : computeBreakpoint(node->prev->site->point, node->site->point, sweepY, node->prev->side);
        if (breakpointLeft > point.x) {
            if (isNil(node->left)) return node;
            node = node->left;
            continue;
        }
        const double breakpointRight =
            isNil(node->next) ? infinity
                              : computeBreakpoint(node->site->point, node->next->site->point, sweepY, node->next->side);
        if (breakpointRight < point.x) {
            if (isNil(node->right)) return node;
            node = node->right;
            continue;
        }
        return node;
    }
}

// With no left child, x takes y there; otherwise the arc before x is the rightmost of x's left
// subtree and so has a free right link. Either way y comes right before x in tree order, matching
// the list.
void Beachline::insertBefore(Arc* x, Arc* y) {
    if (isNil(x->left)) {
        x->left = y;
        y->parent = x;
    } else {
        x->prev->right = y;
        y->parent = x->prev;
    }
    y->prev = x->prev;
    if (!isNil(y->prev)) y->prev->next = y;
    y->next = x;
    x->prev = y;
    insertFixup(y);
}

void Beachline::insertAfter(Arc* x, Arc* y) {
    if (isNil(x->right)) {
        x->right = y;
        y->parent = x;
    } else {
        x->next->left = y;
        y->parent = x->next;
    }
    y->next = x->next;
    if (!isNil(y->next)) y->next->prev = y;
    y->prev = x;
    x->next = y;
    insertFixup(y);
}

// y takes over x's colour as well as its links, so the tree stays balanced without a fix-up. x
// keeps its own pointers.
void Beachline::replace(Arc* x, Arc* y) {
    transplant(x, y);
    y->left = x->left;
    y->right = x->right;
    if (!isNil(y->left)) y->left->parent = y;
    if (!isNil(y->right)) y->right->parent = y;
    y->prev = x->prev;
    y->next = x->next;
    if (!isNil(y->prev)) y->prev->next = y;
    if (!isNil(y->next)) y->next->prev = y;
    y->color = x->color;
}

void Beachline::remove(Arc* z) {
    Arc* y = z;
    Arc::Color yOriginalColor = y->color;
    Arc* x;
    if (isNil(z->left)) {
        x = z->right;
        transplant(z, z->right);
    } else if (isNil(z->right)) {
        x = z->left;
        transplant(z, z->left);
    } else {
        // With two children, the next arc y moves into z's place and takes z's colour, so a black
        // arc can go missing only where y used to be; hence y's old colour decides about the
        // fix-up.
        y = minimum(z->right);
        yOriginalColor = y->color;
        x = y->right;
        if (y->parent == z) {
            // x may be the sentinel, whose parent would be stale, and removeFixup() climbs from
            // it.
            x->parent = y;
        } else {
            transplant(y, y->right);
            y->right = z->right;
            y->right->parent = y;
        }
        transplant(z, y);
        y->left = z->left;
        y->left->parent = y;
        y->color = z->color;
    }
    if (yOriginalColor == Arc::BLACK) removeFixup(x);
    if (!isNil(z->prev)) z->prev->next = z->next;
    if (!isNil(z->next)) z->next->prev = z->prev;
}

double Beachline::computeBreakpoint(const Point& point1, const Point& point2, double sweepY, Arc::Side side) {
    constexpr double tolerance = 1e-10;
    const double x1 = point1.x, y1 = point1.y, x2 = point2.x, y2 = point2.y;
    if (std::fabs(y1 - y2) <= tolerance) {
        // At equal heights the bisector is vertical: sites at x = 3 and 5 give 4. With 5 on the
        // left, the left remainder has no width, and the marker Left sends the breakpoint to
        // -infinity.
        if (x1 < x2) return (x1 + x2) / 2;
        return side == Arc::Left ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    // A site on the sweep line has a parabola narrowed to a vertical ray, so the breakpoint is at
    // its x; the divisions below would blow up.
    if (std::fabs(y1 - sweepY) <= tolerance) return x1;
    if (std::fabs(y2 - sweepY) <= tolerance) return x2;
    const double d1 = 1.0 / (2.0 * (y1 - sweepY));
    const double d2 = 1.0 / (2.0 * (y2 - sweepY));
    const double a = d1 - d2;
    const double b = 2.0 * (x2 * d2 - x1 * d1);
    const double c = (y1 * y1 + x1 * x1 - sweepY * sweepY) * d1 - (y2 * y2 + x2 * x2 - sweepY * sweepY) * d2;
    const double delta = b * b - 4.0 * a * c;
    // The order of the points picks the root. With the sweep line at 0, (0, 1) left of (0, 2)
    // gives a = 0.25, b = 0, c = -0.5 and x = 1.414; swapped, a turns negative and x = -1.414.
    return (-b + std::sqrt(delta)) / (2.0 * a);
}

Arc* Beachline::minimum(Arc* x) const {
    while (!isNil(x->left)) x = x->left;
    return x;
}

// Sets v->parent even when v is the sentinel: removeFixup() may start there and needs the way up.
// v's children and the list are left to the caller.
void Beachline::transplant(Arc* u, Arc* v) {
    if (isNil(u->parent)) {
        mRoot = v;
    } else if (u == u->parent->left) {
        u->parent->left = v;
    } else {
        u->parent->right = v;
    }
    v->parent = u->parent;
}

void Beachline::insertFixup(Arc* z) {
    while (z->parent->color == Arc::RED) {
        Arc* grandparent = z->parent->parent;
        if (z->parent == grandparent->left) {
            Arc* uncle = grandparent->right;
            // With a red uncle, recolouring keeps the black count on each path and moves the
            // possible red pair two levels up.
            if (uncle->color == Arc::RED) {
                z->parent->color = Arc::BLACK;
                uncle->color = Arc::BLACK;
                grandparent->color = Arc::RED;
                z = grandparent;
            } else {
                if (z == z->parent->right) {
                    z = z->parent;
                    leftRotate(z);
                }
                z->parent->color = Arc::BLACK;
                z->parent->parent->color = Arc::RED;
                rightRotate(z->parent->parent);
            }
        } else {
            Arc* uncle = grandparent->left;
            if (uncle->color == Arc::RED) {
                z->parent->color = Arc::BLACK;
                uncle->color = Arc::BLACK;
                grandparent->color = Arc::RED;
                z = grandparent;
            } else {
                if (z == z->parent->left) {
                    z = z->parent;
                    rightRotate(z);
                }
                z->parent->color = Arc::BLACK;
                z->parent->parent->color = Arc::RED;
                leftRotate(z->parent->parent);
            }
        }
    }
    mRoot->color = Arc::BLACK;
}

// Paths through x are one black short. A round either passes the shortage to the parent or settles
// it by rotation and then sets x to the root to end the loop.
void Beachline::removeFixup(Arc* x) {
    while (x != mRoot && x->color == Arc::BLACK) {
        if (x == x->parent->left) {
            Arc* w = x->parent->right;
            if (w->color == Arc::RED) {
                w->color = Arc::BLACK;
                x->parent->color = Arc::RED;
                leftRotate(x->parent);
                w = x->parent->right;
            }
            if (w->left->color == Arc::BLACK && w->right->color == Arc::BLACK) {
                w->color = Arc::RED;
                x = x->parent;
            } else {
                if (w->right->color == Arc::BLACK) {
                    w->left->color = Arc::BLACK;
                    w->color = Arc::RED;
                    rightRotate(w);
                    w = x->parent->right;
                }
                w->color = x->parent->color;
                x->parent->color = Arc::BLACK;
                w->right->color = Arc::BLACK;
                leftRotate(x->parent);
                x = mRoot;
            }
        } else {
            Arc* w = x->parent->left;
            if (w->color == Arc::RED) {
                w->color = Arc::BLACK;
                x->parent->color = Arc::RED;
                rightRotate(x->parent);
                w = x->parent->left;
            }
            if (w->left->color == Arc::BLACK && w->right->color == Arc::BLACK) {
                w->color = Arc::RED;
                x = x->parent;
            } else {
                if (w->left->color == Arc::BLACK) {
                    w->right->color = Arc::BLACK;
                    w->color = Arc::RED;
                    leftRotate(w);
                    w = x->parent->left;
                }
                w->color = x->parent->color;
                x->parent->color = Arc::BLACK;
                w->left->color = Arc::BLACK;
                rightRotate(x->parent);
                x = mRoot;
            }
        }
    }
    x->color = Arc::BLACK;
}

void Beachline::leftRotate(Arc* x) {
    Arc* y = x->right;
    x->right = y->left;
    // The test matters during removal: writing the sentinel's parent here would lose
    // removeFixup()'s position when it is working from the sentinel.
    if (!isNil(y->left)) y->left->parent = x;
    y->parent = x->parent;
    if (isNil(x->parent)) {
        mRoot = y;
    } else if (x == x->parent->left) {
        x->parent->left = y;
    } else {
        x->parent->right = y;
    }
    y->left = x;
    x->parent = y;
}

void Beachline::rightRotate(Arc* y) {
    Arc* x = y->left;
    y->left = x->right;
    if (!isNil(x->right)) x->right->parent = y;
    x->parent = y->parent;
    if (isNil(y->parent)) {
        mRoot = x;
    } else if (y == y->parent->right) {
        y->parent->right = x;
    } else {
        y->parent->left = x;
    }
    x->right = y;
    y->parent = x;
}

}  // namespace polycover

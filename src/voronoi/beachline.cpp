/*
 * Keeps the arcs of the sweep in two structures at once: a red-black tree for searching from the
 * root, and a doubly linked prev/next list for reaching neighbours directly. In-order traversal of
 * the tree gives the same sequence as the list, so insertion and removal update both, while
 * rotations and recolouring touch the tree alone. A sweep starts with clear(), puts its first arc
 * in with set_root() and adds later ones relative to arcs already there. Searching compares a
 * point with breakpoints worked out afresh for the current sweep height, since no arc has a fixed
 * key.
 */
#include "voronoi/beachline.h"

#include <cmath>
#include <limits>

#include "voronoi/event.h"

namespace polycover {

// Sets up the sentinel, so that empty() and is_nil() work before the first sweep.
Beachline::Beachline() { clear(0); }

void Beachline::clear(std::size_t site_count) {
    arcs_.clear();
    // These pointers refer to arcs of the pool just emptied; a leftover one would let create_arc()
    // hand out storage that the pool also hands out.
    free_arcs_.clear();
    // Each site event adds two arcs, after the first that adds one, and
    // breaking an arc takes three new arcs before the broken one is freed;
    // one more for the sentinel.
    arcs_.reserve(2 * site_count + 2);
    // The sentinel links to itself and is black, so the fixups can read the colour of an absent
    // uncle or child without a null check.
    nil_ = arcs_.create();
    *nil_ = Arc{nil_, nil_, nil_, nullptr, nullptr, nullptr, nullptr, nil_, nil_, Arc::BLACK, Arc::Left};
    root_ = nil_;
}

// Every field is overwritten, so a recycled arc carries nothing over from its earlier use. Red is
// what insert_fixup() expects: a red leaf leaves the black count of all paths unchanged.
Arc* Beachline::create_arc(VoronoiDiagram::Site* site, Arc::Side side) {
    Arc* arc;
    if (free_arcs_.empty()) {
        arc = arcs_.create();
    } else {
        arc = free_arcs_.back();
        free_arcs_.pop_back();
    }
    *arc = Arc{nil_, nil_, nil_, site, nullptr, nullptr, nullptr, nil_, nil_, Arc::RED, side};
    return arc;
}

void Beachline::free(Arc* arc) { free_arcs_.push_back(arc); }

// Meant for an empty beach line: it links x to no other arc and does no rebalancing.
void Beachline::set_root(Arc* x) {
    root_ = x;
    root_->color = Arc::BLACK;
}

Arc* Beachline::leftmost_arc() const { return minimum(root_); }

// Walks down from the root, going left or right while the point lies outside the node's two
// breakpoints. On an empty beach line it returns the sentinel.
Arc* Beachline::locate_arc_above(const Point& point, double sweep_y) const {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    Arc* node = root_;
    // Breakpoints of one pair are computed identically from both sides, so the
    // descent never runs off the tree; the nil checks only keep inconsistent
    // (degenerate) input from dereferencing the sentinel.
    while (true) {
        const double breakpoint_left =
            is_nil(node->prev)
                ? -kInfinity
                : compute_breakpoint(node->prev->site->point, node->site->point, sweep_y, node->prev->side);
        // Both comparisons are strict, so a point on a breakpoint stops here instead of descending
        // further.
        if (breakpoint_left > point.x) {
            if (is_nil(node->left)) return node;
            node = node->left;
            continue;
        }
        const double breakpoint_right =
            is_nil(node->next)
                ? kInfinity
                : compute_breakpoint(node->site->point, node->next->site->point, sweep_y, node->next->side);
        if (breakpoint_right < point.x) {
            if (is_nil(node->right)) return node;
            node = node->right;
            continue;
        }
        return node;
    }
}

// The new arc becomes a leaf at the in-order position just before x. It must come with its child
// links on the sentinel, as create_arc() leaves them.
void Beachline::insert_before(Arc* x, Arc* y) {
    if (is_nil(x->left)) {
        x->left = y;
        y->parent = x;
    } else {
        // x->prev is the rightmost arc of x's left subtree, so its right link is free.
        x->prev->right = y;
        y->parent = x->prev;
    }
    // x->prev has to be read here before it is overwritten below.
    y->prev = x->prev;
    if (!is_nil(y->prev)) y->prev->next = y;
    y->next = x;
    x->prev = y;
    insert_fixup(y);
}

void Beachline::insert_after(Arc* x, Arc* y) {
    if (is_nil(x->right)) {
        x->right = y;
        y->parent = x;
    } else {
        // Mirror case: x->next is the leftmost arc of x's right subtree, so its left link is free.
        x->next->left = y;
        y->parent = x->next;
    }
    y->next = x->next;
    if (!is_nil(y->next)) y->next->prev = y;
    y->prev = x;
    x->next = y;
    insert_fixup(y);
}

void Beachline::replace(Arc* x, Arc* y) {
    transplant(x, y);
    y->left = x->left;
    y->right = x->right;
    if (!is_nil(y->left)) y->left->parent = y;
    if (!is_nil(y->right)) y->right->parent = y;
    y->prev = x->prev;
    y->next = x->next;
    if (!is_nil(y->prev)) y->prev->next = y;
    if (!is_nil(y->next)) y->next->prev = y;
    // With x's colour and children taken over, the tree keeps its shape and black counts, so no
    // fixup is needed.
    y->color = x->color;
}

// y is the arc that leaves its position in the tree, and x the child that moves up into that
// position. With two children, z's successor y is relinked into z's place; arcs are moved by
// pointer, not by copying contents, so outside pointers to them stay valid.
void Beachline::remove(Arc* z) {
    Arc* y = z;
    Arc::Color y_original_color = y->color;
    Arc* x;
    if (is_nil(z->left)) {
        x = z->right;
        transplant(z, z->right);
    } else if (is_nil(z->right)) {
        x = z->left;
        transplant(z, z->left);
    } else {
        y = minimum(z->right);
        y_original_color = y->color;
        x = y->right;
        if (y->parent == z) {
            // Looks redundant, but x may be the sentinel, and remove_fixup() climbs from x through
            // its parent.
            x->parent = y;
        } else {
            transplant(y, y->right);
            y->right = z->right;
            y->right->parent = y;
        }
        transplant(z, y);
        y->left = z->left;
        y->left->parent = y;
        // y takes z's colour, so the only black that can be missing is at y's old position.
        y->color = z->color;
    }
    // Taking out a red arc changes no black count; taking out a black one leaves the paths through
    // x one short.
    if (y_original_color == Arc::BLACK) remove_fixup(x);
    if (!is_nil(z->prev)) z->prev->next = z->next;
    if (!is_nil(z->next)) z->next->prev = z->prev;
}

// Solves for the x where the two parabolas meet. The order of the points selects the root: with
// the sweep at 0, (0,2) then (1,1) gives a = -0.25, b = 1, c = 0 and x = 0, while the swapped
// order gives x = 4.
double Beachline::compute_breakpoint(const Point& point1, const Point& point2, double sweep_y, Arc::Side side) {
    const double x1 = point1.x, y1 = point1.y, x2 = point2.x, y2 = point2.y;
    // Equal heights make a vanish, so the quadratic cannot be used; the breakpoint is then midway
    // between the sites.
    if (std::fabs(y1 - y2) <= kEqualHeight) {
        if (x1 < x2) return (x1 + x2) / 2;
        return side == Arc::Left ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    // A site on the sweep line has a parabola collapsed to a vertical line at its own x; returning
    // that also avoids dividing by zero below.
    if (std::fabs(y1 - sweep_y) <= kEqualHeight) return x1;
    if (std::fabs(y2 - sweep_y) <= kEqualHeight) return x2;
    const double d1 = 1.0 / (2.0 * (y1 - sweep_y));
    const double d2 = 1.0 / (2.0 * (y2 - sweep_y));
    const double a = d1 - d2;
    const double b = 2.0 * (x2 * d2 - x1 * d1);
    const double c = (y1 * y1 + x1 * x1 - sweep_y * sweep_y) * d1 - (y2 * y2 + x2 * x2 - sweep_y * sweep_y) * d2;
    const double delta = b * b - 4.0 * a * c;
    return (-b + std::sqrt(delta)) / (2.0 * a);
}

Arc* Beachline::minimum(Arc* x) const {
    while (!is_nil(x->left)) x = x->left;
    return x;
}

// Hangs v where u was, leaving v's children to the caller. v's parent is set even when v is the
// sentinel, because remove_fixup() relies on it.
void Beachline::transplant(Arc* u, Arc* v) {
    if (is_nil(u->parent)) {
        root_ = v;
    } else if (u == u->parent->left) {
        u->parent->left = v;
    } else {
        u->parent->right = v;
    }
    v->parent = u->parent;
}

void Beachline::insert_fixup(Arc* z) {
    // The only possible violation is a red z under a red parent. Such a parent is not the root,
    // which is black, so the grandparent is a real arc.
    while (z->parent->color == Arc::RED) {
        Arc* grandparent = z->parent->parent;
        if (z->parent == grandparent->left) {
            Arc* uncle = grandparent->right;
            if (uncle->color == Arc::RED) {
                z->parent->color = Arc::BLACK;
                uncle->color = Arc::BLACK;
                grandparent->color = Arc::RED;
                // Recolouring keeps the black counts but may give the grandparent a red parent, so
                // the check moves two levels up.
                z = grandparent;
            } else {
                // An inner grandchild is first turned into an outer one, since the single rotation
                // below repairs only that shape.
                if (z == z->parent->right) {
                    z = z->parent;
                    left_rotate(z);
                }
                z->parent->color = Arc::BLACK;
                z->parent->parent->color = Arc::RED;
                right_rotate(z->parent->parent);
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
                    right_rotate(z);
                }
                z->parent->color = Arc::BLACK;
                z->parent->parent->color = Arc::RED;
                left_rotate(z->parent->parent);
            }
        }
    }
    // Recolouring may have turned the root red.
    root_->color = Arc::BLACK;
}

// x stands for a subtree one black short. Each round either repairs this by rotation or passes the
// shortage to the parent.
void Beachline::remove_fixup(Arc* x) {
    while (x != root_ && x->color == Arc::BLACK) {
        if (x == x->parent->left) {
            Arc* w = x->parent->right;
            // A red sibling is rotated above the parent, which leaves x with a black sibling for
            // the cases below.
            if (w->color == Arc::RED) {
                w->color = Arc::BLACK;
                x->parent->color = Arc::RED;
                left_rotate(x->parent);
                w = x->parent->right;
            }
            if (w->left->color == Arc::BLACK && w->right->color == Arc::BLACK) {
                // Reddening the sibling makes both sides equally short, so the parent inherits the
                // shortage.
                w->color = Arc::RED;
                x = x->parent;
            } else {
                // The last rotation needs the sibling's outer child red, so a red inner child is
                // rotated outwards first.
                if (w->right->color == Arc::BLACK) {
                    w->left->color = Arc::BLACK;
                    w->color = Arc::RED;
                    right_rotate(w);
                    w = x->parent->right;
                }
                w->color = x->parent->color;
                x->parent->color = Arc::BLACK;
                w->right->color = Arc::BLACK;
                left_rotate(x->parent);
                // The shortage is settled; moving x to the root ends the loop.
                x = root_;
            }
        } else {
            Arc* w = x->parent->left;
            if (w->color == Arc::RED) {
                w->color = Arc::BLACK;
                x->parent->color = Arc::RED;
                right_rotate(x->parent);
                w = x->parent->left;
            }
            if (w->left->color == Arc::BLACK && w->right->color == Arc::BLACK) {
                w->color = Arc::RED;
                x = x->parent;
            } else {
                if (w->left->color == Arc::BLACK) {
                    w->right->color = Arc::BLACK;
                    w->color = Arc::RED;
                    left_rotate(w);
                    w = x->parent->left;
                }
                w->color = x->parent->color;
                x->parent->color = Arc::BLACK;
                w->left->color = Arc::BLACK;
                right_rotate(x->parent);
                x = root_;
            }
        }
    }
    // A red x absorbs the missing black here.
    x->color = Arc::BLACK;
}

// x's right child must be a real arc. The subtree between the two arcs changes parent but keeps
// its in-order place.
void Beachline::left_rotate(Arc* x) {
    Arc* y = x->right;
    x->right = y->left;
    if (!is_nil(y->left)) y->left->parent = x;
    y->parent = x->parent;
    if (is_nil(x->parent)) {
        root_ = y;
    } else if (x == x->parent->left) {
        x->parent->left = y;
    } else {
        x->parent->right = y;
    }
    y->left = x;
    x->parent = y;
}

void Beachline::right_rotate(Arc* y) {
    Arc* x = y->left;
    y->left = x->right;
    // The guard matters during remove_fixup(): its x can be the sentinel, and overwriting the
    // sentinel's parent here would misdirect the sibling lookup that follows.
    if (!is_nil(x->right)) x->right->parent = y;
    x->parent = y->parent;
    if (is_nil(y->parent)) {
        root_ = x;
    } else if (y == y->parent->right) {
        y->parent->right = x;
    } else {
        y->parent->left = x;
    }
    x->right = y;
    y->parent = x;
}

}  // namespace polycover

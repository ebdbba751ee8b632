#pragma once

#include "voronoi/voronoi_diagram.h"

namespace polycover {

struct Event;

// One parabolic arc of the beach line, and a node of its red-black tree.
struct Arc {
    enum Color : int { RED = 0, BLACK = 1 };
    // Right marks the right-hand remainder of a split arc: at equal heights
    // it puts that zero-width remainder on the correct side of the new arc.
    enum Side : int { Left = 0, Right = 1 };

    Arc* parent;
    Arc* left;
    Arc* right;
    VoronoiDiagram::Site* site;
    // Half-edges traced by the breakpoints on this arc's left and right, in
    // this arc's cell.
    VoronoiDiagram::HalfEdge* left_half_edge;
    VoronoiDiagram::HalfEdge* right_half_edge;
    // Pending circle event in which this arc disappears; not owning.
    Event* event;
    // Neighbours on the beach line.
    Arc* prev;
    Arc* next;
    Color color;
    Side side;
};

}  // namespace polycover

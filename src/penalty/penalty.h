#pragma once

namespace polycover {

// The coverage penalty callbacks handed to cg_descent. Each takes the decision
// vector x of n entries (site i at x[2i], x[2i + 1]; in the radius-variable
// forms the radius is x[n - 1]) and reads everything else from the process-wide
// state: R, border, holes, CONSTRAINT, penalty_index and, for the accelerated
// forms, borders. A vector holding a non-finite entry, or one whose diagram
// cannot give every site a cell, is a failed evaluation: the values return NaN
// and the gradients fill g with NaN, which the optimizer's repair takes over.
// A single site's cell is the whole region; with no site only the radius term
// (in the radius-variable forms) remains.

// Fixed radius R, cells clipped to the whole region.
double myvalue(double* x, long n);
// Gradient of myvalue with the clipped cell vertices held fixed.
void mygrad(double* g, double* x, long n);

// Radius x[n - 1] as a variable, plus the radius term x[n - 1]^2 / penalty_index.
double myvalueR(double* x, long n);
// Gradient of myvalueR that follows the cell vertices as the sites move.
void mygradR(double* g, double* x, long n);

// The same quantities with every cell clipped only to its own site's piece of
// the region prepared by update_borders; equal to the exact forms while every
// clipped cell stays inside its site's square. Without one piece per site
// (no update_borders for this placement size) they fail like a degenerate
// diagram.
double myvalue_acc(double* x, long n);
void mygrad_acc(double* g, double* x, long n);
// Vertex-motion gradient of myvalue_acc at the fixed radius R (n = 2N).
void mygrad_h_acc(double* g, double* x, long n);
double myvalueR_acc(double* x, long n);
void mygradR_acc(double* g, double* x, long n);

}  // namespace polycover

#pragma once

#include <list>
#include <vector>

#include "geometry/point.h"

namespace polycover {

// Smallest circle containing a finite point set: move-to-front recursion with
// pivoting over an incrementally maintained circle through the boundary
// points. The input stays in its own array; the move-to-front list holds only
// the points that have served as pivots. All work happens in the constructor.
//
// A point sticking out of the current circle by a squared-distance excess of
// at most 1e-7 is not taken as a pivot, so the result may miss such points by
// that margin. An empty point set gives centre (0, 0) and radius 0.
class MCC {
public:
    explicit MCC(std::vector<Point> subject);

    Point center;
    double radius;

private:
    using Position = std::list<Point>::iterator;

    void computer_mcc();
    void mtf_mb(Position n);
    bool push(const Point& p);
    void pop();
    double excess(const Point& p) const;
    void mtf_move_to_front(Position j);
    void pivot_move_to_front(const Point& p);
    bool is_support_point(const Point& p) const;

    std::vector<Point> mSubject;
    std::list<Point> mSupportPoints;
    Position support_end;
    int fsize;
    int ssize;
    Point mCenter;
    double mRadius;

    // Basis of the boundary points pushed so far: c[k] and sqr_r[k] describe
    // the smallest circle through the first k + 1 of them, v[k] is pushed
    // point k relative to q0 orthogonalised against the earlier ones, z[k]
    // twice its squared length, f[k] the step factor and a[k] the coefficients.
    Point c[3];
    double sqr_r[3];
    Point q0;
    double z[3];
    double f[3];
    Point v[3];
    double a[3][2];
};

}  // namespace polycover

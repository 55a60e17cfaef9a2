// Fitting the construction into the picture and drawing it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "picture/picture.h"
#include "workspace/workspace.h"

namespace zorvanta {

class Canvas;
class PictureSurface;
class Report;
struct Workspace;

// Shifts, scales and centres P and Q of every point that commands 1..Cmdn build into 0..W by 0..H, each point
// once (with marks of its own: the Built flags are left as they are). A zero extent, or a ratio
// W / dP or H / dQ beyond the double range, raises its floating-point fault (RunError). With Cmdn = 0 it does
// nothing.
void FitToPicture(Workspace& ws, std::int32_t W, std::int32_t H);

// The box around the points that commands 1..Cmdn build (Cmdn >= 1), as FitToPicture takes it.
struct PictureBox {
    double Pmin = 0.0;
    double Pmax = 0.0;
    double Qmin = 0.0;
    double Qmax = 0.0;
};
PictureBox BoxOfBuiltPoints(const Workspace& ws);
// FitToPicture with the box given (a box around several constructions fits them all at one scale): shifts by its
// lower corner, scales it into 0..W by 0..H and centres it along the axis with room to spare, each built point
// once. Faults as FitToPicture does on a box of no extent.
void FitToBox(Workspace& ws, std::int32_t W, std::int32_t H, const PictureBox& box);

// The fit's own numbers for a box: every point is shifted by (Pmin, Qmin), then scaled by Scale, then moved by
// `offset` along P (centresP) or along Q. Faults as FitToBox does on a box of no extent.
struct PictureFit {
    double Pmin = 0.0;
    double Qmin = 0.0;
    double Scale = 0.0;
    double offset = 0.0;
    bool centresP = false;
};
PictureFit FitOfBox(const PictureBox& box, std::int32_t W, std::int32_t H);
// The box around P and Q of a run's built points as it left them, in the order of their commands: the box
// BoxOfBuiltPoints takes from the workspace. At least one point.
PictureBox BoxOfPoints(const std::vector<PicturePoint>& points);
// Where the fit puts (P, Q), with the three roundings of FitToBox (shift, scale, centre), so that a point of the
// run itself lands on the very bits FitToBox gives it. A value beyond the double range comes out infinite here
// instead of faulting: a point of another run may lie far off the picture.
struct FittedValue {
    double P = 0.0;
    double Q = 0.0;
};
FittedValue ApplyFit(const PictureFit& fit, double P, double Q);
// The dot at fitted (P, Q) by the drawing's rule: X = ceiling(P), Y = H − ceiling(Q), one step past the right
// edge (the top) taken back onto it as the drawing does for the fit's rounding, drawn when within 0..W by 0..H.
PictureDot DotAt(std::int32_t number, double P, double Q, std::int32_t W, std::int32_t H);

// Fits, clears the picture (within the screen's size), writes the picture table and draws points, lines and
// (with Nomera) numbers on the surface's picture bitmap. A fault of the fitting ends it before anything is cleared or
// written.
void DrawPicture(Workspace& ws, Report& report, PictureSurface& surface);
// The same, and `picture` becomes the picture drawn, as data; a fault of the fitting leaves it as it was.
void DrawPicture(Workspace& ws, Report& report, PictureSurface& surface, Picture& picture);
// The same with the points fitted by `fit` in place of FitToPicture (the L sweep's common scale); `fit` gets the
// workspace, W and H.
using FitRule = std::function<void(Workspace& ws, std::int32_t W, std::int32_t H)>;
void DrawPicture(Workspace& ws, Report& report, PictureSurface& surface, Picture& picture, const FitRule& fit);

// Draws the picture's points, then its lines, then its numbers on the canvas, over what is there.
void PaintPicture(const Picture& picture, Canvas& canvas);

}  // namespace zorvanta

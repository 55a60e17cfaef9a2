// The construction workspace: every table of one run. Point and command numbers count from 1; index 0 of
// each table is never used.
#pragma once

#include <array>
#include <cstdint>

namespace zorvanta {

inline constexpr std::int32_t kNpmax = 2000;
inline constexpr std::int32_t kCmdnmax = 2000;
inline constexpr std::int32_t kNstep = 100;

struct SpacePoint {
    double x = 0.0;
    double y = 20.0;
    double z = 0.0;
};

struct PicturePoint {
    double P = 0.0;
    double Q = 0.0;
};

struct Workspace {
    std::int32_t Npmax = kNpmax;
    std::array<SpacePoint, kNpmax + 1> point{};  // x, y, z of points 1..Npmax
    std::int32_t Np = 0;                          // highest point number stored from the point file
    std::array<std::uint8_t, kNpmax + 1> Built{};  // the points that commands 1..Cmdn build (command reader)
    std::int32_t Cmdn = 0;                        // number of accepted commands
    std::int32_t Cmdnmax = kCmdnmax;
    std::array<std::int32_t, kCmdnmax + 1> Cmd{};
    std::array<std::int32_t, kCmdnmax + 1> i1{};
    std::array<std::int32_t, kCmdnmax + 1> i2{};
    std::array<std::int32_t, kCmdnmax + 1> i3{};
    std::array<PicturePoint, kNpmax + 1> picture{};  // P, Q of points 1..Npmax
    double Ld = 0.0;                                  // L as a double
    std::int32_t Nstep = kNstep;
};

}  // namespace zorvanta

// Pictures as text, for comparing parts of a bitmap: '#' black, '.' white, 'o' any other colour, ' ' outside
// the bitmap.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/bitmap.h"

namespace zorvanta::testing {

// A colour that the drawing never uses, to see which pixels it painted white.
inline constexpr std::uint32_t kGrey = 0x00808080;

// Paints the whole bitmap one colour, row by row, over exactly width() pixels from row(y). Filling
// with kGrey before a drawing makes the pixels it leaves alone show as 'o' in BitmapRows.
inline void Fill(Bitmap& bitmap, std::uint32_t colour)
{
    for (int y = 0; y < bitmap.height(); ++y) std::fill(bitmap.row(y), bitmap.row(y) + bitmap.width(), colour);
}

// Cuts the rectangle out as `height` strings of `width` characters, the first string being row
// `top`. The result has this shape even where the rectangle lies partly or wholly outside the
// bitmap.
inline std::vector<std::string> BitmapRows(const Bitmap& bitmap, int left, int top, int width, int height)
{
    std::vector<std::string> rows;
    for (int y = top; y < top + height; ++y) {
        std::string row;
        for (int x = left; x < left + width; ++x) {
            // The check comes before pixel(), so coordinates outside are never read. With left =
            // -1 each string begins with a space and the bitmap's column 0 is its second
            // character.
            if (!bitmap.contains(x, y)) {
                row += ' ';
            } else {
                const std::uint32_t p = bitmap.pixel(x, y);
                // The comparison is exact: a colour one step away from black or white already
                // gives 'o', so a blended edge would show.
                row += p == kBlack ? '#' : p == kWhite ? '.' : 'o';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// Counts exact matches over the whole bitmap, so the colour must equal the stored value in all 32
// bits.
inline int CountPixels(const Bitmap& bitmap, std::uint32_t colour)
{
    return static_cast<int>(std::count(bitmap.pixels().begin(), bitmap.pixels().end(), colour));
}

// Each digit as it stands in its 6 x 11 cell.
inline const std::vector<std::vector<std::string>> kDigitCells = {
    {"......", "......", ".###..", "#...#.", "#...#.", "#...#.", "#...#.", "#...#.", ".###..", "......", "......"},
    {"......", "......", "..#...", ".##...", "..#...", "..#...", "..#...", "..#...", ".###..", "......", "......"},
    {"......", "......", ".###..", "#...#.", "....#.", "...#..", "..#...", ".#....", "#####.", "......", "......"},
    {"......", "......", ".###..", "#...#.", "....#.", "..##..", "....#.", "#...#.", ".###..", "......", "......"},
    {"......", "......", "...#..", "..##..", ".#.#..", "#..#..", "#####.", "...#..", "...#..", "......", "......"},
    {"......", "......", "#####.", "#.....", "####..", "....#.", "....#.", "#...#.", ".###..", "......", "......"},
    {"......", "......", "..##..", ".#....", "#.....", "####..", "#...#.", "#...#.", ".###..", "......", "......"},
    {"......", "......", "#####.", "....#.", "...#..", "..#...", ".#....", ".#....", ".#....", "......", "......"},
    {"......", "......", ".###..", "#...#.", "#...#.", ".###..", "#...#.", "#...#.", ".###..", "......", "......"},
    {"......", "......", ".###..", "#...#.", "#...#.", ".####.", "....#.", "...#..", ".##...", "......", "......"},
};

}  // namespace zorvanta::testing

// Laying out the L sweep's sheet.
#include "sweep/sheet.h"

#include <algorithm>
#include <cmath>

#include "report/meanings.h"

namespace zorvanta {
namespace {

// Characters of UTF-8 text (each lead byte counts).
std::size_t Characters(const std::string& text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, so the mask turns them alone into 0x80, and
    // a two-byte Cyrillic letter counts once.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// Finds the smallest number whose square is at least `panels`: 5 panels give 3, since 2 * 2 is too
// few. None or one gives 1, so the result is never 0.
int DefaultColumns(std::size_t panels)
{
    int columns = 1;
    while (static_cast<std::size_t>(columns) * static_cast<std::size_t>(columns) < panels) ++columns;
    return columns;
}

// Fills each line greedily with words. Runs of spaces collapse to one, and text that is empty or
// only spaces gives no lines at all.
std::vector<std::string> WrapText(const std::string& text, std::size_t width)
{
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        // The 1 is the joining space: at width 10, words of 4 and 5 characters just fit together.
        // Testing for an empty line first keeps an overlong word from pushing a blank line before
        // itself.
        if (!line.empty() && Characters(line) + 1 + Characters(word) > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

SheetExtent SheetSizeOf(std::size_t panels, PixelSize size, int columns)
{
    const auto count = static_cast<long long>(panels);
    const long long used = std::max(1LL, std::min<long long>(columns, std::max(count, 1LL)));
    // Division rounded up: 7 panels in 3 columns give (7 + 2) / 3 = 3 rows. An empty sweep still
    // gets one row.
    const long long rows = std::max(1LL, (count + used - 1) / used);
    return {kSheetGap + used * (size.width + kSheetGap), kSheetGap + rows * (kCaptionBand + size.height + kSheetGap)};
}

Sheet LayOutSheet(const std::vector<SweepPanel>& panels, PixelSize size, int columns)
{
    Sheet sheet;
    // At least 1 even without panels, and no more than there are panels, so the grid has no empty
    // column and the divisions below have a divisor.
    sheet.columns = std::max(1, std::min<int>(columns, static_cast<int>(std::max<std::size_t>(panels.size(), 1))));
    sheet.panelWidth = size.width;
    sheet.panelHeight = size.height;
    const SheetExtent extent = SheetSizeOf(panels.size(), size, sheet.columns);
    sheet.width = static_cast<int>(extent.width);
    sheet.height = static_cast<int>(extent.height);
    // About 8 pixels a character at the box text's size, Cyrillic included.
    const std::size_t wrap = static_cast<std::size_t>(std::max(8, (size.width - 2 * kBoxTextLeft) / 8));

    for (std::size_t n = 0; n < panels.size(); ++n) {
        const SweepPanel& run = panels[n];
        SheetPanel panel;
        panel.L = run.L;
        panel.id = "L" + std::to_string(run.L);
        panel.caption = "L = " + std::to_string(run.L);
        const int column = static_cast<int>(n % sheet.columns);
        const int row = static_cast<int>(n / sheet.columns);
        panel.left = kSheetGap + column * (size.width + kSheetGap);
        // `top` is the picture's edge, below its caption. With pictures 100 high, row 0 starts at
        // 16 + 24 = 40 and row 1 at 40 + 140 = 180.
        panel.top = kSheetGap + kCaptionBand + row * (kCaptionBand + size.height + kSheetGap);
        // Points into the caller's vector, which must outlive the sheet and not reallocate.
        panel.run = &run;
        if (!run.bitmap) {
            const std::string box = EndingBox(run);
            panel.boxLines = WrapText(box.empty() ? "No picture." : box, wrap);
            // Taken before the blank separator is added, so that line belongs to the meaning;
            // without a meaning the range up to `explanationFrom` is empty.
            panel.meaningFrom = panel.boxLines.size();
            if (const std::string meaning = EndingMeaning(run); !meaning.empty()) {
                panel.boxLines.emplace_back();
                for (std::string& line : WrapText("(" + meaning + ")", wrap)) panel.boxLines.push_back(line);
            }
            panel.explanationFrom = panel.boxLines.size();
            if (!run.explanation.empty()) {
                panel.boxLines.emplace_back();
                panel.explanationFrom = panel.boxLines.size();
                for (std::string& line : WrapText("Checker: " + run.explanation, wrap)) panel.boxLines.push_back(line);
                // What does not fit in the panel is cut, its last line ending in an ellipsis.
                const std::size_t fit =
                    static_cast<std::size_t>(std::max(0, (size.height - kBoxTextTop) / kBoxLineStep + 1));
                // For a height of 100, `fit` is 76 / 16 + 1 = 5 lines. Cutting happens only if at
                // least one line of the explanation stays, so the box text and meaning are never
                // shortened here.
                if (panel.boxLines.size() > fit && fit > panel.explanationFrom) {
                    panel.boxLines.resize(fit);
                    panel.boxLines.back() += "\u2026";
                }
            }
        }
        sheet.panels.push_back(std::move(panel));
    }
    return sheet;
}

}  // namespace zorvanta

// The L sweep's sheet as plain C data.
#include "sweep/plain_sheet.h"

#include <string>

namespace zorvanta {
namespace {

// Turns a Sheet into plain structs and pointers, and builds a Sheet with its own strings back from
// them. PlainSheetOf does not copy the texts or packed bits: its pointers lead into the source
// sheet, which must outlive it unchanged, while the pointer arrays are its own members.
// CopyFromPlain makes new strings and runs, and each copied panel points to its run in the same
// SheetCopy.
std::vector<const char*> Texts(const std::vector<std::string>& texts)
{
    std::vector<const char*> plain;
    plain.reserve(texts.size());
    for (const std::string& text : texts) plain.push_back(text.c_str());
    return plain;
}

// Builds a string from each pointer, so none of the `count` pointers may be null; a count of 0
// gives an empty list.
std::vector<std::string> Texts(const char* const* texts, std::size_t count)
{
    return std::vector<std::string>(texts, texts + count);
}

}  // namespace

PlainSheetOf::PlainSheetOf(const Sheet& sheet)
{
    pictures_.reserve(sheet.panels.size());
    boxes_.reserve(sheet.panels.size());
    boxLines_.reserve(sheet.panels.size());
    // These owners are filled completely before the next loop takes pointers from them, so no
    // later growth can move what a panel points to.
    for (const SheetPanel& panel : sheet.panels) {
        pictures_.emplace_back(panel.run->picture);
        boxes_.push_back(Texts(panel.run->boxes));
        boxLines_.push_back(Texts(panel.boxLines));
    }
    panels_.reserve(sheet.panels.size());
    for (std::size_t n = 0; n < sheet.panels.size(); ++n) {
        const SheetPanel& panel = sheet.panels[n];
        const SweepPanel& run = *panel.run;
        const PanelPixels* bitmap = run.bitmap ? &*run.bitmap : nullptr;
        const Bitmap* whole = bitmap ? bitmap->whole() : nullptr;
        // A panel has one of three forms: no bitmap, with the flag 0; packed, with the bits given
        // and these pixels empty; or whole, with null bits and the pixels given here.
        const PlainPixels pixels = whole ? PlainPixelsOf(*whole) : PlainPixels{0, 0, nullptr};
        panels_.push_back(PlainSheetPanel{panel.L, panel.id.c_str(), panel.caption.c_str(), panel.left, panel.top,
                                          static_cast<std::int32_t>(run.end), bitmap ? 1 : 0,
                                          bitmap ? bitmap->width() : 0, bitmap ? bitmap->height() : 0,
                                          bitmap && bitmap->packed() ? bitmap->bits().data() : nullptr, pixels,
                                          pictures_[n].get(),
                                          boxes_[n].size(), boxes_[n].data(), boxLines_[n].size(),
                                          boxLines_[n].data(), panel.meaningFrom, panel.explanationFrom,
                                          run.explanation.c_str()});
    }
    // Comes last, once panels_ has its final size and address.
    plain_ = PlainSheet{sheet.width,   sheet.height,   sheet.panelWidth, sheet.panelHeight,
                        sheet.columns, panels_.size(), panels_.data()};
}

void CopyFromPlain(const PlainSheet& plain, SheetCopy& copy)
{
    copy.runs.clear();
    copy.runs.reserve(plain.panelCount);  // the sheet's panels point into it: it must not move
    copy.sheet = Sheet{plain.width, plain.height, plain.panelWidth, plain.panelHeight, plain.columns, {}};
    for (const PlainSheetPanel* p = plain.panels; p != plain.panels + plain.panelCount; ++p) {
        SweepPanel& run = copy.runs.emplace_back();
        run.L = p->L;
        // The number is the one PlainSheetOf took from RunEnd, so it must be a value of that enum.
        run.end = static_cast<RunEnd>(p->end);
        // Bits are looked at first: a packed panel is rebuilt packed, and the pixels are read just
        // when a bitmap is present without bits.
        if (p->hasBitmap && p->bits) run.bitmap.emplace(p->width, p->height, p->bits);
        else if (p->hasBitmap) run.bitmap.emplace(BitmapFromPlain(p->pixels));
        run.picture = PictureFromPlain(p->picture);
        run.boxes = Texts(p->boxes, p->boxCount);
        run.explanation = p->explanation;
        copy.sheet.panels.push_back(SheetPanel{p->L, p->id, p->caption, p->left, p->top, &run,
                                               Texts(p->boxLines, p->boxLineCount), p->meaningFrom,
                                               p->explanationFrom});
    }
}

}  // namespace zorvanta

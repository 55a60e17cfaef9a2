// The overlay's PDF writer, an entry of the picture files module (picture_files/module.h) that the batch runner
// loads only when it writes an overlay's PDF file.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "compare/compare.h"
#include "picture/plain_picture.h"

namespace zorvanta {

// The name of the function the module exports for it.
inline constexpr const char* kOverlayFilesEntry = "zorvanta_overlay_files";
// Changes whenever OverlayFileWriters or the types it passes change.
inline constexpr int kOverlayFilesVersion = 1;

static_assert(std::is_standard_layout_v<MoveArrow> && std::is_trivially_copyable_v<MoveArrow>);

// The overlay as plain C data: the picture, its ghost and the arrows (none without them).
struct PlainOverlay {
    PlainPicture picture;
    PlainPicture ghost;
    std::size_t arrowCount;
    const MoveArrow* arrows;
};

// The overlay as plain data, valid while both this and the pictures live unchanged.
class PlainOverlayOf {
public:
    PlainOverlayOf(const Picture& picture, const Comparison& comparison, bool arrows);
    PlainOverlayOf(const PlainOverlayOf&) = delete;
    PlainOverlayOf& operator=(const PlainOverlayOf&) = delete;

    PlainOverlay get() const;

private:
    PlainPictureOf picture_;
    PlainPictureOf ghost_;
    std::vector<MoveArrow> arrows_;
};

// Plain C calls on plain C data, as the picture files' writers: 0 when the file is written, else 1 with the
// error's message.
struct OverlayFileWriters {
    int version;
    int (*savePdf)(const PlainOverlay* overlay, const char* path, char* error, std::size_t errorSize);
};

// The entry: extern "C" const OverlayFileWriters* zorvanta_overlay_files();
using OverlayFilesEntry = const OverlayFileWriters* (*)();

}  // namespace zorvanta

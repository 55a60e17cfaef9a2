// The overlay's entry of the picture files module.
#include "compare/overlay_module.h"

#include "compare/overlay_pdf.h"
#include "picture_files/module.h"

namespace {

constexpr const char* kFailure = "The overlay could not be written";

int SavePdf(const zorvanta::PlainOverlay* overlay, const char* path, char* error, std::size_t errorSize)
{
    return zorvanta::AnswerCall(
        [&] {
            // The arrows are copied because SaveOverlayPdf takes a vector. With a count of 0 the
            // range is empty, even when the pointer is null.
            const std::vector<zorvanta::MoveArrow> arrows(overlay->arrows, overlay->arrows + overlay->arrowCount);
            return zorvanta::SaveOverlayPdf(zorvanta::PictureFromPlain(overlay->picture),
                                            zorvanta::PictureFromPlain(overlay->ghost), arrows, path);
        },
        kFailure, error, errorSize);
}

constexpr zorvanta::OverlayFileWriters kWriters{zorvanta::kOverlayFilesVersion, SavePdf};

}  // namespace

extern "C" __attribute__((visibility("default"))) const zorvanta::OverlayFileWriters* zorvanta_overlay_files()
{
    // The table has static storage, so the caller must not free it and may use it only while the
    // module stays loaded.
    return &kWriters;
}

// Shared parts of the fuzz targets: a private working directory in memory, files written from fuzz data, and
// a host that records nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "picture/bitmap.h"
#include "run/host.h"

namespace zorvanta::fuzz {

// Makes a fresh directory (in /dev/shm when there is one) the current directory, once per process.
void EnterScratchDirectory();

// Writes the bytes as the file of that name in the current directory.
void WriteFile(const char* name, std::string_view bytes);

// The run's host: fixed L text and tick, a small picture, messages dropped.
class QuietHost : public Host {
public:
    std::string lText = "0";
    bool nomera = true;
    PixelSize size{64, 48};
    int messages = 0;

    std::string LText() override { return lText; }
    bool NomeraTicked() override { return nomera; }
    PixelSize PictureControlSize() override { return size; }
    Bitmap& PictureCanvas() override { return picture.obtain(size); }
    PixelSize ScreenSize() override { return size; }
    void ShowMessage(const std::string&) override { ++messages; }
    void ShowError(const std::string&) override { ++messages; }

    PictureSlot picture;
};

// Splits "L text\nAxyz bytes\n@@@@\nCmd bytes" into its three parts; missing parts are empty.
struct RunInput {
    std::string_view lText, points, commands;
};
RunInput SplitRunInput(std::string_view data);

// A run's files from fuzz data: enters the scratch directory, writes Axyz.txt and Cmd.txt there from the data's
// parts and gives the host its L text.
void PrepareRun(const std::uint8_t* data, std::size_t size, QuietHost& host);

}  // namespace zorvanta::fuzz

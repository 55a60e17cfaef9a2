// The input the window's views read (Problems, Report, the points' notes): the window's folder, or, after a live
// run, the bytes that run read from the editors and the report it kept in memory.
#pragma once

#include <cerrno>

#include <optional>
#include <string>
#include <utility>

#include "input/command_file.h"
#include "input/input_source.h"
#include "input/point_file.h"
#include "report/report.h"

namespace zorvanta {

class WindowInput : public InputSource {
public:
    explicit WindowInput(const FolderInput& folder) : folder_(&folder) {}

    // From now on the folder's files, as they are at each opening.
    void UseFolder() { live_.reset(); }
    // From now on these bytes (none: a missing file) and this report.
    void UseBytes(std::optional<std::string> points, std::optional<std::string> commands, std::string report)
    {
        live_ = Bytes{std::move(points), std::move(commands), std::move(report)};
    }
    bool Live() const { return live_.has_value(); }

    InputFile Open(const std::string& name) const override
    {
        if (!live_) return folder_->Open(name);
        const std::optional<std::string>* file = name == kPointFileName     ? &live_->points
                                                 : name == kCommandFileName ? &live_->commands
                                                                            : nullptr;
        if (name == kReportFileName) return InputFile::Bytes(live_->report);
        if (!file || !*file) return InputFile::Missing(ENOENT);
        return InputFile::Bytes(**file);
    }
    int Folder() const override { return live_ ? kNoFolder : folder_->Folder(); }
    // The folder's path, whichever is read: the editors' files are the folder's.
    std::string Path() const override { return folder_->Path(); }

private:
    struct Bytes {
        std::optional<std::string> points;
        std::optional<std::string> commands;
        std::string report;
    };
    const FolderInput* folder_;
    std::optional<Bytes> live_;
};

}  // namespace zorvanta

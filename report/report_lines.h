// Every kind of report line, as the bytes that go into "Otvet.txt" (without the CR LF that the report adds).
// Each writer stage names the line kind it writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "report/messages.h"

namespace zorvanta {

// The two section headings as UTF-8 text; the report writes them in code page 1251.
inline constexpr const char* kPointSectionHeadingText = MessageText(MessageCode::PointHeading);
inline constexpr const char* kCommandSectionHeadingText = MessageText(MessageCode::CommandHeading);

// Point file section.
std::string PointSectionHeading();
std::string PointColumnHeading();
std::string PointEchoLine(std::int32_t i, double x, double y, double z, std::string_view label);
std::string BadPointLine(std::int32_t i);

// Command file section.
std::string CommandSectionHeading();
std::string CommandColumnHeading();
std::string CommandEchoLine(std::int32_t Cmd, std::int32_t i1, std::int32_t i2, std::int32_t i3);
std::string UnbuiltBasePointLine();
std::string UnbuiltSecondBasePointLine();
std::string RebuiltPointLine();
std::string BadCommandHeadLine();  // first line of the bad command block; a command column heading follows
std::string BadCommandEchoLine(std::int32_t Cmd, std::int32_t i1, std::int32_t i2, std::int32_t i3);
std::string CommandTableFullLine(std::int32_t Cmdnmax);

// Run.
std::string LLine(std::int32_t L);
std::string ParallelLinesFirstLine(double absD);
std::string ParallelLinesSecondLine();
std::string ParallelLinesThirdLine(std::int32_t i1, std::int32_t i2, std::int32_t i3);

// Picture table.
std::string PictureTableHeading();
std::string PictureColumnHeading();
std::string PictureTableLine(std::int32_t i, double P, double Q);

// The program's boxes (UTF-8, for the host's message boxes; report/messages.h has them all).
inline constexpr const char* kProgramStoppedMessage = MessageText(MessageCode::ProgramStopped);
inline constexpr const char* kNoPointEndMessage = MessageText(MessageCode::NoPointEnd);
inline constexpr const char* kNoCommandEndMessage = MessageText(MessageCode::NoCommandEnd);
inline constexpr const char* kRebuiltPointMessage = MessageText(MessageCode::RebuiltPointBox);
inline constexpr const char* kCommandTableFullMessage = MessageText(MessageCode::CommandTableFullBox);

}  // namespace zorvanta

// Every kind of report line, as the bytes that go into "Otvet.txt" (without the CR LF that the report adds).
// Each writer stage names the line kind it writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zorvanta {

// The two section headings as UTF-8 text; the report writes them in code page 1251.
inline constexpr const char* kPointSectionHeadingText = "Axyz.txt Точки";
inline constexpr const char* kCommandSectionHeadingText = "Cmd.txt  Команды";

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

// The program's messages (UTF-8, for the host's message boxes).
inline constexpr const char* kProgramStoppedMessage = " Программа прервана. Смотри файл Otvet.txt ";
inline constexpr const char* kNoPointEndMessage = " Поставьте 0 в конце файла Axyz. Программа продолжит работу.";
inline constexpr const char* kNoCommandEndMessage = " Поставьте 0 в конце файла Cmd. Программа продолжит работу.";
inline constexpr const char* kRebuiltPointMessage =
    "Точка с номером i1 будет построена повторно. Программа продолжит работу. Смотри файл Otvet.txt ";
inline constexpr const char* kCommandTableFullMessage =
    " Заполнен массив команд. Программа продолжит работу. Смотри файл Otvet.txt ";

}  // namespace zorvanta

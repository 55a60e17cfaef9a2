// The program's messages: every Russian text it writes into the report or shows in a box, keyed by a code, with
// its English meaning and its kind. The report's writers, the readers' boxes, the run's outcome and the checker
// all take a text from here by its code, and a box carries its code, so that what a box is is a look-up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvanta {

// Where a message stands: a heading of the report, a line of it, or a box.
enum class MessageKind { Heading, ReportLine, Box };

// In the order of kMessages.
enum class MessageCode : std::uint8_t {
    PointHeading,            // the point section's heading
    CommandHeading,          // the command section's heading
    BadPoint,                // a point number out of range, then "i=" and the number
    BadCommand,              // the head line of a bad command's block
    UnbuiltBasePoint,        // the command's first base point is not built yet
    UnbuiltSecondBasePoint,  // command 2's second base point is not built yet
    RebuiltPoint,            // a point built again (the report's line)
    CommandTableFull,        // the command table is full, then its capacity
    ParallelLines,           // command 2's lines are parallel, then abs(D)
    NoIntersection,          // ... and their meeting point cannot be found
    ProgramStopped,          // the fatal stop's box
    NoPointEnd,              // no end record in the point file
    NoCommandEnd,            // no end record in the command file
    RebuiltPointBox,         // a point built again (the box)
    CommandTableFullBox,     // the command table is full (the box)
    ReportNotWritten,        // the report cannot be written, then the reason and GoesOn
    GoesOn,                  // the sentence that ends ReportNotWritten's box
};

struct Message {
    MessageCode code;
    MessageKind kind;
    // UTF-8, exactly as the program writes or shows it, blanks included; a text that a number or a reason follows
    // in the program is its fixed start.
    const char* russian;
    const char* english;  // its meaning, with the same fixed start
};

inline constexpr std::array<Message, 17> kMessages{{
    {MessageCode::PointHeading, MessageKind::Heading, "Axyz.txt Точки", "Axyz.txt Points"},
    {MessageCode::CommandHeading, MessageKind::Heading, "Cmd.txt  Команды", "Cmd.txt  Commands"},
    {MessageCode::BadPoint, MessageKind::ReportLine, "Неправильный номер точки: i=", "Wrong point number: i="},
    {MessageCode::BadCommand, MessageKind::ReportLine, "Неправильный номер команды или точки:",
     "Wrong command or point number:"},
    // "использлваться" is the program's own spelling of this line; users' scripts may search for it.
    {MessageCode::UnbuiltBasePoint, MessageKind::ReportLine,
     "Точка с номером i2 не построена и не может использлваться при вычислении i1",
     "Point number i2 has not been built and cannot be used to compute i1"},
    {MessageCode::UnbuiltSecondBasePoint, MessageKind::ReportLine,
     "Точка с номером i3 не построена и не может использоваться при вычислении i1",
     "Point number i3 has not been built and cannot be used to compute i1"},
    {MessageCode::RebuiltPoint, MessageKind::ReportLine,
     "Точка с номером i1 будет построена повторно. Программа продолжит работу.",
     "Point number i1 will be built again. The program goes on."},
    {MessageCode::CommandTableFull, MessageKind::ReportLine, "Заполнен массив команд Cmdnmax = ",
     "The command table is full, Cmdnmax = "},
    {MessageCode::ParallelLines, MessageKind::ReportLine, "Линии параллельны !!! abs(D)=",
     "The lines are parallel !!! abs(D)="},
    {MessageCode::NoIntersection, MessageKind::ReportLine, "Невозможно найти точку пересечения!!!",
     "The intersection point cannot be found!!!"},
    {MessageCode::ProgramStopped, MessageKind::Box, " Программа прервана. Смотри файл Otvet.txt ",
     "The program has stopped. See the file Otvet.txt"},
    {MessageCode::NoPointEnd, MessageKind::Box, " Поставьте 0 в конце файла Axyz. Программа продолжит работу.",
     "Put 0 at the end of the file Axyz. The program goes on."},
    {MessageCode::NoCommandEnd, MessageKind::Box, " Поставьте 0 в конце файла Cmd. Программа продолжит работу.",
     "Put 0 at the end of the file Cmd. The program goes on."},
    {MessageCode::RebuiltPointBox, MessageKind::Box,
     "Точка с номером i1 будет построена повторно. Программа продолжит работу. Смотри файл Otvet.txt ",
     "Point number i1 will be built again. The program goes on. See the file Otvet.txt"},
    {MessageCode::CommandTableFullBox, MessageKind::Box,
     " Заполнен массив команд. Программа продолжит работу. Смотри файл Otvet.txt ",
     "The command table is full. The program goes on. See the file Otvet.txt"},
    {MessageCode::ReportNotWritten, MessageKind::Box, "Не удалось записать файл Otvet.txt: ",
     "Could not write the file Otvet.txt: "},
    {MessageCode::GoesOn, MessageKind::Box, "Программа продолжит работу.", "The program goes on."},
}};

constexpr const Message& MessageOf(MessageCode code) { return kMessages[static_cast<std::size_t>(code)]; }
// The Russian text of a code, as the program writes or shows it (UTF-8).
constexpr const char* MessageText(MessageCode code) { return MessageOf(code).russian; }

// The meaning of a message as the program showed it (UTF-8), `text` its Russian text with what follows the fixed
// start (a number, a reason): the code's English meaning with that appended. Blanks around the text do not count.
std::string MessageMeaning(MessageCode code, std::string_view text);

// Which message a text read back is (a line of a report, a box's text given without its code): the one whose
// fixed start begins it, the longest such; none when no message does. Blanks around the text do not count.
std::optional<MessageCode> MessageCodeOf(std::string_view text);

}  // namespace zorvanta

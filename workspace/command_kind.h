// The kinds of command: the number a record of "Cmd.txt" starts with, and what each kind asks of its record and
// draws. Every test of a command's kind is made through these, so a kind is named in one place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace zorvanta {

// By the number "Cmd.txt" gives it.
enum class CommandKind : std::int32_t {
    Walk = 1,  // command 1: the point walked from its base point in steps weighted by L
    Meet = 2,  // command 2: the point where the picture lines from its two base points meet
};

struct CommandKindRow {
    CommandKind kind;
    bool secondBase;  // whether its record names a second base point (i3)
    bool solidLines;  // whether its lines are drawn solid; else dotted
};

// In the order of their numbers, from 1.
inline constexpr std::array<CommandKindRow, 2> kCommandKinds{{
    {CommandKind::Walk, false, true},
    {CommandKind::Meet, true, false},
}};

constexpr std::int32_t NumberOf(CommandKind kind) { return static_cast<std::int32_t>(kind); }

// Whether a record's number names a kind. (The rows are looked up by place, since the readers and the drawing ask
// them of every command.)
constexpr bool NamesKind(std::int32_t number)
{
    return number >= 1 && number <= static_cast<std::int32_t>(kCommandKinds.size());
}

constexpr const CommandKindRow& RowOfNumber(std::int32_t number)
{
    return kCommandKinds[static_cast<std::size_t>(number - 1)];
}

// The kind a record's number names; none for a number that names no kind.
constexpr std::optional<CommandKind> CommandKindOf(std::int32_t number)
{
    return NamesKind(number) ? std::optional<CommandKind>(RowOfNumber(number).kind) : std::nullopt;
}

constexpr const CommandKindRow& RowOf(CommandKind kind) { return RowOfNumber(NumberOf(kind)); }

// Whether a record's number is that of `kind`.
constexpr bool IsKind(std::int32_t number, CommandKind kind) { return number == NumberOf(kind); }

// Whether a record with this number names a second base point; false for a number that names no kind.
constexpr bool TakesSecondBase(std::int32_t number)
{
    return NamesKind(number) && RowOfNumber(number).secondBase;
}

// Whether the lines of a command with this number are drawn solid (dotted otherwise).
constexpr bool DrawsSolidLines(std::int32_t number)
{
    return NamesKind(number) && RowOfNumber(number).solidLines;
}

// The rows stand in the order of their numbers, from 1.
static_assert([] {
    for (std::size_t n = 0; n < kCommandKinds.size(); ++n)
        if (NumberOf(kCommandKinds[n].kind) != static_cast<std::int32_t>(n + 1)) return false;
    return true;
}());
static_assert(CommandKindOf(1) == CommandKind::Walk && CommandKindOf(2) == CommandKind::Meet && !CommandKindOf(0) &&
              !CommandKindOf(3) && TakesSecondBase(2) && !TakesSecondBase(1) && DrawsSolidLines(1));

}  // namespace zorvanta
